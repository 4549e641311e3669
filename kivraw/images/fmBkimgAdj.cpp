/*
 * Applies button clicks to one entry of the shared background image list, using step sizes looked
 * up from a stored level of 0 to 3. A click goes through Entry() to the positioned entry, then to
 * one of the free functions in Backimages, which change only the entry passed to them, and ends
 * with a request to redraw the chart. The level lives in the Backimage_shift setting rather than
 * in the dialog, so Activate must bring it into range before the radio buttons can show it.
 * Changes stay in memory until cmdCloseClick saves the list.
 */
#include "images/fmBkimgAdj.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>

#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/SvgPictures.h"
#include "settings/Twips.h"
#include "settings/WindowRegistry.h"

namespace Backimages {

// The default branch serves level 3 and also any value out of range, so a bad setting yields the
// finest steps instead of undefined ones.
AdjustSteps StepsFor(int16_t shift) {
  switch (shift) {
    case 0: return {150.0f, 10.0f, 2.0f, 0.5f};
    case 1: return {20.0f, 1.0f, 1.5f, 0.75f};
    case 2: return {5.0f, 0.5f, 1.05f, 0.95f};
    default: return {1.5f, 0.1f, 1.005f, 0.995f};
  }
}

// The pixel step becomes twips through tpx and tpy, then a share of the half frame, then an angle.
// With fw 0.2, s 20, tpx 15 and halfWidth 6000, dRa is 0.2 * 20 * 15 / 6000 = 0.01 radians. Both
// half sizes must be nonzero.
void MoveEntry(BackImageEntry& e, Move direction, float s, float fw, float fh, float halfWidth, float halfHeight,
               float tpx, float tpy) {
  const float dRa = fw * s * tpx / halfWidth;
  const float dDec = fh * s * tpy / halfHeight;
  switch (direction) {
    case Move::Up: e.dec = e.dec + dDec; break;
    case Move::Down: e.dec = e.dec - dDec; break;
    // Left adds because right ascension grows towards the left on a chart with north up.
    case Move::Left: e.ra = e.ra + dRa; break;
    case Move::Right: e.ra = e.ra - dRa; break;
  }
}

void TurnEntry(BackImageEntry& e, int index, int16_t shift) {
  // The table holds degrees while the entry holds radians: level 0 turns by 10 degrees, about
  // 0.1745.
  const float step = static_cast<float>(StepsFor(shift).turn * 3.14159265358979323846 / 180.0);
  e.rotation = index == 0 ? e.rotation + step : e.rotation - step;
}

void SizeEntry(BackImageEntry& e, bool larger, int16_t shift) {
  const AdjustSteps s = StepsFor(shift);
  // The two factors are not exact inverses at each level: at level 1, larger then smaller gives
  // 1.5 * 0.75 = 1.125 of the former size. Both fields take the same factor, so the proportions
  // stay.
  const float f = larger ? s.larger : s.smaller;
  e.fieldX *= f;
  e.fieldY *= f;
}

}  // namespace Backimages

namespace {

QPointer<fmBkimgAdj>& BkimgAdjWindow() { return WindowRegistry::Slot<fmBkimgAdj>(); }

}  // namespace

fmBkimgAdj& fmBkimgAdj::Instance() {
  // The slot is a QPointer, which turns null when the window is destroyed, so the next call builds
  // a new one.
  if (!BkimgAdjWindow()) BkimgAdjWindow() = new fmBkimgAdj();
  return *BkimgAdjWindow();
}

