/*
 * Shows the background images as rows of a list and lets the user inspect and change them. The
 * rows stand for the slots in use of the shared BackImageList, so a row number must go through
 * ListIndexToEntry before it touches an entry. Handlers that change entries save the list and call
 * FillImageList, which rebuilds the rows, restores the selection from remembered_ and calls
 * lstImagesClick; that sets the buttons, texts and preview for the selection. One window, held in
 * a WindowRegistry slot, serves the whole program and is hidden rather than deleted by its Close
 * button.
 */
#include "images/fmBackImages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "chart/Markers.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo/helvo_angles.h"
#include "images/Atlas.h"
#include "images/Picture.h"
#include "images/fmBkimgAdj.h"
#include "settings/Commands.h"
#include "settings/SettingTables.h"
#include "settings/Sexagesimal.h"
#include "settings/StringTable.h"
#include "settings/SvgPictures.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/Twips.h"
#include "settings/WindowRegistry.h"

namespace Backimages {

namespace {

// The width is a minimum: 7 gives "07", while 123 keeps its three digits.
QString TwoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Degrees, minutes and rounded seconds; 60 seconds are written as 59, never
// carried, so that the degrees and minutes (and a minus zero's sign) stay
// those of the value.
QString Dms(float radians, bool withSign) {
  int16_t d = 0, m = 0;
  double s = 0;
  // D2Dms takes degrees, so the radians are converted first.
  const int16_t minusZero = D2Dms(radians * 180.0 / 3.14159265358979323846, 0, &d, &m, &s);
  const int seconds = Sexagesimal::ClampSeconds(static_cast<int>(NearestInt(s)));
  // A value between -1 and 0 degrees has d == 0, which carries no sign, so the sign comes from
  // minusZero: -0.5 degrees must read -00° 30' 00", not +00° 30' 00".
  const bool negative = d < 0 || (d == 0 && minusZero == 1);
  QString text = withSign ? QString(negative ? QLatin1Char('-') : QLatin1Char('+')) : QString();
  // The sign is already in the text, so the degrees are written without theirs; FieldText relies
  // on this to show no sign at all.
  return text + TwoDigits(std::abs(d)) + QStringLiteral("\u00b0 ") + TwoDigits(m) + QStringLiteral("' ") +
         TwoDigits(seconds) + QLatin1Char('"');
}

}  // namespace

QString RaText(float ra) {
  int16_t h = 0, m = 0;
  double s = 0;
  R2Hms(ra, &h, &m, &s);
  // Rounding can give 60 seconds, as 59.7 does. Here they go through Carry with a limit of 24
  // hours, where Dms clamps them instead.
  const Sexagesimal::Parts p = Sexagesimal::Carry({h, m, static_cast<int>(NearestInt(s))}, 24);
  return TwoDigits(p.units) + QStringLiteral("h ") + TwoDigits(p.minutes) + QStringLiteral("m ") +
         TwoDigits(p.seconds) + QLatin1Char('s');
}

QString DecText(float dec) { return Dms(dec, true); }
QString FieldText(float field) { return Dms(field, false); }

// The result fills the box in one direction, so a small picture is enlarged as well as a large one
// reduced. A size of zero or less gives an empty rectangle and keeps the divisions below from
// dividing by zero.
QRect PreviewPlace(int w, int h, int bw, int bh) {
  if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0) return {};
  // The picture is at least as wide in shape as the box, so the width decides: 400 x 200 in a box
  // of 100 x 100 gives 100 x 50.
  if (static_cast<double>(bw) / bh <= static_cast<double>(w) / h) {
    return QRect(0, 0, bw, static_cast<int>(std::lround(static_cast<double>(bw) / w * h)));
  }
  // The height decides: 200 x 400 in a box of 100 x 100 gives 50 x 100.
  return QRect(0, 0, static_cast<int>(std::lround(static_cast<double>(bh) / h * w)), bh);
}

// One object for the whole run; while its inputBox is empty, cmdRenameClick asks through
// QInputDialog.
DialogSeams& Seams() {
  static DialogSeams seams;
  return seams;
}

// The first call creates the window through Instance; later calls bring the same one back with its
// remembered row.
void ShowBackgroundImages() {
  auto& w = fmBackImages::Instance();
  System::ShowInFront(&w);
  w.WindowActivated(true);
}

}  // namespace Backimages

