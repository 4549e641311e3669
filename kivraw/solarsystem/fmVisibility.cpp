/*
 * Shows a graph window with ten body boxes and eight option boxes, whose states live in the stored
 * settings. A toggled box writes its setting and asks Visibility::RefreshGraph for a new graph,
 * except the expand box, which lays the window out again. Painting runs from paintEvent through
 * GraphRepaint::Paint to DrawGraph, which gathers settings, site, date and identified object into
 * one Inputs record for VisibilityGraph::Draw. Visibility::ModuleState() is shared with code
 * outside the class and carries the settingUp flag and the base layout. The Close button and Esc
 * only hide the window, while the title bar's close unloads it.
 */
#include "solarsystem/fmVisibility.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cmath>

#include "chart/ChartTables.h"
#include "chart/NightVisionToggle.h"
#include "chart/Solsys.h"
#include "objectinfo/Identify.h"
#include "settings/DialogGuards.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/ToolWindows.h"
#include "settings/Twips.h"
#include "solarsystem/Visibility.h"

namespace {

// In twips, the size of the window when it is not expanded.
constexpr int kVisibilityWidth = 6480, kVisibilityHeight = 4455;
// Added to the width and height when expanded: 6480 + 3400 = 9880 by 4455 + 1700 = 6155 twips.
constexpr int kExpandX = 3400, kExpandY = 1700;

}  // namespace

fmVisibility::fmVisibility(QWidget* parent) : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("fmVisibility"));
  DialogGuards::Install(this, 66);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  Global::ToolWindowLoaded(Global::ToolWindow::Visibility, this);
  auto& state = Visibility::ModuleState();
  // The module state is not a member of the window, so it is set afresh for each new one.
  // settingUp stays -1 until Activate has filled the boxes.
  state.settingUp = -1;
  state.redrawPending = 0;
  setWindowTitle(Messages::Text(897));
  // The narrow sans serif of the design's sizes.
  setFont(QFont(QStringLiteral("Liberation Sans"), 8));
  if (QWidget* top = QApplication::activeWindow()) setWindowIcon(top->windowIcon());
  // The position is stored in twips by cmdVisibilityCloseClick and QueryUnload, and converted back
  // here.
  move(Twips::ToPixelsX(Param::Sng(Param::Visibility_left)),
       Twips::ToPixelsY(Param::Sng(Param::Visibility_top)));
  setFixedSize(Twips::ToPixelsX(kVisibilityWidth), Twips::ToPixelsY(kVisibilityHeight));
  BuildControls();
  // ApplyLayout reads these by index: 0, 1 window size; 2 to 4 tops of the three frames; 5 to 7
  // their lefts; 8, 9 top and left of the Close button; 10, 11 picture size; 12, 13 left and top
  // of the moon label. They repeat the coordinates in BuildControls, so change both together.
  state.baseLayout = {
      kVisibilityWidth, kVisibilityHeight, 2880, 2880, 2880, 120, 2520, 4800, 4020, 5400, 6375, 2775, 3120, 2460};
}

fmVisibility::~fmVisibility() {
  // Covers a window destroyed without a close event, for instance by its parent; after QueryUnload
  // the unload has already been reported.
  if (!unloaded_) Global::ToolWindowUnloaded(Global::ToolWindow::Visibility);
}

