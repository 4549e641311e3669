#include "settings/WindowOwner.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include "settings/MainServices.h"

namespace WindowOwner {

namespace {

class ShowOwner : public QObject {
 public:
  explicit ShowOwner(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("kivraWindowOwner"));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) Own(window_);
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

QWindow* OwnerOf(const QWidget* window) {
  QWidget* main = Global::MainWindowServices().Owner();
  if (window == main) return nullptr;
  const QWidget* opener = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  if (opener) return opener->windowHandle();
  return main && main->isVisible() ? main->windowHandle() : nullptr;
}

void Own(QWidget* window) {
  QWindow* handle = window->windowHandle();
  if (!handle) return;
  QWindow* owner = OwnerOf(window);
  if (owner && owner != handle && handle->transientParent() != owner) handle->setTransientParent(owner);
}

void Install(QWidget* window) {
  if (window->findChild<ShowOwner*>(QStringLiteral("kivraWindowOwner"), Qt::FindDirectChildrenOnly)) return;
  window->installEventFilter(new ShowOwner(window));
}

void OpenFrom(QWidget* window, QWidget* opener) {
  QWidget* owner = opener ? opener->window() : Global::MainWindowServices().Owner();
  if (!owner || owner == window || window->parentWidget() == owner) return;
  window->setParent(owner, window->windowFlags());
}

}  // namespace WindowOwner