// picPreview: paints the preview picture as the dialog placed it.
class fmBackImages::PreviewBox : public QWidget {
 public:
  explicit PreviewBox(fmBackImages* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("picPreview"));
  }

 protected:
  // The background is filled first because the picture usually leaves part of the box uncovered.
  // Scaling happens at each paint, so preview_ keeps the full picture.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!owner_->preview_.isNull()) {
      p.drawImage(Backimages::PreviewPlace(owner_->preview_.width(), owner_->preview_.height(), width(), height()),
                  owner_->preview_);
    }
  }

 private:
  // Also the parent widget, which deletes this box; the pointer owns nothing.
  fmBackImages* owner_;
};

namespace {

// A QPointer turns null when its window is deleted, so a stale address is never returned.
QPointer<fmBackImages>& TheWindow() { return WindowRegistry::Slot<fmBackImages>(); }

}  // namespace

// Creates the window without a parent on first use. The constructor may already have filled the
// slot with the same pointer, so the assignment here does no harm.
fmBackImages& fmBackImages::Instance() {
  if (!TheWindow()) TheWindow() = new fmBackImages();
  return *TheWindow();
}

// Asks without creating the window; a hidden window still counts as loaded.
bool fmBackImages::IsLoaded() { return TheWindow() != nullptr; }

fmBackImages::fmBackImages(QWidget* parent) : KivraDialog(parent, 76) {
  // The object names matter beyond styling: Enabled and Text find the controls by them.
  setObjectName(QStringLiteral("fmBackImages"));
  setWindowTitle(Messages::Text(5056));
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setFixedSize(Twips::ToPixelsX(6780), Twips::ToPixelsY(5040));
  lstImages_ = new QListWidget(this);
  lstImages_->setObjectName(QStringLiteral("lstImages"));
  lstImages_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Twips::Place(lstImages_, 60, 120, 6195, 2400);
  // Rebuilding the rows can change the selection while the list is half filled. The flag silences
  // those signals, and FillImageList calls lstImagesClick itself once the rows are complete.
  connect(lstImages_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!filling_) lstImagesClick();
  });
  connect(lstImages_, &QListWidget::itemDoubleClicked, this, [this] { cmdGotoClick(); });
  auto tool = [this](const char* name, const char* text, float l, float t, float h, void (fmBackImages::*slot)()) {
    auto* b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(QLatin1String(text));
    Twips::Place(b, l, t, 375, h);
    connect(b, &QToolButton::clicked, this, slot);
    return b;
  };
  cmdDelete_ = tool("cmdDelete", "X", 6360, 480, 315, &fmBackImages::cmdDeleteClick);
  cmdClear_ = tool("cmdClear", "C", 6360, 840, 315, &fmBackImages::cmdClearClick);
  cmdUp_ = tool("cmdUp", "^", 6360, 1320, 375, &fmBackImages::cmdUpClick);
  cmdDown_ = tool("cmdDown", "v", 6360, 1680, 375, &fmBackImages::cmdDownClick);
  // Drawn pictures in the toolbar's style; the tool tips name the commands.
  SvgPictures::SetButtonPicture(cmdDelete_, QStringLiteral("picture_close"));
  SvgPictures::SetButtonPicture(cmdClear_, QStringLiteral("picture_clear"));
  SvgPictures::SetButtonPicture(cmdUp_, QStringLiteral("main_up"));
  SvgPictures::SetButtonPicture(cmdDown_, QStringLiteral("main_down"));
  auto label = [this](const char* name, int message, float t) {
    auto* l = new QLabel(Messages::Text(message), this);
    l->setObjectName(QLatin1String(name));
    Twips::Place(l, 60, t, 855, 255);
  };
  // The boxes are read-only, so they take the button colour as background to look unlike input
  // fields.
  auto box = [this](const char* name, float t) {
    auto* b = new QLineEdit(this);
    b->setObjectName(QLatin1String(name));
    b->setReadOnly(true);
    QPalette pal = b->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    pal.setColor(QPalette::Text, QColor(128, 0, 0));
    b->setPalette(pal);
    Twips::Place(b, 60, t, 1095, 285);
    return b;
  };
  label("lblRA", 5123, 2610);
  txtRA_ = box("txtRA", 2850);
  label("lblDE", 5124, 3210);
  txtDE_ = box("txtDE", 3450);
  label("lblFieldX", 5125, 3810);
  txtFieldX_ = box("txtFieldX", 4050);
  label("lblFieldY", 5126, 4410);
  txtFieldY_ = box("txtFieldY", 4650);
  picPreview_ = new PreviewBox(this);
  Twips::Place(picPreview_, 1320, 2580, 4215, 2395);
  auto button = [this](const char* name, const QString& text, float t, void (fmBackImages::*slot)()) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QLatin1String(name));
    Twips::Place(b, 5640, t, 1095, 315);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  cmdRename_ = button("cmdRename", Messages::Text(5129), 2640, &fmBackImages::cmdRenameClick);
  cmdGoto_ = button("cmdGoto", Messages::Text(5130), 3000, &fmBackImages::cmdGotoClick);
  cmdEdit_ = button("cmdEdit", Messages::Text(5255), 3360, &fmBackImages::cmdEditClick);
  cmdPosition_ = button("cmdPosition", QStringLiteral("Position..."), 3720, &fmBackImages::cmdPositionClick);
  chkVisible_ = new QCheckBox(QStringLiteral("Visible"), this);
  chkVisible_->setObjectName(QStringLiteral("chkVisible"));
  Twips::Place(chkVisible_, 5640, 4080, 1095, 255);
  // The signal is clicked, not toggled: setChecked in ShowEntry and FillImageList must not arrive
  // here, or showing an entry would save the list and refill it again.
  connect(chkVisible_, &QCheckBox::clicked, this, [this] { chkVisibleClick(); });
  cmdClose_ = button("cmdClose", Messages::Text(5118), 4650, &fmBackImages::cmdCloseClick);
  NoAutoDefault();
  // The place is kept in twips, as StorePlace writes it.
  move(Twips::ToPixelsX(Param::Sng(Param::Backimage_left)),
       Twips::ToPixelsY(Param::Sng(Param::Backimage_top)));
  // A window built directly, not through Instance, becomes the shared one if there is none yet.
  if (!TheWindow()) TheWindow() = this;
}

