/*
 * Runs the planner window: it shows the stored search criteria, starts the search and lists its
 * results in a grid beside the chart. The settings are the meeting point: LoadPlannerParameters
 * fills the controls from them, SavePlannerParameters writes them back, and the search, the
 * sorting and the grid layout work from the stored values, so criteria must be saved before a
 * search. Results live in the shared PlannerResults(), where grid row r stands for entry r - 1 and
 * row 0 holds the titles. A command that alters the list changes these results first, then
 * rebuilds the grid with FillGrid and invalidates the chart if its marks are affected. Closing or
 * deleting the window must also withdraw the status sink, which points into it.
 */
#include "planner/fmPlanner.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/ChartCompute.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo/helvo_coordinates.h"
#include "helvo/helvo_time.h"
#include "helvo/helvo_usercat.h"
#include "planner/PlannerFiles.h"
#include "planner/PlannerSearch.h"
#include "platform/printer/Printer.h"
#include "platform/text/cp1252.h"
#include "printing/Print.h"
#include "settings/Entries.h"
#include "settings/FileNames.h"
#include "settings/PlaceOfDate.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/ToolWindows.h"
#include "settings/Util.h"

namespace Planner {

namespace {

using Param::Int;
using Param::Sng;

using Messages::Text;
// The window's place is stored in twips, 15 to a pixel: x = 100 is kept as 1500. The constructor
// divides by this factor and closeEvent multiplies by it, so both must use the same one.
constexpr float kTwipsPerPixel = 15.0f;
// The window whose status box Planner.ShowStatus writes.
fmPlanner* statusOwner = nullptr;

// Seven significant digits are about what a float holds: 0.1f shows as 0.1 and not with the stray
// digits it gains when widened to double.
QString SettingNumberText(float value) { return QLocale().toString(static_cast<double>(value), 'g', 7); }

}  // namespace

// Gives nothing for a text Util::IsIntegerText refuses, otherwise the number held within the
// int16_t range. A "-0" comes out as plain 0, which is why SavePlannerParameters looks for that
// text itself.
std::optional<int16_t> WholeNumberValue(const QString& text) {
  if (Util::IsIntegerText(text) == 0) return std::nullopt;
  const bool negative = text.startsWith(QLatin1Char('-'));
  long long value = 0;
  for (const QChar c : text) {
    if (!c.isDigit()) continue;
    // The cap keeps a long row of digits from overflowing the sum. It lies far beyond the int16_t
    // range, so the clamp below gives the same answer as the full number would.
    value = std::min<long long>(value * 10 + c.digitValue(), 1000000);
  }
  if (negative) value = -value;
  // An accepted 40000 becomes 32767 and -40000 becomes -32768; a bare cast would wrap 40000 round
  // to -25536.
  return static_cast<int16_t>(std::clamp<long long>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// Both limits belong to the range, and a value outside it is refused, not moved to the nearest
// limit: with -90 to 90, 90 is taken and 90.5 gives nothing.
std::optional<float> DecimalValue(const QString& text, float minimum, float maximum) {
  if (text.isEmpty() || Util::IsSingleText(text) == 0) return std::nullopt;
  const float value = Util::TextToSingle(text);
  if (value < minimum || value > maximum) return std::nullopt;
  return value;
}

// A coordinate outside the screen goes to 0 and not to the nearest edge, each axis on its own. All
// four values must be in one unit: on a screen of 1920 pixels, which is 28800 twips, a left of
// 30000 becomes 0 while a valid top stays.
QPoint ClampedPlace(float left, float top, float screenWidth, float screenHeight) {
  if (left < 0) left = 0;
  if (left > screenWidth) left = 0;
  if (top < 0) top = 0;
  if (top > screenHeight) top = 0;
  return QPoint(static_cast<int>(left), static_cast<int>(top));
}

// ---- window ----------------------------------------------------------------

fmPlanner::fmPlanner(QWidget* parent) : KivraDialog(parent, 83) {
  // Closing the window destroys it, while hide(), which the close button uses, keeps it with its
  // contents.
  setAttribute(Qt::WA_DeleteOnClose);
  // A dialog, so that the window manager keeps it above the main window.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  BuildControls();
  ShowIndicatorsAtNight();
  // Reaches just the children that exist by now, so it has to follow BuildControls; a control made
  // later would need the filter installed separately.
  for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(&keyPreview_);
  // Load, in order: the loaded flag, the captions, the criteria, the place,
  // the grid and the kind names.
  Global::ToolWindowLoaded(Global::ToolWindow::Planner, this);
  setWindowIcon(QApplication::windowIcon());
  SetCaptions();
  LoadPlannerParameters();
  // Without a primary screen an assumed size still gives ClampedPlace something to check against.
  const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().size()
                                                        : QSize(1024, 768);
  // The stored place is in twips, so the screen size is brought to twips for the comparison; the
  // move below turns the result back into pixels.
  const QPoint place = ClampedPlace(Sng(Param::Planner_left), Sng(Param::Planner_top),
                                    static_cast<float>(screen.width()) * kTwipsPerPixel,
                                    static_cast<float>(screen.height()) * kTwipsPerPixel);
  move(static_cast<int>(place.x() / kTwipsPerPixel), static_cast<int>(place.y() / kTwipsPerPixel));
  grid_->SetRows(kMinimumGridRows);
  InitGrid();
  grid_->SetCurrent(1, 0);
  // Column numbers start at 0: the last one is 5 in the six-column deep-sky layout and 4 in the
  // five-column one.
  grid_->SetSelection(1, DeepSkyLayout() ? 5 : 4);
  LoadPlannerKindNames();
  // Records which window installed the sink, so that the end of one window does not remove a sink
  // that another has installed since.
  statusOwner = this;
  // The sink holds `this`, so it must be gone before the window is. The repaint draws the text at
  // once: a command keeps the event loop waiting, and an ordinary update would show its progress
  // messages only after it had returned.
  SetStatusSink([this](const QString& text) {
    txtMessage->setText(text);
    txtMessage->repaint();
  });
}

fmPlanner::~fmPlanner() {
  // A window deleted without closing (the program's end) leaves nothing behind.
  if (statusOwner == this) {
    statusOwner = nullptr;
    SetStatusSink(nullptr);
  }
  // Asks first whether this window is still the registered one, so that another planner window
  // registered in the meantime keeps its entry.
  if (Global::LoadedToolWindow(Global::ToolWindow::Planner) == this)
    Global::ToolWindowUnloaded(Global::ToolWindow::Planner);
}

void fmPlanner::SetCaptions() {
  setWindowTitle(Text(5480));
  fraPlnrObjects->setTitle(Text(5566));
  optPlnrObjectType[0]->setText(Text(5567));
  optPlnrObjectType[1]->setText(Text(5568));
  // The message number runs on with the array index, 5569 to 5571 here and 5572 to 5577 in the
  // next loop, so the order of the buttons and that of the messages must stay the same.
  for (int i = 0; i < 3; ++i) chkPlnrSolsys[static_cast<size_t>(i)]->setText(Text(5569 + i));
  for (int i = 0; i < 6; ++i) chkPlnrDeepsky[static_cast<size_t>(i)]->setText(Text(5572 + i));
  cmdPlnrObjectAll->setText(Text(5578));
  cmdPlnrObjectNone->setText(Text(5579));
  fraPlnrPosCriteria->setTitle(Text(5580));
  lblHpAz->setText(Text(5581));
  lblHpAlt->setText(Text(5581));
  fraPlnrPosAz->setTitle(Text(5582));
  fraPlnrPosAlt->setTitle(Text(5583));
  fraPlnrSearchZone->setTitle(Text(5584));
  chkPlnrSearchEverywhere->setText(Text(5585));
  fraPlnrSearchZoneCenter->setTitle(Text(5586));
  for (int i = 0; i < 3; ++i) optPlnrSearchZoneCenter[static_cast<size_t>(i)]->setText(Text(5587 + i));
  lblPlnrRA->setText(Text(5590));
  fraPlnrSearchZoneDiam->setTitle(Text(5591));
  optPlnrSearchZoneDiam[0]->setText(Text(5592));
  optPlnrSearchZoneDiam[1]->setText(Text(5593));
  // Shares its text with the third centre button, which gets 5587 + 2 = 5589 above; a change of
  // that message changes both captions.
  optPlnrSearchZoneDiam[2]->setText(Text(5589));
  fraPlnrNoMag->setTitle(Text(5594));
  optPlnrWoMag[0]->setText(Text(5595));
  optPlnrWoMag[1]->setText(Text(5596));
  optPlnrMagType[0]->setText(Text(5597));
  optPlnrMagType[1]->setText(Text(5598));
  fraPlnrSize->setTitle(Text(5599));
  fraPlnrNoSize->setTitle(Text(5600));
  optPlnrWoSize[0]->setText(Text(5595));
  optPlnrWoSize[1]->setText(Text(5596));
  cmdPlnrClose->setText(Text(5601));
  chkPlnrDisplay->setText(Text(5602));
}

void fmPlanner::Activate() {
  // With any setting but 1 the tips of all child widgets are emptied, not just those of the table
  // below. Since the texts are set afresh on each call, a changed setting takes effect the next
  // time this runs.
  if (Int(Param::Display_tooltips_help) != 1) {
    for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(QString());
    return;
  }
  const std::pair<QWidget*, int> tips[] = {
      {optPlnrObjectType[0], 1683}, {optPlnrObjectType[1], 1684}, {chkPlnrSolsys[0], 1685},
      {chkPlnrSolsys[1], 1686},     {chkPlnrSolsys[2], 1687},     {chkPlnrDeepsky[0], 1688},
      {chkPlnrDeepsky[1], 1689},    {chkPlnrDeepsky[2], 1690},    {chkPlnrDeepsky[3], 1691},
      {chkPlnrDeepsky[4], 1692},    {chkPlnrDeepsky[5], 1693},    {cmdPlnrObjectAll, 1694},
      {cmdPlnrObjectNone, 1695},    {txtPlnrPosAzMin, 1696},      {txtPlnrPosAzMax, 1697},
      {cmdPlnrPosAzMinClear, 1698}, {cmdPlnrPosAzMaxClear, 1699}, {chkAzHighPrecision, 1700},
      {txtPlnrPosAltMin, 1701},     {txtPlnrPosAltMax, 1702},     {cmdPlnrPosAltMinClear, 1703},
      {cmdPlnrPosAltMaxClear, 1704}, {chkAltHighPrecision, 1705}, {chkPlnrSearchEverywhere, 1706},
      {optPlnrSearchZoneCenter[0], 1707}, {optPlnrSearchZoneCenter[1], 1708}, {optPlnrSearchZoneCenter[2], 1709},
      {txtPlnrRAh, 1710},           {txtPlnrRAm, 1711},           {txtPlnrRAs, 1712},
      {optPlnrSearchZoneDiam[0], 1713}, {optPlnrSearchZoneDiam[1], 1714}, {optPlnrSearchZoneDiam[2], 1715},
      {txtPlnrValD, 1716},          {txtPlnrValM, 1717},          {txtPlnrValS, 1718},
      {txtPlnrMagMin, 1719},        {txtPlnrMagMax, 1720},        {cmdPlnrMagMinClear, 1721},
      {cmdPlnrMagMaxClear, 1722},   {optPlnrWoMag[0], 1723},      {optPlnrWoMag[1], 1724},
      {optPlnrMagType[0], 1725},    {optPlnrMagType[1], 1726},    {txtPlnrSizeMin, 1727},
      {txtPlnrSizeMax, 1728},       {cmdPlnrSizeMinClear, 1729},  {cmdPlnrSizeMaxClear, 1730},
      {optPlnrWoSize[0], 1731},     {optPlnrWoSize[1], 1732},     {cmdPlnrSave, 1733},
      {cmdPlnrPrint, 1734},         {cmdPlnrCenter, 1735},        {cmdPlnrTelescope, 1736},
      {cmdPlnrClear, 1737},         {cmdPlnrApply, 1738},         {cmdPlnrRefresh, 1759},
      {cmdPlnrClose, 1739},         {chkPlnrDisplay, 1740},       {cmdPlnrLoad, 1756},
      {cmdPlnrSaveText, 1757},      {cmdPlnrDelete, 1758}};
  for (const auto& [widget, message] : tips) widget->setToolTip(Text(message));
}

// Follows the stored setting and not the radio buttons: clicking the other object type leaves the
// columns alone until SavePlannerParameters has stored the choice.
bool fmPlanner::DeepSkyLayout() const { return Int(Param::Plnr_object_type) != 0; }

void fmPlanner::SetBoxState(QLineEdit* box, bool enabled) {
  box->setEnabled(enabled);
  // A greyed box shows the button colour it stands on, an open one the
  // program's box colour, whatever the program's palette becomes later
  // (night vision): no copy of the colours of the moment.
  QPalette p;
  // With a transparent Base the automatically filled background, drawn in the Button role, shows
  // through. An enabled box gets the palette without this entry, which drops the earlier override.
  if (!enabled) p.setColor(QPalette::Base, Qt::transparent);
  box->setPalette(p);
  box->setBackgroundRole(enabled ? QPalette::Base : QPalette::Button);
  box->setAutoFillBackground(!enabled);
}

// ---- criteria ----------------------------------------------------------------

void fmPlanner::LoadPlannerParameters() {
  auto check = [](QCheckBox* box, int16_t value) { box->setChecked(value != 0); };
  // Turns a stored number into a button that exists: 0 is the first and 1 the second, and anything
  // else is the last. A stored 7 thus picks index 2 of three buttons, or index 1 of two. The index
  // is returned for the click handlers called at the end.
  auto option = [](auto& buttons, int16_t value) {
    const size_t index = value == 0 ? 0 : (value == 1 || buttons.size() == 2 ? 1 : 2);
    buttons[index]->setChecked(true);
    return static_cast<int>(index);
  };
  const int type = option(optPlnrObjectType, Int(Param::Plnr_object_type) != 0 ? 1 : 0);
  check(chkPlnrSolsys[0], Int(Param::Plnr_solsys_planets));
  check(chkPlnrSolsys[1], Int(Param::Plnr_solsys_asteroids));
  check(chkPlnrSolsys[2], Int(Param::Plnr_solsys_comets));
  // Must stand in the order of chkPlnrDeepsky and match the same table in SavePlannerParameters,
  // or a box would be loaded from one kind and stored as another.
  const Param::IntegerSetting kinds[] = {Param::Plnr_deepsky_g,  Param::Plnr_deepsky_dn, Param::Plnr_deepsky_pn,
                                         Param::Plnr_deepsky_oc, Param::Plnr_deepsky_gc, Param::Plnr_deepsky_cn};
  for (size_t i = 0; i < 6; ++i) check(chkPlnrDeepsky[i], Int(kinds[i]));
  check(chkPlnrSearchEverywhere, Int(Param::Plnr_search_everywhere));
  const int centre = option(optPlnrSearchZoneCenter, Int(Param::Plnr_search_center));
  txtPlnrRAh->setText(QString::number(Int(Param::Plnr_search_ra_h)));
  txtPlnrRAm->setText(QString::number(Int(Param::Plnr_search_ra_m)));
  txtPlnrRAs->setText(QString::number(Int(Param::Plnr_search_ra_s)));
  // An integer has no negative zero, so the sign of a value such as minus 0 degrees 30 minutes
  // travels in a flag of its own. When it is set, the stored degrees are not looked at.
  txtPlnrDEd->setText(Int(Param::Plnr_search_de_neg_zero) == 1 ? QStringLiteral("-0")
                                                               : QString::number(Int(Param::Plnr_search_de_d)));
  txtPlnrDEm->setText(QString::number(Int(Param::Plnr_search_de_m)));
  txtPlnrDEs->setText(QString::number(Int(Param::Plnr_search_de_s)));
  const int diameter = option(optPlnrSearchZoneDiam, Int(Param::Plnr_search_diam));
  txtPlnrValD->setText(QString::number(Int(Param::Plnr_search_diam_d)));
  txtPlnrValM->setText(QString::number(Int(Param::Plnr_search_diam_m)));
  txtPlnrValS->setText(QString::number(Int(Param::Plnr_search_diam_s)));
  // -1000 and below mean "no limit" and show as an empty box. Despite its name this serves the
  // upper limits too, such as txtPlnrPosAzMax. Magnitudes carry their mark at the other end, from
  // 1000 up, hence the second lambda.
  auto lower = [](QLineEdit* box, float value) { box->setText(value <= -1000 ? QString() : SettingNumberText(value)); };
  auto magnitude = [](QLineEdit* box, float value) { box->setText(value >= 1000 ? QString() : SettingNumberText(value)); };
  lower(txtPlnrPosAzMin, Sng(Param::Plnr_pos_az_min));
  lower(txtPlnrPosAzMax, Sng(Param::Plnr_pos_az_max));
  check(chkAzHighPrecision, Int(Param::Plnr_pos_az_high_precision));
  lower(txtPlnrPosAltMin, Sng(Param::Plnr_pos_alt_min));
  lower(txtPlnrPosAltMax, Sng(Param::Plnr_pos_alt_max));
  check(chkAltHighPrecision, Int(Param::Plnr_pos_alt_high_precision));
  magnitude(txtPlnrMagMin, Sng(Param::Plnr_mag_min));
  magnitude(txtPlnrMagMax, Sng(Param::Plnr_mag_max));
  option(optPlnrWoMag, Int(Param::Plnr_mag_wo) != 0 ? 1 : 0);
  option(optPlnrMagType, Int(Param::Plnr_mag_type) != 0 ? 1 : 0);
  lower(txtPlnrSizeMin, Sng(Param::Plnr_size_min));
  lower(txtPlnrSizeMax, Sng(Param::Plnr_size_max));
  option(optPlnrWoSize, Int(Param::Plnr_size_wo) != 0 ? 1 : 0);
  check(chkPlnrDisplay, Int(Param::Plnr_display));
  // The enabling follows the loaded options, also where a selection did not change.
  optPlnrObjectTypeClick(type);
  // Has to run before the two calls below. It opens or greys all the zone boxes together; after
  // that the centre and diameter handlers narrow this to what their choice needs, or return at
  // once when the whole sky is searched and leave everything grey.
  chkPlnrSearchEverywhereClick();
  optPlnrSearchZoneCenterClick(centre);
  optPlnrSearchZoneDiamClick(diameter);
}

// Writes the controls into the settings and empties boxes whose text it refuses, so that what the
// user sees agrees with what is stored. It runs before a search, when the window is hidden with
// the close button and when it is closed.
void fmPlanner::SavePlannerParameters() {
  auto state = [](const QCheckBox* box) -> int16_t { return box->isChecked() ? 1 : 0; };
  // Falls back to the last button when none is checked, so the stored index is one the group has.
  auto index = [](const auto& buttons) -> int16_t {
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i]->isChecked()) return static_cast<int16_t>(i);
    return static_cast<int16_t>(buttons.size() - 1);
  };
  // A text that is not a whole number empties its box and stores 0; a whole
  // number is stored as typed, so that the search's checks can refuse it.
  auto whole = [](QLineEdit* box, Param::IntegerSetting setting) {
    const std::optional<int16_t> value = WholeNumberValue(box->text());
    if (!value) box->clear();
    Int(setting) = value.value_or(0);
  };
  // An empty box means no limit, and so does a refused text: an azimuth of 400 lies outside 0 to
  // 360, so the box is emptied and `noLimit` is stored.
  auto decimal = [](QLineEdit* box, Param::SingleSetting setting, float minimum, float maximum, float noLimit) {
    if (box->text().isEmpty()) {
      Sng(setting) = noLimit;
      return;
    }
    const std::optional<float> value = DecimalValue(box->text(), minimum, maximum);
    if (!value) box->clear();
    Sng(setting) = value.value_or(noLimit);
  };
  Int(Param::Plnr_object_type) = optPlnrObjectType[0]->isChecked() ? 0 : 1;
  Int(Param::Plnr_solsys_planets) = state(chkPlnrSolsys[0]);
  Int(Param::Plnr_solsys_asteroids) = state(chkPlnrSolsys[1]);
  Int(Param::Plnr_solsys_comets) = state(chkPlnrSolsys[2]);
  const Param::IntegerSetting kinds[] = {Param::Plnr_deepsky_g,  Param::Plnr_deepsky_dn, Param::Plnr_deepsky_pn,
                                         Param::Plnr_deepsky_oc, Param::Plnr_deepsky_gc, Param::Plnr_deepsky_cn};
  for (size_t i = 0; i < 6; ++i) Int(kinds[i]) = state(chkPlnrDeepsky[i]);
  Int(Param::Plnr_search_everywhere) = state(chkPlnrSearchEverywhere);
  Int(Param::Plnr_search_center) = index(optPlnrSearchZoneCenter);
  whole(txtPlnrRAh, Param::Plnr_search_ra_h);
  whole(txtPlnrRAm, Param::Plnr_search_ra_m);
  whole(txtPlnrRAs, Param::Plnr_search_ra_s);
  // Must be caught before `whole`, for which "-0" is an ordinary 0 and the sign would be lost.
  if (txtPlnrDEd->text() == QLatin1String("-0")) {
    Int(Param::Plnr_search_de_neg_zero) = 1;
    Int(Param::Plnr_search_de_d) = 0;
  } else {
    // Without this reset a flag left from an earlier "-0" would make LoadPlannerParameters show
    // "-0" in place of the new degrees.
    Int(Param::Plnr_search_de_neg_zero) = 0;
    whole(txtPlnrDEd, Param::Plnr_search_de_d);
  }
  whole(txtPlnrDEm, Param::Plnr_search_de_m);
  whole(txtPlnrDEs, Param::Plnr_search_de_s);
  Int(Param::Plnr_search_diam) = index(optPlnrSearchZoneDiam);
  whole(txtPlnrValD, Param::Plnr_search_diam_d);
  whole(txtPlnrValM, Param::Plnr_search_diam_m);
  whole(txtPlnrValS, Param::Plnr_search_diam_s);
  decimal(txtPlnrPosAzMin, Param::Plnr_pos_az_min, 0, 360, kNoLimit);
  decimal(txtPlnrPosAzMax, Param::Plnr_pos_az_max, 0, 360, kNoLimit);
  Int(Param::Plnr_pos_az_high_precision) = state(chkAzHighPrecision);
  decimal(txtPlnrPosAltMin, Param::Plnr_pos_alt_min, -90, 90, kNoLimit);
  decimal(txtPlnrPosAltMax, Param::Plnr_pos_alt_max, -90, 90, kNoLimit);
  Int(Param::Plnr_pos_alt_high_precision) = state(chkAltHighPrecision);
  // Magnitudes use a "no limit" mark of their own, because LoadPlannerParameters tests for it from
  // above and for the other limits from below.
  decimal(txtPlnrMagMin, Param::Plnr_mag_min, -2, 20, kNoMagnitude);
  decimal(txtPlnrMagMax, Param::Plnr_mag_max, -2, 20, kNoMagnitude);
  Int(Param::Plnr_mag_wo) = optPlnrWoMag[0]->isChecked() ? 0 : 1;
  Int(Param::Plnr_mag_type) = optPlnrMagType[0]->isChecked() ? 0 : 1;
  decimal(txtPlnrSizeMin, Param::Plnr_size_min, 0, 10000, kNoLimit);
  decimal(txtPlnrSizeMax, Param::Plnr_size_max, 0, 10000, kNoLimit);
  Int(Param::Plnr_size_wo) = optPlnrWoSize[0]->isChecked() ? 0 : 1;
  Int(Param::Plnr_display) = state(chkPlnrDisplay);
}

// ---- enabling ------------------------------------------------------------------

void fmPlanner::optPlnrObjectTypeClick(int index) {
  // Index 1 is the deep-sky choice. The size limits, the magnitude type and the save and load
  // buttons belong to it alone and are greyed for the solar system, whose list has no size column.
  const bool d = index == 1;
  for (QCheckBox* c : chkPlnrSolsys) c->setEnabled(!d);
  for (QCheckBox* c : chkPlnrDeepsky) c->setEnabled(d);
  for (QWidget* w : std::initializer_list<QWidget*>{optPlnrMagType[0], optPlnrMagType[1], fraPlnrSize,
                                                   cmdPlnrSizeMinClear, cmdPlnrSizeMaxClear, fraPlnrNoSize,
                                                   optPlnrWoSize[0], optPlnrWoSize[1], lblPlnrSizeMin,
                                                   lblPlnrSizeMax, cmdPlnrSave, cmdPlnrLoad})
    w->setEnabled(d);
  // Edit boxes go through SetBoxState instead of the loop above, as their background has to change
  // along with the enabling.
  SetBoxState(txtPlnrSizeMin, d);
  SetBoxState(txtPlnrSizeMax, d);
}

void fmPlanner::optPlnrSearchZoneCenterClick(int index) {
  // While the whole sky is searched the zone boxes stay grey, whichever centre is chosen.
  if (chkPlnrSearchEverywhere->isChecked()) return;
  // Only the third choice takes its centre from the typed coordinates.
  const bool u = index == 2;
  for (QLineEdit* box : {txtPlnrRAh, txtPlnrRAm, txtPlnrRAs, txtPlnrDEd, txtPlnrDEm, txtPlnrDEs}) SetBoxState(box, u);
  for (QLabel* l : {lblPlnrRA, lblPlnrDE, lblPlnrRAh, lblPlnrRAm, lblPlnrRAs, lblPlnrDEd, lblPlnrDEm, lblPlnrDEs})
    l->setEnabled(u);
}

void fmPlanner::optPlnrSearchZoneDiamClick(int index) {
  if (chkPlnrSearchEverywhere->isChecked()) return;
  const bool u = index == 2;
  for (QLineEdit* box : {txtPlnrValD, txtPlnrValM, txtPlnrValS}) SetBoxState(box, u);
  for (QLabel* l : {lblPlnrValD, lblPlnrValM, lblPlnrValS}) l->setEnabled(u);
}

void fmPlanner::chkPlnrSearchEverywhereClick() {
  const bool enabled = !chkPlnrSearchEverywhere->isChecked();
  fraPlnrSearchZoneCenter->setEnabled(enabled);
  fraPlnrSearchZoneDiam->setEnabled(enabled);
  for (QRadioButton* o : optPlnrSearchZoneCenter) o->setEnabled(enabled);
  for (QRadioButton* o : optPlnrSearchZoneDiam) o->setEnabled(enabled);
  for (QLineEdit* box : {txtPlnrRAh, txtPlnrRAm, txtPlnrRAs, txtPlnrDEd, txtPlnrDEm, txtPlnrDEs, txtPlnrValD,
                         txtPlnrValM, txtPlnrValS})
    SetBoxState(box, enabled);
  for (QLabel* l : {lblPlnrRA, lblPlnrDE, lblPlnrRAh, lblPlnrRAm, lblPlnrRAs, lblPlnrDEd, lblPlnrDEm, lblPlnrDEs,
                    lblPlnrValD, lblPlnrValM, lblPlnrValS})
    l->setEnabled(enabled);
}

void fmPlanner::cmdPlnrObjectAllClick() {
  // Goes by the radio button and not by the stored setting, so it ticks the group that is open to
  // the user now, even before the choice has been saved.
  if (optPlnrObjectType[0]->isChecked()) {
    for (QCheckBox* c : chkPlnrSolsys) c->setChecked(true);
  } else {
    for (QCheckBox* c : chkPlnrDeepsky) c->setChecked(true);
  }
}

void fmPlanner::cmdPlnrObjectNoneClick() {
  if (optPlnrObjectType[0]->isChecked()) {
    for (QCheckBox* c : chkPlnrSolsys) c->setChecked(false);
  } else {
    for (QCheckBox* c : chkPlnrDeepsky) c->setChecked(false);
  }
}

// ---- grid ------------------------------------------------------------------------

void fmPlanner::InitGrid() {
  // Writes the title row, so it has to run again whenever the grid's texts were cleared or the
  // layout may have changed, as FillGrid and cmdPlnrClearClick do.
  const bool deep = DeepSkyLayout();
  const QStringList titles = TitleTexts(deep);
  const int columns = deep ? 6 : 5;
  for (int c = 0; c < columns; ++c) {
    grid_->SetText(0, c, titles[c], Qt::AlignHCenter, true);
    // Marks the title of the column the list is sorted by. The comparison uses the sort key and
    // not the column number, since the same column can stand for different things in the two
    // layouts.
    grid_->SetTitleColour(c, ColumnSortKey(deep, c) == Int(Param::Plnr_sort_criteria));
  }
  // Both sets of shares add up to 0.96. Without the size column its 0.09 goes to the first column,
  // 0.2 + 0.09 = 0.29, and the unused sixth column gets no width.
  if (deep) grid_->SetColumnWidths({0.2, 0.26, 0.09, 0.09, 0.17, 0.15});
  else grid_->SetColumnWidths({0.29, 0.26, 0.09, 0.17, 0.15, 0.0});
}

// Rebuilds the whole grid from the results in their present order and makes `row` (1 is the first
// result) the current one. Sorting or deleting must therefore be done before the call.
void fmPlanner::FillGrid(int row) {
  const auto& results = PlannerResults();
  const bool deep = DeepSkyLayout();
  fgPlanner->setUpdatesEnabled(false);
  grid_->ClearTexts();
  // One row more than there are results, for the titles. A short list is padded with empty rows,
  // so a row number alone does not prove that a result stands behind it.
  grid_->SetRows(std::max(results.count + 1, kMinimumGridRows));
  InitGrid();
  const bool azHp = Int(Param::Plnr_pos_az_high_precision) == 1;
  const bool altHp = Int(Param::Plnr_pos_alt_high_precision) == 1;
  for (int32_t i = 1; i <= results.count; ++i) {
    const PlannerEntry& e = results.entries[static_cast<size_t>(i - 1)];
    const QStringList texts = RowTexts(e, deep, azHp, altHp);
    grid_->SetText(i, 0, texts[0], Qt::AlignLeft);
    grid_->SetText(i, 1, texts[1], Qt::AlignLeft);
    // A figure is aligned to the right; what RowTexts gives for an object without a magnitude is
    // centred instead.
    grid_->SetText(i, 2, texts[2], HasMagnitude(e) ? Qt::AlignRight : Qt::AlignHCenter);
    // Column 3 is the size in the deep-sky layout, which pushes the last two columns to 4 and 5;
    // otherwise they are 3 and 4.
    int c = 3;
    if (deep) grid_->SetText(i, c++, texts[3], HasSize(e) ? Qt::AlignRight : Qt::AlignHCenter);
    grid_->SetText(i, c, texts[c], Qt::AlignRight);
    grid_->SetText(i, c + 1, texts[c + 1], Qt::AlignRight);
  }
  fgPlanner->setUpdatesEnabled(true);
  fgPlanner->setFocus();
  // Keeps the current row on a result: when rows 9 and 10 of ten are deleted, cmdPlnrDeleteClick
  // asks for row 9, and with 8 results left row 8 is taken. An empty list uses row 1.
  int current = row;
  if (results.count == 0 || row < 1) current = 1;
  else if (row > results.count) current = results.count;
  grid_->SetCurrent(current, 0);
  SetSelectionToEnd(current);
  grid_->ShowRow(current);
}

void fmPlanner::SetSelectionToEnd(int row) { grid_->SetSelection(row, DeepSkyLayout() ? 5 : 4); }

void fmPlanner::SortList() {
  // The namespace has to be written out, since the plain name would find this member, which hides
  // the free function.
  Planner::SortList(PlannerResults(), Int(Param::Plnr_sort_criteria), Int(Param::Plnr_sort_direction));
}

// Returns the grid as it stands, with the title row first, the empty padding rows and all
// kGridColumns columns, even where the layout uses one fewer.
std::vector<QStringList> fmPlanner::GridRows() const {
  std::vector<QStringList> rows;
  for (int r = 0; r < grid_->Rows(); ++r) {
    QStringList cells;
    for (int c = 0; c < kGridColumns; ++c) cells << grid_->Text(r, c);
    rows.push_back(cells);
  }
  return rows;
}

QString fmPlanner::StatusText() const { return txtMessage->text(); }

// ---- commands ----------------------------------------------------------------------

void fmPlanner::Busy(bool busy) {
  // busyDepth_ counts the wait cursors set here. Busy(false) takes them all back in one go, so two
  // calls with true need just one with false. The check of overrideCursor() covers a pointer that
  // was already restored elsewhere.
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busyDepth_;
  } else {
    // The search may have put the pointer back already before a message.
    for (; busyDepth_ > 0; --busyDepth_)
      if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }
}

