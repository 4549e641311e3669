#include "frmReset.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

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
  // its buttons, each about as wide as the title bar is high: the window
  // is made as wide as the whole title needs, its controls centred in it.
  const QFontMetrics title(bold);
  const int designWidth = 4245 / kTwipsPerPixel;
  const int width = std::max(designWidth, title.horizontalAdvance(windowTitle()) + 4 * (title.height() + 10) + 24);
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

void frmReset::cmdDeleteKey_Click() {
  const Reset::Outcome outcome = Reset::EraseSettings(store_, dataFolder_);
  ShowBoxes(outcome);
  // An erase ends the program; a refusal while Kivraw runs leaves the
  // window open for the user to close Kivraw and erase then.
  if (!outcome.programRunning) accept();
}

void frmReset::cmdRestorePoint_Click() { ShowBoxes(Reset::RestoreSettings(store_, dataFolder_)); }