fmBackImages::~fmBackImages() {
  // A second window must not clear the slot of the registered one.
  if (TheWindow() == this) TheWindow() = nullptr;
}

// The tool tips follow the setting at each activation, an empty text removing them, and the list
// is refilled so that changes made elsewhere appear.
void fmBackImages::Activate() {
  const bool on = Param::Int(Param::Display_tooltips_help) == 1;
  const std::pair<QWidget*, int> kTips[] = {
      {cmdClose_, 1472}, {cmdDelete_, 1473}, {cmdClear_, 1474}, {cmdRename_, 1475}, {cmdGoto_, 1476},
      {cmdEdit_, 1585},  {txtRA_, 1477},     {txtDE_, 1478},    {txtFieldX_, 1479}, {txtFieldY_, 1480},
      {cmdPosition_, 1481}, {cmdUp_, 1590},  {cmdDown_, 1591}};
  for (const auto& [w, m] : kTips) w->setToolTip(on ? Messages::Text(m) : QString());
  if (!on) {
    chkVisible_->setToolTip(QString());
    picPreview_->setToolTip(QString());
  }
  FillImageList();
}

// Counts the slots in use until the wanted row is reached. With slots 0, 2 and 3 in use, row 1
// gives slot 2. A row of -1 also ends in the fallback 0, which is a real slot, so callers check
// the row first.
int fmBackImages::ListIndexToEntry(int position) {
  const auto& list = Backimages::BackImageList();
  int seen = -1;
  for (int k = 0; k < list.count && k < Backimages::kCapacity; ++k) {
    if (list.entries[k].inUse != -1) continue;
    if (++seen == position) return k;
  }
  return 0;
}

// Looks at the disk on each call, so the answer can change while the dialog is open.
static bool HasPic(const Backimages::BackImageEntry& e) { return !e.picFile.isEmpty() && QFile::exists(e.picFile); }

// Leaves preview_ alone; the callers have already emptied it.
void fmBackImages::ClearEntry() {
  for (QLineEdit* b : {txtRA_, txtDE_, txtFieldX_, txtFieldY_}) b->clear();
  chkVisible_->setChecked(false);
  chkVisible_->setEnabled(false);
}