fmBkimgAdj::fmBkimgAdj(QWidget* parent) : KivraDialog(parent, 0) {
  setObjectName(QStringLiteral("fmBkimgAdj"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(Messages::Text(5836));
  setFixedSize(Twips::ToPixelsX(2355), Twips::ToPixelsY(2580));
  auto frame = [this](const char* name, int message, float l, float t, float w, float h) {
    auto* f = new QGroupBox(Messages::Text(message), this);
    f->setObjectName(QLatin1String(name));
    Twips::Place(f, l, t, w, h);
    return f;
  };
  // A button with a drawn picture in the toolbar's style ("picture") shows
  // its caption only when the picture cannot be read.
  auto button = [](QWidget* parent, const char* name, const char* text, const char* picture, float l, float t,
                   auto handler) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(QLatin1String(text));
    if (picture) SvgPictures::SetButtonPicture(b, QLatin1String(picture));
    Twips::Place(b, l, t, 315, 315);
    // The group box is the context of the connection. It is a child of the dialog the handler
    // captures, so the connection ends with it.
    QObject::connect(b, &QToolButton::clicked, parent, handler);
    return b;
  };
  using Backimages::Move;
  QGroupBox* position = frame("fraPosition", 5838, 60, 60, 1155, 1335);
  button(position, "cmdUp", "^", "main_up", 420, 270, [this] { MoveClick(Move::Up); });
  button(position, "cmdLeft", "<", "main_left", 120, 570, [this] { MoveClick(Move::Left); });
  button(position, "cmdRight", ">", "main_right", 720, 570, [this] { MoveClick(Move::Right); });
  button(position, "cmdDown", "v", "main_down", 420, 870, [this] { MoveClick(Move::Down); });
  QGroupBox* size = frame("fraSize", 5839, 1320, 60, 975, 675);
  button(size, "cmdSizeMinus", "-", nullptr, 120, 240, [this] { cmdSizeClick(false); });
  button(size, "cmdSizePlus", "+", nullptr, 540, 240, [this] { cmdSizeClick(true); });
  QGroupBox* rotation = frame("fraRotation", 5840, 1320, 720, 975, 675);
  button(rotation, "cmdRotation0", "R", "picture_rotateRight", 120, 240, [this] { cmdRotationClick(0); });
  button(rotation, "cmdRotation1", "L", "picture_rotateLeft", 540, 240, [this] { cmdRotationClick(1); });
  QGroupBox* zoom = frame("fraZoom", 5841, 60, 1440, 1155, 675);
  button(zoom, "cmdZoomPlus", "+", "main_zoomIn", 180, 240, [this] { cmdZoomClick(true); });
  button(zoom, "cmdZoomMinus", "-", "main_zoomOut", 660, 240, [this] { cmdZoomClick(false); });
  const float lefts[] = {1320, 1590, 1860, 2130}, labelLefts[] = {1260, 1530, 1830, 2100};
  for (int i = 0; i < 4; ++i) {
    optShift_[i] = new QRadioButton(this);
    optShift_[i]->setObjectName(QStringLiteral("optShift%1").arg(i));
    Twips::Place(optShift_[i], lefts[i], 1560, 255, 255);
    // Uses clicked, which setChecked does not emit, so showing the level in Activate does not
    // write the setting again.
    connect(optShift_[i], &QRadioButton::clicked, this, [this, i] { optShiftClick(i); });
    auto* label = new QLabel(QString::number(i + 1), this);
    label->setAlignment(Qt::AlignCenter);
    Twips::Place(label, labelLefts[i], 1800, 240, 255);
  }
  cmdClose_ = new QPushButton(Messages::Text(5837), this);
  cmdClose_->setObjectName(QStringLiteral("cmdClose"));
  Twips::Place(cmdClose_, 1560, 2160, 735, 375);
  connect(cmdClose_, &QPushButton::clicked, this, [this] { cmdCloseClick(); });
  NoAutoDefault();
  // Goes back to the place that cmdCloseClick stored, kept in twips.
  move(Twips::ToPixelsX(Param::Sng(Param::Backimage_adj_left)),
       Twips::ToPixelsY(Param::Sng(Param::Backimage_adj_top)));
  // Registers a window that was constructed directly, too, unless another one already holds the
  // slot.
  if (!BkimgAdjWindow()) BkimgAdjWindow() = this;
}

fmBkimgAdj::~fmBkimgAdj() {
  if (BkimgAdjWindow() == this) BkimgAdjWindow() = nullptr;
}

void fmBkimgAdj::Activate() {
  const bool on = Param::Int(Param::Display_tooltips_help) == 1;
  const std::pair<const char*, int> kTips[] = {
      {"cmdClose", 1842},     {"cmdUp", 1843},        {"cmdDown", 1844},      {"cmdLeft", 1845},
      {"cmdRight", 1846},     {"cmdSizeMinus", 1847}, {"cmdSizePlus", 1848},  {"cmdRotation0", 1849},
      {"cmdRotation1", 1850}, {"cmdZoomMinus", 1851}, {"cmdZoomPlus", 1852},  {"optShift0", 1853},
      {"optShift1", 1854},    {"optShift2", 1855},    {"optShift3", 1856}};
  // Widgets are found by object name, so these names must match those given in the constructor.
  // With tips switched off, the empty text removes a tip set earlier.
  for (const auto& [name, m] : kTips) {
    if (auto* w = findChild<QWidget*>(QLatin1String(name))) w->setToolTip(on ? Messages::Text(m) : QString());
  }
  // The reference corrects the setting itself: a stored 5 becomes 0 here, before it is used as an
  // index into the four buttons.
  int16_t& shift = Param::Int(Param::Backimage_shift);
  if (shift < 0 || shift > 3) shift = 0;
  optShift_[shift]->setChecked(true);
}

// Gives -1 while no button is checked, as before the first Activate.
int fmBkimgAdj::SelectedLevel() const {
  for (int i = 0; i < 4; ++i) {
    if (optShift_[i]->isChecked()) return i;
  }
  return -1;
}

// Returns a pointer into the shared list, so callers edit the entry in place and do not own it. An
// index outside the list's capacity gives null, and the click handlers then do nothing.
Backimages::BackImageEntry* fmBkimgAdj::Entry() {
  const int16_t k = Backimages::BackImageList().positioned;
  if (k < 0 || k >= Backimages::kCapacity) return nullptr;
  return &Backimages::BackImageList().entries[k];
}

void fmBkimgAdj::MoveClick(Backimages::Move direction) {
  auto* e = Entry();
  if (!e) return;
  const auto& v = Global::ViewState();
  const auto& s = Global::ChartScale();
  // Field and frame are read at each click, so the same level moves the image by a smaller angle
  // once the chart's field is smaller.
  Backimages::MoveEntry(*e, direction, Backimages::StepsFor(Param::Int(Param::Backimage_shift)).move, v.FieldWidth,
                        v.FieldHeight, s.HalfWidth, s.HalfHeight, Twips::PerPixel.x, Twips::PerPixel.y);
  Global::InvalidateChart();
}

void fmBkimgAdj::cmdRotationClick(int index) {
  if (auto* e = Entry()) {
    Backimages::TurnEntry(*e, index, Param::Int(Param::Backimage_shift));
    Global::InvalidateChart();
  }
}

void fmBkimgAdj::cmdSizeClick(bool larger) {
  if (auto* e = Entry()) {
    Backimages::SizeEntry(*e, larger, Param::Int(Param::Backimage_shift));
    Global::InvalidateChart();
  }
}

// Changes the chart's view and leaves the image entry alone.
void fmBkimgAdj::cmdZoomClick(bool in) { View::Zoom(in ? -1 : 0); }

void fmBkimgAdj::optShiftClick(int index) { Param::Int(Param::Backimage_shift) = static_cast<int16_t>(index); }

// Escape and the title bar's close come through here as well, so each of these ways out stores the
// place and saves the list.
void fmBkimgAdj::cmdCloseClick() {
  Param::Sng(Param::Backimage_adj_top) = Twips::FromPixelsY(y());
  Param::Sng(Param::Backimage_adj_left) = Twips::FromPixelsX(x());
  hide();
  Backimages::SaveBackImageList();
}

void fmBkimgAdj::closeEvent(QCloseEvent* event) {
  // The title bar's close acts as Close: the place is kept and the list saved.
  if (isVisible()) cmdCloseClick();
  event->accept();
}
