#include "frmReset.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/registry/FileLock.h"

namespace {

constexpr int kTwipsPerPixel = 15;
QRect Twips(int left, int top, int width, int height) {
  return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

// The two long captions break into lines at spaces, as wide as the button
// allows, so that every word shows (a push button does not wrap its text).
void WrapCaption(QPushButton* button) {
  const QFontMetrics fm(button->font());
  const int room = button->width() - 12;
  QStringList lines;
  for (const QString& word : button->text().split(QLatin1Char(' '))) {
    if (!lines.isEmpty() && fm.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= room) {
      lines.last() += QLatin1Char(' ') + word;
    } else {
      lines << word;
    }
  }
  button->setText(lines.join(QLatin1Char('\n')));
}

// The wait for the settings file that another program is writing: a box of
// the window with a busy bar and Cancel, whose own event loop runs while a
// timer asks for the lock without blocking, so that the window repaints and
// the wait can be given up. The window's buttons and Exit do nothing
// meanwhile (frmReset::RunAction): an erase or a restore never starts
// inside another's wait.
class BoxLockWaiter : public platform::registry::LockWaiter {
 public:
  explicit BoxLockWaiter(QWidget* owner) : owner_(owner) {}
  bool Wait(const std::filesystem::path& lockFile, std::optional<std::chrono::milliseconds> bound,
            const std::function<bool()>& tryLock) override {
    if (tryLock()) return true;
    const auto deadline =
        bound ? std::chrono::steady_clock::now() + *bound : std::chrono::steady_clock::time_point::max();
    std::string guarded = lockFile.string();
    if (guarded.size() > 5 && guarded.compare(guarded.size() - 5, 5, ".lock") == 0) guarded.resize(guarded.size() - 5);
    QProgressDialog box(owner_);
    box.setObjectName(QLatin1String(frmReset::kWaitBoxName));
    box.setWindowTitle(owner_->windowTitle());
    // Wrapped, so that the box is not as wide as its one long line.
    auto* label = new QLabel(QStringLiteral("Another program is writing the settings file. Waiting for it to finish "
                                            "(Cancel: the configuration is not changed):\r\n") +
                             QFile::decodeName(guarded.c_str()));
    label->setWordWrap(true);
    box.setLabel(label);
    box.setRange(0, 0);
    box.setMinimumDuration(0);
    box.setAutoClose(false);
    box.setAutoReset(false);
    bool taken = false;
    QTimer tries;
    tries.setInterval(100);
    QObject::connect(&tries, &QTimer::timeout, &box, [&] {
      if (tryLock()) {
        taken = true;
        box.accept();
      } else if (std::chrono::steady_clock::now() >= deadline) {
        box.reject();
      }
    });
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&box] { box.reject(); });
    tries.start();
    box.exec();
    tries.stop();
    return taken;
  }

 private:
  QWidget* owner_;
};

void ShowDialog(const Reset::Box& box) {
  QMessageBox dialog(box.icon == Reset::BoxIcon::Error ? QMessageBox::Critical : QMessageBox::Information, box.title,
                     box.text, QMessageBox::Ok);
  dialog.exec();
}

}  // namespace

frmReset::frmReset(platform::registry::Store& store, std::filesystem::path dataFolder, BoxShower showBox,
                   QWidget* parent)
    : QDialog(parent), store_(store), dataFolder_(std::move(dataFolder)), showBox_(std::move(showBox)) {
  if (!showBox_) showBox_ = ShowDialog;
  setObjectName("frmReset");
  setWindowTitle("Kivra for Linux Configuration");
  QFont bold = font();
  bold.setBold(true);
  // A window manager writes the title in bold beside the window's icon and
  // its three buttons, each as wide as the title bar is high, which is
  // about two lines of the title (a button of a line and ten pixels left
  // the title cut under a font with a tall line, Noto Sans): the window is
  // made as wide as the whole title needs, its controls centred in it.
  const QFontMetrics title(bold);
  const int designWidth = 4245 / kTwipsPerPixel;
  const int width = std::max(designWidth, title.horizontalAdvance(windowTitle()) + 4 * 2 * title.height() + 24);
  setFixedSize(width, 2625 / kTwipsPerPixel);
  const int shift = (width - designWidth) / 2;
  auto place = [shift](QWidget* w, QRect r) { w->setGeometry(r.translated(shift, 0)); };

  cmdDeleteKey_ = new QPushButton("Reinitialize Kivra for Linux Version 2.0 current configuration", this);
  cmdDeleteKey_->setObjectName("cmdDeleteKey");
  cmdDeleteKey_->setFont(bold);
  place(cmdDeleteKey_, Twips(480, 120, 3255, 855));
  WrapCaption(cmdDeleteKey_);
  cmdRestorePoint_ = new QPushButton("Restore the valid configuration saved when creating the Restore Point", this);
  cmdRestorePoint_->setObjectName("cmdRestorePoint");
  cmdRestorePoint_->setFont(bold);
  place(cmdRestorePoint_, Twips(480, 1080, 3255, 855));
  WrapCaption(cmdRestorePoint_);
  cmdQuit_ = new QPushButton("Exit", this);
  cmdQuit_->setObjectName("cmdQuit");
  place(cmdQuit_, Twips(1440, 2040, 1335, 495));
  auto* lblVersion = new QLabel("Version 2.0", this);
  lblVersion->setObjectName("lblVersion");
  lblVersion->setAlignment(Qt::AlignCenter);
  place(lblVersion, Twips(120, 2160, 1095, 255));

  connect(cmdDeleteKey_, &QPushButton::clicked, this, &frmReset::cmdDeleteKey_Click);
  connect(cmdRestorePoint_, &QPushButton::clicked, this, &frmReset::cmdRestorePoint_Click);
  connect(cmdQuit_, &QPushButton::clicked, this, &QDialog::reject);
}

void frmReset::ShowBoxes(const Reset::Outcome& outcome) {
  for (const auto& box : outcome.boxes) showBox_(box);
}

bool frmReset::RunAction(Reset::Outcome (*action)(platform::registry::Store&, const std::filesystem::path&),
                         Reset::Outcome* outcome) {
  if (busy_) return false;
  busy_ = true;
  BoxLockWaiter waiter(this);
  platform::registry::LockWaiter* previous = platform::registry::SetLockWaiter(&waiter);
  *outcome = action(store_, dataFolder_);
  platform::registry::SetLockWaiter(previous);
  busy_ = false;
  return true;
}

void frmReset::cmdDeleteKey_Click() {
  Reset::Outcome outcome;
  if (!RunAction(Reset::EraseSettings, &outcome)) return;
  ShowBoxes(outcome);
  // An erase ends the program; a refusal while Kivraw runs leaves the
  // window open for the user to close Kivraw and erase then.
  if (!outcome.programRunning) accept();
}

void frmReset::cmdRestorePoint_Click() {
  Reset::Outcome outcome;
  if (RunAction(Reset::RestoreSettings, &outcome)) ShowBoxes(outcome);
}

void frmReset::reject() {
  if (!busy_) QDialog::reject();
}