void fmPlanner::cmdPlnrApplyClick() {
  // RunSearch takes no arguments and finds the criteria in the settings, so they have to be stored
  // first.
  SavePlannerParameters();
  Busy(true);
  const int16_t result = RunSearch();
  if (result != 0) {
    ShowStatus(Text(5516));
  } else {
    ShowResults(5510);
  }
  Busy(false);
}

// The list found or loaded: sorted (a solar-system list has no size to sort
// by), shown, marked on the chart, and counted with `countMessage`.
void fmPlanner::ShowResults(int16_t countMessage) {
  // Must precede the sorting and the filling, as InitGrid marks the sorted title by the same
  // setting. The change is stored, so a later deep-sky list does not go back to sorting by size by
  // itself.
  if (Int(Param::Plnr_object_type) == 0 && Int(Param::Plnr_sort_criteria) == 3) Int(Param::Plnr_sort_criteria) = 0;
  ShowStatus(Text(5522));
  SortList();
  ShowStatus(Text(5523));
  FillGrid(1);
  Global::InvalidateChart();
  ShowStatus(QString::number(PlannerResults().count) + QLatin1Char(' ') + Text(countMessage));
}

void fmPlanner::cmdPlnrCenterClick() {
  const int row = grid_->Row();
  // The title row and the empty padding rows can be current too, but have no entry behind them.
  if (row < 1 || row > PlannerResults().count) {
    ShowStatus(Text(5532));
    return;
  }
  ShowStatus(Text(5527));
  const PlannerEntry& e = PlannerResults().entries[static_cast<size_t>(row - 1)];
  // The present field width and height are handed back unchanged, so the chart moves without
  // zooming.
  const auto& view = Global::ViewState();
  View::SetView(e.ra, e.dec, view.FieldWidth, view.FieldHeight);
}