void fmBackImages::FillImageList() {
  const auto& list = Backimages::BackImageList();
  filling_ = true;
  lstImages_->clear();
  for (int k = 0; k < list.count && k < Backimages::kCapacity; ++k) {
    if (list.entries[k].inUse == -1) lstImages_->addItem(list.entries[k].name);
  }
  filling_ = false;
  const int n = lstImages_->count();
  if (n > 0) {
    // The remembered row can be out of range, for instance -1 after a multiple selection or past
    // the end after deletions; the first row is taken then.
    const int at = remembered_ >= 0 && remembered_ < n ? remembered_ : 0;
    lstImages_->setCurrentRow(at, QItemSelectionModel::ClearAndSelect);
    // Called directly so that the details are refreshed even if selecting the row raised no
    // signal.
    lstImagesClick();
  }
  // lstImagesClick has just set remembered_ to the selected row, so these tests use the new
  // position. With no rows, n > 1 fails and both arrows are off.
  cmdUp_->setEnabled(n > 1 && remembered_ > 0);
  cmdDown_->setEnabled(n > 1 && remembered_ < n - 1);
  if (n == 0) {
    for (QWidget* w : std::initializer_list<QWidget*>{cmdDelete_, cmdClear_, cmdRename_, cmdGoto_, cmdEdit_,
                                                      cmdPosition_}) {
      w->setEnabled(false);
    }
    preview_ = QImage();
    picPreview_->update();
    ClearEntry();
    return;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{cmdDelete_, cmdClear_, cmdRename_, cmdGoto_}) w->setEnabled(true);
  const auto& e = list.entries[ListIndexToEntry(lstImages_->currentRow())];
  cmdEdit_->setEnabled(HasPic(e));
  chkVisible_->setEnabled(true);
  chkVisible_->setChecked(e.visible == 1);
}

// Handles three cases: nothing selected disables the entry commands, several rows leave just
// delete and clear, and one row is shown in full.
void fmBackImages::lstImagesClick() {
  // Emptied before anything else, so that the previous picture does not remain when the new one is
  // missing or unreadable.
  preview_ = QImage();
  picPreview_->update();
  const auto selected = lstImages_->selectedItems();
  if (selected.isEmpty()) {
    for (QWidget* w : std::initializer_list<QWidget*>{cmdDelete_, cmdClear_, cmdUp_, cmdDown_, cmdGoto_, cmdEdit_,
                                                      cmdPosition_, cmdRename_}) {
      w->setEnabled(false);
    }
    ClearEntry();
    return;
  }
  cmdDelete_->setEnabled(true);
  cmdClear_->setEnabled(true);
  if (selected.size() > 1) {
    // No single row can be restored now; the next FillImageList falls back to the first.
    remembered_ = -1;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdRename_, cmdGoto_, cmdEdit_, cmdPosition_, cmdUp_, cmdDown_}) {
      w->setEnabled(false);
    }
    ClearEntry();
    return;
  }
  const int row = lstImages_->row(selected.front());
  remembered_ = row;
  for (QWidget* w : std::initializer_list<QWidget*>{cmdRename_, cmdGoto_, cmdPosition_, chkVisible_}) {
    w->setEnabled(true);
  }
  cmdDown_->setEnabled(row < lstImages_->count() - 1);
  cmdUp_->setEnabled(row > 0);
  ShowEntry(ListIndexToEntry(row));
}

// Takes a slot, not a row, and expects preview_ to be empty already. The preview comes from
// imageFile, while the edit button depends on picFile, so one can be present without the other.
void fmBackImages::ShowEntry(int slot) {
  const auto& e = Backimages::BackImageList().entries[slot];
  cmdEdit_->setEnabled(HasPic(e));
  chkVisible_->setChecked(e.visible == 1);
  txtRA_->setText(Backimages::RaText(e.ra));
  txtDE_->setText(Backimages::DecText(e.dec));
  txtFieldX_->setText(Backimages::FieldText(e.fieldX));
  txtFieldY_->setText(Backimages::FieldText(e.fieldY));
  if (QFile::exists(e.imageFile)) {
    QImage picture;
    // A file that fails to load leaves preview_ null, and the box then paints its background
    // alone.
    if (picture.load(e.imageFile)) preview_ = picture.convertToFormat(QImage::Format_RGB32);
  }
  picPreview_->update();
}

void fmBackImages::chkVisibleClick() {
  const auto selected = lstImages_->selectedItems();
  if (selected.size() != 1) return;
  auto& e = Backimages::BackImageList().entries[ListIndexToEntry(lstImages_->row(selected.front()))];
  // visible uses 1 and 0, unlike inUse, which marks a used slot with -1.
  e.visible = chkVisible_->isChecked() ? 1 : 0;
  Global::InvalidateChart();
  FillImageList();
  Backimages::SaveBackImageList();
}