void fmVisibility::BuildControls() {
  picVisibility_ = new GraphRepaint::Picture(this);
  picVisibility_->setObjectName(QStringLiteral("picVisibility"));
  Twips::Place(picVisibility_, 60, 60, 6375, 2775);

  fraSolarSystem_ = new QGroupBox(Messages::Text(903), this);
  fraSolarSystem_->setObjectName(QStringLiteral("fraSolarSystem"));
  Twips::Place(fraSolarSystem_, 120, 2880, 2295, 1515);
  // Sun, Moon, Mercury, Venus, Mars on the left; Jupiter .. Pluto on the right.
  const int order[10] = {0, 9, 1, 2, 3, 4, 5, 6, 7, 8};
  // k is the place on screen, body the index used everywhere else. For example k = 1 is body 9:
  // second row on the left, caption Text(394), stored in chkObject_[9].
  for (int k = 0; k < 10; ++k) {
    const int body = order[k];
    auto* c = new QCheckBox(Messages::Text(385 + body), fraSolarSystem_);
    c->setObjectName(QStringLiteral("chkObject(%1)").arg(body));
    Twips::Place(c, k < 5 ? 120 : 1200, 240 + 240 * (k % 5), 1020, 255);
    chkObject_[static_cast<size_t>(body)] = c;
    connect(c, &QCheckBox::toggled, this, [this](bool) { BodyToggled(); });
  }

  fraMarks_ = new QGroupBox(Messages::Text(902), this);
  fraMarks_->setObjectName(QStringLiteral("fraMarks"));
  Twips::Place(fraMarks_, 2520, 2880, 2175, 1515);
  fraDisplay_ = new QGroupBox(Messages::Text(906), this);
  fraDisplay_->setObjectName(QStringLiteral("fraDisplay"));
  Twips::Place(fraDisplay_, 4800, 2880, 1575, 1095);
  const struct {
    const char* name;
    int message;
    Param::IntegerSetting setting;
    bool marks;
    int row;
  } options[] = {{"chkVisiDisplayTime", 899, Param::Visibility_display_time, true, 0},
                 {"chkVisiDisplayMainAlt", 900, Param::Visibility_main_alt, true, 1},
                 {"chkVisiDisplaySecondaryAlt", 901, Param::Visibility_secondary_alt, true, 2},
                 {"chkVisiMapTime", 908, Param::Visibility_map_time, true, 3},
                 {"chkVisiSunMarks", 909, Param::Visibility_sun_marks, true, 4},
                 {"chkVisiCurve", 904, Param::Visibility_curve, false, 0},
                 {"chkVisiLocalTime", 898, Param::Visibility_local_time, false, 1},
                 {"chkVisiExpand", 907, Param::Visibility_expand, false, 2}};
  // The marks flag picks both the frame and the box width, and row gives the top: row 2 lies at
  // 240 + 240 * 2 = 720.
  for (const auto& o : options) {
    auto* c = new QCheckBox(Messages::Text(o.message), o.marks ? fraMarks_ : fraDisplay_);
    c->setObjectName(QString::fromLatin1(o.name));
    Twips::Place(c, 120, 240 + 240 * o.row, o.marks ? 1950 : 1350, 255);
    // Kept apart from the others because this box changes the window's layout and not just a
    // setting of the graph.
    if (o.setting == Param::Visibility_expand) {
      chkVisiExpand_ = c;
      connect(c, &QCheckBox::toggled, this, &fmVisibility::ExpandToggled);
    } else {
      // A copy for the lambda to hold, as the options table is gone once BuildControls returns.
      const Param::IntegerSetting setting = o.setting;
      connect(c, &QCheckBox::toggled, this, [this, c, setting](bool) { OptionToggled(c, setting); });
    }
  }

  cmdVisibilityClose_ = new QPushButton(Messages::Text(905), this);
  cmdVisibilityClose_->setObjectName(QStringLiteral("cmdVisibilityClose"));
  // Otherwise Enter pressed in a check box would trigger the Close button, as QDialog does with
  // auto-default buttons.
  cmdVisibilityClose_->setAutoDefault(false);
  Twips::Place(cmdVisibilityClose_, 5400, 4020, 975, 375);
  connect(cmdVisibilityClose_, &QPushButton::clicked, this, &fmVisibility::cmdVisibilityCloseClick);

  // A child of the window, not of the picture, placed over the graph's lower part. It therefore
  // has to be raised above its sibling, and it stays hidden until DrawGraph has a moon picture for
  // it.
  picMoonPhase_ = new QLabel(this);
  picMoonPhase_->setObjectName(QStringLiteral("picMoonPhase"));
  picMoonPhase_->setAutoFillBackground(true);
  QPalette palette = picMoonPhase_->palette();
  palette.setColor(QPalette::Window, QColor(32, 32, 32));
  picMoonPhase_->setPalette(palette);
  Twips::Place(picMoonPhase_, 3120, 2460, 255, 285);
  picMoonPhase_->hide();
  picMoonPhase_->raise();
}