void fmPlanner::cmdPlnrTelescopeClick() {
  const int row = grid_->Row();
  if (row < 1 || row > PlannerResults().count) {
    ShowStatus(Text(5532));
    return;
  }
  ShowStatus(Text(5530));
  const PlannerEntry& e = PlannerResults().entries[static_cast<size_t>(row - 1)];
  // Passes the entry's own ra and dec, which cmdPlnrRefreshClick treats as J2000 coordinates.
  Commands::Enter(Entries::TelescopeSlewTo, e.ra, e.dec);
}

void fmPlanner::fgPlannerDblClick() {
  // A double click on the titles must not centre the chart on whichever row happens to be current.
  if (grid_->MouseRow() > 0) cmdPlnrCenterClick();
}

void fmPlanner::cmdPlnrDeleteClick() {
  auto& results = PlannerResults();
  // Row and RowSel are the two ends of the selection, in either order, depending on the direction
  // in which it was drawn.
  const int16_t first = static_cast<int16_t>(std::min(grid_->Row(), grid_->RowSel()));
  int16_t last = static_cast<int16_t>(std::max(grid_->Row(), grid_->RowSel()));
  if (first > results.count || first <= 0) {
    ShowStatus(Text(5612));
    return;
  }
  // The selection may run on into the padding rows; only the part that has results counts.
  if (last > results.count) last = static_cast<int16_t>(results.count);
  const int32_t removed = last - first + 1;
  // Rows count from 1 and entries from 0, so `last` is already the index of the first entry after
  // the gap. With 10 results and rows 3 to 5 removed, entries 5 to 9 move to 2 to 6 and the count
  // becomes 7. Going upwards, each entry is read before it is overwritten.
  for (int32_t i = last; i < results.count; ++i)
    results.entries[static_cast<size_t>(i - removed)] = results.entries[static_cast<size_t>(i)];
  results.count -= removed;
  FillGrid(first);
  ShowStatus(QString::number(results.count) + QLatin1Char(' ') + Text(5611));
  Global::InvalidateChart();
}