void fmBackImages::cmdRenameClick() {
  if (lstImages_->count() == 0 || lstImages_->currentRow() < 0) return;
  auto& e = Backimages::BackImageList().entries[ListIndexToEntry(lstImages_->currentRow())];
  auto& seams = Backimages::Seams();
  const QString prompt = Messages::Text(5121), title = Messages::Text(5122);
  const QString answer = seams.inputBox ? seams.inputBox(prompt, title, e.name)
                                        : QInputDialog::getText(this, title, prompt, QLineEdit::Normal, e.name);
  if (answer.isEmpty()) return;
  // Checked before the entry is touched, so a refused name leaves both the entry and the saved
  // list as they were.
  if (!Backimages::IsStorableName(answer)) {
    System::ShowMessageWithText(Backimages::kMsgUnstorableName, answer, -1);
    return;
  }
  e.name = answer;
  Backimages::SaveBackImageList();
  FillImageList();
}

void fmBackImages::cmdUpClick() {
  const int row = lstImages_->currentRow();
  if (lstImages_->count() < 2 || row <= 0) return;
  auto& entries = Backimages::BackImageList().entries;
  // Both rows are turned into slots, so unused slots between them are skipped: with slots 0 and 3
  // in use, moving row 1 up swaps slots 3 and 0.
  std::swap(entries[ListIndexToEntry(row)], entries[ListIndexToEntry(row - 1)]);
  // Set before the refill, so that the selection follows the moved image and a repeated click
  // moves it further.
  remembered_ = row - 1;
  Backimages::SaveBackImageList();
  FillImageList();
  Global::InvalidateChart();
}

void fmBackImages::cmdDownClick() {
  const int row = lstImages_->currentRow();
  if (lstImages_->count() < 2 || row < 0 || row >= lstImages_->count() - 1) return;
  auto& entries = Backimages::BackImageList().entries;
  std::swap(entries[ListIndexToEntry(row)], entries[ListIndexToEntry(row + 1)]);
  // As in cmdUpClick, the selection must follow the image to its new row.
  remembered_ = row + 1;
  Backimages::SaveBackImageList();
  FillImageList();
  Global::InvalidateChart();
}

void fmBackImages::cmdDeleteClick() {
  if (lstImages_->count() == 0) return;
  // The slots are collected before any removal, because ListIndexToEntry counts the slots in use
  // and a removal would change which slot a later row means.
  std::array<bool, Backimages::kCapacity> marks{};
  for (QListWidgetItem* item : lstImages_->selectedItems()) marks[ListIndexToEntry(lstImages_->row(item))] = true;
  for (int k = 0; k < Backimages::kCapacity; ++k) {
    if (marks[k]) Backimages::RemoveBackImage(static_cast<int16_t>(k));
  }
  // Selects the row before the deleted one: deleting row 3 selects row 2. Deleting row 0 gives -1
  // and a multiple selection gives -2; FillImageList turns both into the first row.
  --remembered_;
  Global::InvalidateChart();
  FillImageList();
  Backimages::SaveBackImageList();
}

// Empties the whole list whatever is selected, so it asks first, with No as the default; any
// answer but Yes leaves the list unchanged.
void fmBackImages::cmdClearClick() {
  if (lstImages_->count() == 0) return;
  System::MessageBox box;
  box.title = Messages::Text(5120);
  box.text = Messages::Text(5119);
  box.icon = System::Icon::Warning;
  box.buttons = System::Buttons::YesNoCancel;
  box.defaultNo = true;
  if (System::Show(box) != System::Answer::Yes) return;
  auto& list = Backimages::BackImageList();
  // Just the marks are reset and count is not touched here, which is why loops over the slots must
  // test inUse as well as count.
  for (int k = 0; k < list.count && k < Backimages::kCapacity; ++k) list.entries[k].inUse = 0;
  preview_ = QImage();
  Global::InvalidateChart();
  FillImageList();
  Backimages::SaveBackImageList();
}

namespace Picture {

// Returns whether the caller may go on. Only Cancel gives false; No goes on with the present map,
// and Yes switches to the field map first. No question is asked when the field map is already on.
bool AskForFieldMap() {
  if (Param::Int(Param::Map_field) == 1) return true;
  System::MessageBox box;
  box.title = Messages::Text(5254);
  box.text = Messages::Text(5253);
  box.icon = System::Icon::Warning;
  box.buttons = System::Buttons::YesNoCancel;
  box.defaultNo = true;
  const auto answer = System::Show(box);
  if (answer == System::Answer::Cancel) return false;
  if (answer == System::Answer::Yes) {
    Param::Int(Param::Map_field) = 1;
    View::HorizonDirection() = -1;
    Picture::CurrentPictureHost().SwitchToFieldMap();
  }
  return true;
}

}  // namespace Picture