void fmVisibility::OptionToggled(QCheckBox* box, int setting) {
  Param::Int(static_cast<Param::IntegerSetting>(setting)) = box->isChecked() ? 1 : 0;
  Visibility::RefreshGraph();
}

// Rewrites the whole stored set from all ten boxes, whichever of them changed.
void fmVisibility::BodyToggled() {
  std::array<bool, 10> flags{};
  for (int k = 0; k < 10; ++k) flags[static_cast<size_t>(k)] = chkObject_[static_cast<size_t>(k)]->isChecked();
  Param::Txt(Param::Visibility_solar_system) = VisibilityGraph::BodyFlagsText(flags);
  Visibility::RefreshGraph();
}

// The setting is stored first because ApplyLayout reads it. ApplyLayout leaves the window hidden,
// so showing it again is up to this method: always for a user's click, but during setup only if it
// was visible before.
void fmVisibility::ExpandToggled(bool on) {
  Param::Int(Param::Visibility_expand) = on ? 1 : 0;
  if (Visibility::ModuleState().settingUp == -1) {
    // Setting up the boxes: the layout follows the setting, the window stays.
    const bool visible = isVisible();
    ApplyLayout();
    if (visible) show();
    return;
  }
  ApplyLayout();
  show();
}

void fmVisibility::SetToolTips(bool on) {
  const struct {
    const char* name;
    int message;
  } tips[] = {{"picVisibility", 1401},         {"chkVisiDisplayTime", 1392}, {"chkVisiDisplayMainAlt", 1393},
              {"chkVisiDisplaySecondaryAlt", 1394}, {"chkVisiMapTime", 1395}, {"chkVisiSunMarks", 1396},
              {"chkVisiCurve", 1397},          {"chkVisiLocalTime", 1398},   {"chkVisiExpand", 1399},
              {"cmdVisibilityClose", 1400}};
  // Controls are found by the object names given in BuildControls. A name that no longer matches
  // is skipped silently, so rename in both places.
  for (const auto& t : tips)
    if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(t.name)))
      w->setToolTip(on ? Messages::Text(t.message) : QString());
  for (int k = 0; k < 10; ++k)
    chkObject_[static_cast<size_t>(k)]->setToolTip(on ? Messages::Text(1382 + k) : QString());
  picMoonPhase_->setToolTip(QString());
}

// Runs at window activation and brings the boxes in line with the settings. setChecked emits
// toggled only on a change, so the handlers run for just the boxes that differ, and settingUp
// tells ExpandToggled that no user clicked.
void fmVisibility::Activate() {
  auto& state = Visibility::ModuleState();
  SetToolTips(Param::Int(Param::Display_tooltips_help) == 1);
  state.settingUp = -1;
  const struct {
    const char* name;
    Param::IntegerSetting setting;
  } order[] = {{"chkVisiLocalTime", Param::Visibility_local_time},
               {"chkVisiDisplayTime", Param::Visibility_display_time},
               {"chkVisiDisplayMainAlt", Param::Visibility_main_alt},
               {"chkVisiDisplaySecondaryAlt", Param::Visibility_secondary_alt},
               {"chkVisiCurve", Param::Visibility_curve},
               {"chkVisiMapTime", Param::Visibility_map_time},
               {"chkVisiSunMarks", Param::Visibility_sun_marks},
               {"chkVisiExpand", Param::Visibility_expand}};
  for (const auto& o : order)
    if (auto* c = findChild<QCheckBox*>(QString::fromLatin1(o.name))) c->setChecked(Param::Int(o.setting) == 1);
  // Take the stored set before the boxes rewrite it one by one.
  const std::array<bool, 10> flags = VisibilityGraph::BodyFlags(Param::Txt(Param::Visibility_solar_system));
  // Each change here calls BodyToggled, which stores the boxes as they are at that moment. With
  // bodies 0 and 3 stored and all boxes still clear, ticking box 0 leaves a stored set of body 0
  // alone; the copy in flags still has body 3.
  for (int k = 0; k < 10; ++k) chkObject_[static_cast<size_t>(k)]->setChecked(flags[static_cast<size_t>(k)]);
  state.settingUp = 0;
}