// Empties the limit boxes and the list, but leaves the object kinds and the search zone alone. The
// settings keep their old limits until SavePlannerParameters runs next.
void fmPlanner::cmdPlnrClearClick() {
  ShowStatus(Text(5531));
  for (QLineEdit* box : {txtPlnrPosAzMin, txtPlnrPosAzMax, txtPlnrMagMin, txtPlnrMagMax, txtPlnrSizeMin,
                         txtPlnrSizeMax, txtPlnrPosAltMin, txtPlnrPosAltMax})
    box->clear();
  grid_->ClearTexts();
  grid_->SetRows(kMinimumGridRows);
  InitGrid();
  grid_->SetCurrent(1, 0);
  SetSelectionToEnd(1);
  optPlnrWoMag[0]->setChecked(true);
  optPlnrMagType[0]->setChecked(true);
  optPlnrWoSize[0]->setChecked(true);
  // Setting the count is enough to empty the list, as the entries are read only up to it.
  PlannerResults().count = 0;
  Global::InvalidateChart();
}

// Hides the window without closing it: the list and the status sink stay in place, and the
// window's position is not stored, which closeEvent does.
void fmPlanner::cmdPlnrCloseClick() {
  SavePlannerParameters();
  hide();
}

void fmPlanner::cmdPlnrRefreshClick() {
  auto& results = PlannerResults();
  if (results.count == 0) {
    ShowStatus(Text(5533));
    return;
  }
  ShowStatus(Text(5647));
  // Taken once before the loop, so that all rows are worked out for the same date.
  const double jd = Date2JulianDay(&SiteDate::Date());
  for (int32_t i = 0; i < results.count; ++i) {
    PlannerEntry& e = results.entries[static_cast<size_t>(i)];
    const PlaceOfDate::Horizontal h =
        PlaceOfDate::HorizontalOfJ2000(e.ra, e.dec, jd, SiteDate::LocalSiderealTime(), SiteDate::Site());
    e.azimuth = static_cast<float>(h.azimuth);
    e.altitude = static_cast<float>(h.altitude);
  }
  ShowStatus(Text(5523));
  // The rows are not sorted again, so the row number still means the same object and the user's
  // place in the list is kept.
  FillGrid(grid_->Row());
  Global::ComputeChartObjects();
  Global::InvalidateChart();
  ShowStatus(Text(5648));
}