void fmBackImages::cmdGotoClick() {
  if (lstImages_->count() == 0 || lstImages_->currentRow() < 0) return;
  if (!Picture::AskForFieldMap()) return;
  // A copy, so the centre and field stay the same whatever the calls below do to the list.
  const auto e = Backimages::BackImageList().entries[ListIndexToEntry(lstImages_->currentRow())];
  System::ShowStatus(10);
  // Each override needs its own restore, so an early return added between the two would leave the
  // wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  View::SetView(e.ra, e.dec, e.fieldX, e.fieldY);
  // The centre is read after SetView, so the arrow is placed by the scale of the new view.
  Global::DrawArrowMarker(Global::ChartScale().CentreX, Global::ChartScale().CentreY);
  System::ShowStatus(1);
  QApplication::restoreOverrideCursor();
  activateWindow();
}

// The button is enabled when the companion file exists, but the file may have gone since, so both
// conditions are tested again and have their own messages.
void fmBackImages::cmdEditClick() {
  if (lstImages_->currentRow() < 0) return;
  const int slot = ListIndexToEntry(lstImages_->currentRow());
  const auto e = Backimages::BackImageList().entries[slot];
  if (e.picFile.isEmpty()) {
    System::ShowMessage(5257, -1);
    return;
  }
  if (!QFile::exists(e.picFile)) {
    System::ShowMessage(5258, -1);
    return;
  }
  // Kind 1 is the PIC kind of ImageKindOf. The slot is passed rather than the row.
  Picture::OpenImage(1, e.picFile, e.name, 0, static_cast<int16_t>(slot), 0, QString());
}

void fmBackImages::cmdPositionClick() {
  if (lstImages_->currentRow() < 0) return;
  // Holds a slot, not a row, and is set before the position dialog is shown.
  Backimages::BackImageList().positioned = static_cast<int16_t>(ListIndexToEntry(lstImages_->currentRow()));
  hide();
  auto& adj = fmBkimgAdj::Instance();
  adj.show();
  adj.WindowActivated(true);
  show();
  activateWindow();
}

void fmBackImages::StorePlace() {
  Param::Sng(Param::Backimage_top) = Twips::FromPixelsY(y());
  Param::Sng(Param::Backimage_left) = Twips::FromPixelsX(x());
}

// Hides the window without a close event, so remembered_ survives and the same row is selected
// next time. Escape takes this way too.
void fmBackImages::cmdCloseClick() {
  StorePlace();
  hide();
}

void fmBackImages::closeEvent(QCloseEvent* event) {
  StorePlace();
  // Closing by the window frame, unlike cmdCloseClick, starts again at the first row.
  remembered_ = 0;
  KivraDialog::closeEvent(event);
}

void fmBackImages::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F8:
      Commands::Dispatch(Commands::Context{QStringLiteral("DSSMenuItem")});
      return;
    case Qt::Key_F11:
      Commands::Dispatch(Commands::Context{QStringLiteral("ImageProcessingMenuItem")});
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Return is consumed here even when the list is empty, so it does not reach the base dialog.
      event->accept();
      if (lstImages_->count() > 0) cmdGotoClick();
      return;
    default:
      KivraDialog::keyPressEvent(event);
  }
}

void fmBackImages::Select(const QList<int>& positions) {
  lstImages_->clearSelection();
  for (int p : positions) {
    // The Select flag adds the row to the selection instead of replacing it. For rows 0 and 2,
    // remembered_ is 0 after the first step and -1 after the second.
    lstImages_->setCurrentRow(p, QItemSelectionModel::Select);
  }
  // Needed when no signal came, as with an empty list of positions and nothing selected before.
  lstImagesClick();
}

QStringList fmBackImages::Names() const {
  QStringList names;
  for (int i = 0; i < lstImages_->count(); ++i) names << lstImages_->item(i)->text();
  return names;
}

// An unknown name gives false, the same as a disabled control.
bool fmBackImages::Enabled(const QString& control) const {
  const auto* w = findChild<QWidget*>(control);
  return w && w->isEnabled();
}

// Finds line edits alone; the name of another kind of control gives an empty text.
QString fmBackImages::Text(const QString& control) const {
  const auto* b = findChild<QLineEdit*>(control);
  return b ? b->text() : QString();
}