// Computes each position from the unchanged base values plus the offset, so repeated switching
// cannot drift. Hides the window and does not show it again; the caller must.
void fmVisibility::ApplyLayout() {
  hide();
  const auto& b = Visibility::ModuleState().baseLayout;
  const bool expand = Param::Int(Param::Visibility_expand) == 1;
  const double dx = expand ? kExpandX : 0, dy = expand ? kExpandY : 0;
  setFixedSize(Twips::ToPixelsX(b[0] + dx), Twips::ToPixelsY(b[1] + dy));
  fraSolarSystem_->move(Twips::ToPixelsX(b[5] + dx), Twips::ToPixelsY(b[2] + dy));
  fraMarks_->move(Twips::ToPixelsX(b[6] + dx), Twips::ToPixelsY(b[3] + dy));
  fraDisplay_->move(Twips::ToPixelsX(b[7] + dx), Twips::ToPixelsY(b[4] + dy));
  cmdVisibilityClose_->move(Twips::ToPixelsX(b[9] + dx), Twips::ToPixelsY(b[8] + dy));
  // The picture keeps its corner and grows, to 6375 + 3400 = 9775 by 2775 + 1700 = 4475 twips when
  // expanded, while the other controls keep their size and shift by the same amounts.
  Twips::Place(picVisibility_, 60, 60, b[10] + dx, b[11] + dy);
  picMoonPhase_->move(Twips::ToPixelsX(b[12] + dx), Twips::ToPixelsY(b[13] + dy));
}

void fmVisibility::ShowMoonPicture(int16_t index) {
  const QImage& picture = Solsys::MoonPhasePicture(index);
  QPixmap pixmap(picMoonPhase_->size());
  pixmap.fill(QColor(32, 32, 32));
  {
    // The inner block ends the painter before the pixmap is handed on below; a pixmap should not
    // be used elsewhere while it is being painted.
    QPainter p(&pixmap);
    // The pictures are drawn on light grey, their transparent colour.
    QImage masked = picture.convertToFormat(QImage::Format_ARGB32);
    // Only opaque pixels of exactly this grey become transparent; nearby shades stay. The
    // conversion to ARGB32 above gives the image the alpha channel this needs.
    for (int y = 0; y < masked.height(); ++y)
      for (int x = 0; x < masked.width(); ++x)
        if (masked.pixel(x, y) == qRgb(192, 192, 192)) masked.setPixel(x, y, qRgba(0, 0, 0, 0));
    // Centres the picture vertically: a label 19 pixels high and a picture of 15 give 2. A picture
    // taller than the label gets a negative top and loses its edges.
    const int top = (pixmap.height() - masked.height()) / 2;
    p.drawImage(0, top, masked);
  }
  NightVision::ShowLabelPicture(picMoonPhase_, pixmap);
  picMoonPhase_->show();
  picMoonPhase_->raise();
}