void fmPlanner::fgPlannerClick() {
  if (grid_->MouseRow() != 0) return;
  const int16_t key = ColumnSortKey(DeepSkyLayout(), grid_->MouseCol());
  // A negative key marks a column that cannot be sorted by; the criteria then stay, and the list
  // is put in the present order once more.
  if (key >= 0) {
    int16_t& criteria = Int(Param::Plnr_sort_criteria);
    int16_t& direction = Int(Param::Plnr_sort_direction);
    // These references write straight into the settings. A second click on the same title turns
    // the direction round, 0 to 1 and back, while another column starts again at 0.
    if (key == criteria) {
      direction = direction == 0 ? 1 : 0;
    } else {
      direction = 0;
      criteria = key;
    }
  }
  Busy(true);
  ShowStatus(Text(5522));
  SortList();
  ShowStatus(Text(5523));
  FillGrid(1);
  ShowStatus(Text(5646));
  Busy(false);
}

void fmPlanner::chkPlnrDisplayClick() {
  // Stored at once instead of waiting for SavePlannerParameters. Without results there are no
  // marks to show or hide, so the chart is left alone.
  Int(Param::Plnr_display) = chkPlnrDisplay->isChecked() ? 1 : 0;
  if (PlannerResults().count > 0) Global::InvalidateChart();
}

