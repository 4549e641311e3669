#include "telescope/ThcStopKey.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <utility>

#include "settings/WindowOwner.h"

namespace Telescope {

namespace {

// Watches the keys on their way to the widget that has the focus (the
// window system's window hands them on to it), before any of the widget's
// own filters: installed on the application.
class StopKeyUnderBoxes : public QObject {
 public:
  StopKeyUnderBoxes(QWidget* handController, std::function<void()> stop)
      : QObject(handController), handController_(handController), stop_(std::move(stop)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~StopKeyUnderBoxes() override {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
  }
  StopKeyUnderBoxes(const StopKeyUnderBoxes&) = delete;
  StopKeyUnderBoxes& operator=(const StopKeyUnderBoxes&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    if (!watched->isWidgetType() || !WindowOwner::UnderBox() || !handController_ || !handController_->isVisible())
      return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!IsStopKey(*key)) return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window == handController_) return false;
    // Taken before the shortcuts are looked up: no shortcut of the box
    // fires, and the press itself comes here next.
    if (type == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    if (type == QEvent::KeyPress && !key->isAutoRepeat()) stop_();
    return true;
  }

 private:
  static bool IsStopKey(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    return key.text() == QLatin1String("s") || key.text() == QLatin1String("S");
  }

  QPointer<QWidget> handController_;
  std::function<void()> stop_;
};

}  // namespace

void TakeTheStopKeyUnderBoxes(QWidget* handController, std::function<void()> stop) {
  new StopKeyUnderBoxes(handController, std::move(stop));
}

}  // namespace Telescope