void fmVisibility::DrawGraph() {
  // Comes before the values read from Solsys below, such as MoonPhaseIcon.
  Solsys::ComputeSolarSystem();
  VisibilityGraph::Inputs in;
  in.site = SiteDate::Site();
  in.chartDate = SiteDate::Date();
  in.displayTime = Param::Int(Param::Visibility_display_time);
  in.localTime = Param::Int(Param::Visibility_local_time);
  in.mainAlt = Param::Int(Param::Visibility_main_alt);
  in.secondaryAlt = Param::Int(Param::Visibility_secondary_alt);
  in.curve = Param::Int(Param::Visibility_curve);
  in.mapTime = Param::Int(Param::Visibility_map_time);
  in.sunMarks = Param::Int(Param::Visibility_sun_marks);
  in.expand = Param::Int(Param::Visibility_expand);
  in.solarSystem = Param::Txt(Param::Visibility_solar_system);
  in.fileKind = Param::Int(Param::Solsys_planetary_pos);
  in.firstJd = Solsys::EphemerisRange().firstJd;
  in.lastJd = Solsys::EphemerisRange().lastJd;
  in.path = QFile::encodeName(Solsys::EphemerisPath());
  const Info::IdentifiedObjectRecord& object = Info::IdentifiedObject();
  // A flag of 0 means that an object is identified. The label is built only in that case, though
  // ra and dec are copied regardless.
  in.identified = object.flag == 0;
  in.ra = object.object.ra;
  in.dec = object.object.dec;
  if (in.identified) in.objectLabel = VisibilityGraph::ObjectLabel(object.object);
  in.moonPhaseIndex = Solsys::SolarSystemBodies().MoonPhaseIcon;

  const QSize pixels = picVisibility_->size();
  const float tpx = Tables::TwipsPerPixel.x, tpy = Tables::TwipsPerPixel.y;
  // Hidden before each drawing, so a moon picture from the previous graph disappears when the new
  // outcome has none.
  picMoonPhase_->hide();
  // Draw receives the size in twips: at 15 twips per pixel, 425 pixels become 6375. StartDrawing
  // must be paired with the FinishDrawing below.
  outcome_ = VisibilityGraph::Draw(picVisibility_->StartDrawing(), pixels.width() * tpx, pixels.height() * tpy, tpx, tpy, in);
  if (outcome_.moonPicture > 0) ShowMoonPicture(outcome_.moonPicture);
  picVisibility_->FinishDrawing();
}

void fmVisibility::FormPaint() {
  GraphRepaint::Paint(Visibility::ModuleState(), [this] { DrawGraph(); });
}

void fmVisibility::paintEvent(QPaintEvent* e) {
  FormPaint();
  QDialog::paintEvent(e);
}

void fmVisibility::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  GraphRepaint::Resized(*this, Visibility::ModuleState());
}

bool fmVisibility::event(QEvent* e) {
  // The event still goes on to QDialog afterwards; Activate is an addition to the normal handling.
  if (e->type() == QEvent::WindowActivate && DialogGuards::ComesFromOwnWindow(this)) Activate();
  return QDialog::event(e);
}

void fmVisibility::keyPressEvent(QKeyEvent* e) {
  // Taken before QDialog sees it, since its own Esc handling would dismiss the window without
  // storing the position.
  if (e->key() == Qt::Key_Escape) {
    cmdVisibilityCloseClick();
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Stores the position and hides. Hiding is not closing, so WA_DeleteOnClose does not apply and the
// window is not reported as unloaded.
void fmVisibility::cmdVisibilityCloseClick() {
  Param::Sng(Param::Visibility_top) = Twips::FromPixelsY(y());
  Param::Sng(Param::Visibility_left) = Twips::FromPixelsX(x());
  hide();
}

void fmVisibility::closeEvent(QCloseEvent* e) {
  // Must happen while the window still exists, because WA_DeleteOnClose destroys it after an
  // accepted close.
  QueryUnload();
  e->accept();
  QDialog::closeEvent(e);
}

void fmVisibility::QueryUnload() {
  // Lets the unload be reported once only; the destructor tests the same flag.
  if (unloaded_) return;
  unloaded_ = true;
  Global::ToolWindowUnloaded(Global::ToolWindow::Visibility);
  Param::Sng(Param::Visibility_top) = Twips::FromPixelsY(y());
  Param::Sng(Param::Visibility_left) = Twips::FromPixelsX(x());
  // Set on this path alone; hiding with the Close button or Esc leaves this setting untouched.
  Param::Int(Param::Visibility_displayed_at_launch) = 1;
}