void fmPlanner::SelectAllResults() {
  if (PlannerResults().count <= 0) return;
  const int col = grid_->Col();
  // NoUpdate moves the current cell to the first result without touching the selection; the next
  // call then sets it as far as the last result, leaving out the padding rows.
  fgPlanner->setCurrentCell(1, col, QItemSelectionModel::NoUpdate);
  grid_->SetSelection(PlannerResults().count, DeepSkyLayout() ? 5 : 4);
}

// ---- window events -----------------------------------------------------------------

bool fmPlanner::PreviewKey(QObject* watched, QKeyEvent* key) {
  // Escape does the same as the close button, whichever control has the focus, and returning true
  // keeps the key from that control.
  if (key->key() == Qt::Key_Escape) {
    cmdPlnrCloseClick();
    return true;
  }
  // Selects the results from any control in the window, not just from the grid.
  if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
    SelectAllResults();
    // The boxes still select their text; the grid has no select-all of its own.
    return watched == fgPlanner;
  }
  return false;
}

bool fmPlanner::KeyPreview::eventFilter(QObject* watched, QEvent* event) {
  // Returning false lets an event go on to its control. The type test also makes the cast below
  // valid, as only key events may be treated as QKeyEvent.
  if (event->type() != QEvent::KeyPress) return false;
  return window_->PreviewKey(watched, static_cast<QKeyEvent*>(event));
}

// Runs when the window is really closed, and WA_DeleteOnClose then deletes it. Whatever is read
// from the controls has to be stored here, as the destructor saves nothing.
void fmPlanner::closeEvent(QCloseEvent* event) {
  Global::ToolWindowUnloaded(Global::ToolWindow::Planner);
  SavePlannerParameters();
  // pos() and the constructor's move() both refer to the window with its frame, so the place does
  // not drift from one opening to the next. A negative value is stored as it is, and ClampedPlace
  // turns it into 0 at the next opening.
  Sng(Param::Planner_left) = static_cast<float>(pos().x()) * kTwipsPerPixel;
  Sng(Param::Planner_top) = static_cast<float>(pos().y()) * kTwipsPerPixel;
  if (statusOwner == this) {
    statusOwner = nullptr;
    SetStatusSink(nullptr);
  }
  KivraDialog::closeEvent(event);
  // Comes after the base class, so that the window closes whatever that handler decided; by now it
  // is unregistered and its sink is gone.
  event->accept();
}

}  // namespace Planner
