// The options dialog's loading of the settings into its pages and their
// storing on OK, page by page: the binding tables first, then what a
// setting sets off beyond its value.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <utility>

#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "chart/DeepSkyFilter.h"
#include "chart/FieldHistory.h"
#include "chart/Limits.h"
#include "chart/Solsys.h"
#include "chart/View.h"
#include "chart/fmObjfilter.h"
#include "helvo/helvo_ephemeris.h"
#include "helvo/helvo_time.h"
#include "images/Picture.h"
#include "options/OptionsHost.h"
#include "options/OptionsPages.h"
#include "options/OptionsState.h"
#include "options/SSTabOptions.h"
#include "options/fmOptions.h"
#include "settings/CatalogChecks.h"
#include "settings/Constellations.h"
#include "settings/SettingTables.h"
#include "settings/SiteDateUpdate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/ToolWindows.h"
#include "settings/Util.h"

using Options::ChosenId;
using Options::ClearGroup;
using Options::Select;

// ---- activation and loading ------------------------------------------------------

void fmOptions::Prepare(int16_t startTab) {
  // Makes the next Activate load the settings again. Without it the dialog would reopen with the
  // edits of the previous, perhaps cancelled, opening.
  Options::State().loaded = 0;
  Options::State().startTab = startTab;
  if (QWidget* owner = Options::CurrentHost().Owner()) {
    // The size must be settled before the move, because the centring uses half of the dialog's own
    // width and height.
    adjustSize();
    move(owner->geometry().center() - rect().center());
  }
}

// Can run several times during one opening, but loads the controls only the first time. A later
// activation returns at the loaded test, so it does not overwrite what the user has typed.
void fmOptions::Activate() {
  Options::OptionsState& state = Options::State();
  // Stands before the loaded test, so a changed constellation list is picked up even in a dialog
  // that is already loaded. It must also be filled before LoadBoundaryList searches it for the
  // stored name.
  if (Global::ConstellationListChanged() == -1 || field_->cmbOptionsFieldDisplayBoundary->count() == 0) {
    field_->cmbOptionsFieldDisplayBoundary->clear();
    for (const QString& name : Global::ConstellationList()) field_->cmbOptionsFieldDisplayBoundary->addItem(name);
    Global::ConstellationListChanged() = 0;
  }
  azimuthBoxArmed_ = 0;
  if (state.loaded == -1) return;
  state.loaded = -1;
  LoadControls();
  // The reference for this opening: on OK the Store methods compare against it to find out what
  // really changed.
  snapshot_ = Options::TakeSnapshot();
  // A working copy of the colours. OkClick writes it back, so Cancel leaves the chart's own
  // colours as they were.
  state.workingColors = Tables::ChartColors();
  // No direction is preselected, so a direction found at OK was chosen during this opening.
  View::HorizonDirection() = -1;
  ClearGroup(maps_->optMapHorizon);
  if (state.startTab >= 0) {
    const int before = SSTabOptions_->Tab();
    SSTabOptions_->SetTab(state.startTab);
    // If the start tab was already showing, the tab number does not move, and TabClick is called
    // directly to set up the tab stops and the focus.
    if (SSTabOptions_->Tab() == before) TabClick(0);
  } else {
    TabClick(0);
  }
  // Cleared last, so that anything raised while the controls were being filled does not count as a
  // change by the user.
  state.redrawNeeded = 0;
  state.recomputeNeeded = 0;
  state.viewChanged = 0;
}

namespace {

int16_t BoxValue(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// A limit of 1000 or more means no limit and is shown as an empty box: 12.5 gives its number, 1000
// gives nothing.
QString MagnitudeText(float value) { return value >= 1000 ? QString() : Options::LocaleNumber(value); }

}  // namespace

void fmOptions::LoadControls() {
  LoadSkyPages();
  LoadPlacePages();
}

void fmOptions::LoadSkyPages() {
  using namespace Param;
  // Stars: the limit is the automatic one while that is on.
  stars_->Load();
  const bool automatic = Global::ChartLimitingMagnitudes().StarLimitAutomatic != 0;
  for (QWidget* w : std::initializer_list<QWidget*>{stars_->lblOptionsStarMagFilter, stars_->txtOptionsStarMagFilter,
                                                    stars_->cmdOptionsStarMagFilterClear}) {
    w->setEnabled(!automatic);
  }
  stars_->txtOptionsStarMagFilter->setText(automatic ? Options::LocaleNumber(Global::ChartLimitingMagnitudes().StarLimit)
                                                     : MagnitudeText(Sng(Star_mag_filter)));
  // Deep sky: the identification boxes are opposite.
  deepSky_->Load();
  deepSky_->chkAutoDSFilter->setEnabled(true);
  const bool manual = Int(Auto_DS_filter) != 1;
  for (QWidget* w :
       std::initializer_list<QWidget*>{deepSky_->lblOptionsDeepSkyMagFilter, deepSky_->txtOptionsDeepSkyMagFilter,
                                       deepSky_->cmdOptionsDeepSkyMagFilterClear}) {
    w->setEnabled(manual);
  }
  // Shows the limit currently in force on the chart, which is not read from the Deepsky_mag_filter
  // setting that OK writes.
  deepSky_->txtOptionsDeepSkyMagFilter->setText(MagnitudeText(Global::ChartLimitingMagnitudes().DeepSkyLimit));
  // The box asks the opposite of the setting: a stored 1, deep-sky objects first, leaves it
  // unticked.
  stars_->chkOptionsIdentifyStarFirst->setChecked(Int(Display_identify_DSO_first) != 1);
  // Solar system: the ecliptic only when its file was read.
  solsys_->chkSolsysEcliptic->setEnabled(Solsys::EclipticFileRead());
  solsys_->Load();
  maps_->Load();
  // Field: the square field follows the full field, the circle the square.
  Options::FieldPage& f = *field_;
  f.Load();
  // Without the full field the square field is forced on and locked. With it, the stored choice
  // counts: Field_square 0 leaves the square box unticked, and the circle box is then disabled and
  // its setting not loaded.
  if (f.chkOptionsFFV->isChecked()) {
    f.chkOptionsSquareField->setChecked(Int(Field_square) != 0);
  } else {
    f.chkOptionsSquareField->setChecked(true);
  }
  f.chkOptionsSquareField->setEnabled(f.chkOptionsFFV->isChecked());
  if (f.chkOptionsSquareField->isChecked()) f.chkOptionsDisplayCircle->setChecked(Int(Field_circle) != 0);
  f.chkOptionsDisplayCircle->setEnabled(f.chkOptionsSquareField->isChecked());
  f.txtOptionsZoomFactor->setText(Options::LocaleNumber(Sng(Zoom_factor)));
  f.txtOptionsTransFactor->setText(Options::LocaleNumber(Sng(Translation_factor)));
  // The display switches, stored only when they change (StoreField).
  for (const Switch& s : FieldSwitches()) s.box->setChecked(Int(s.setting) != 0);
  f.optGridTypeEqu->setEnabled(f.chkOptionsFieldGrid->isChecked());
  f.optGridTypeAz->setEnabled(f.chkOptionsFieldGrid->isChecked());
  // Any other stored value leaves both grid types unselected, and StoreField then keeps the
  // setting as it is.
  if (Int(Grid_type) == 0 || Int(Grid_type) == 1) {
    Select(f.gridType, Int(Grid_type));
  } else {
    ClearGroup(f.gridType);
  }
  f.cmbOptionsFieldDisplayBoundary->setEnabled(Int(Constellation_boundaries_displayed) == 1);
  const int16_t nameType = Int(Constellation_name_type);
  // A stored name type outside 0 to 2 shows the first entry instead of an empty box.
  f.cmbConstellNameType->setCurrentIndex(nameType >= 0 && nameType < 3 ? nameType : 0);
  LoadBoundaryList();
}

void fmOptions::LoadPlacePages() {
  using namespace Param;
  date_->Load();
  LoadFixedDate();
  // Location: the boxes first, then the site list, whose choice refills them.
  location_->Load();
  Options::LocationPage& l = *location_;
  l.txtLonD->setText(QString::number(Int(Longitude_d)));
  l.txtLonM->setText(QString::number(Int(Longitude_m)));
  l.txtLonS->setText(Options::PointNumber(Dbl(Longitude_s)));
  l.txtLatD->setText(QString::number(Int(Latitude_d)));
  l.txtLatM->setText(QString::number(Int(Latitude_m)));
  l.txtLatS->setText(Options::PointNumber(Dbl(Latitude_s)));
  l.txtAltitude->setText(QString::number(Int(Altitude)));
  l.txtDeltaGMT->setText(Options::PointNumber(Dbl(Delta_gmt)));
  if (l.cmbPredefLoc->count() > 0) {
    // A stored site beyond the list falls back to the first one: 7 with five entries becomes 0.
    const int site = Int(Predef_loc) >= 0 && Int(Predef_loc) < l.cmbPredefLoc->count() ? Int(Predef_loc) : 0;
    // A combo box signals only a real change of index. When the site is already the current one,
    // SiteChosen must be called by hand or the boxes would not be refilled.
    if (l.cmbPredefLoc->currentIndex() == site) {
      SiteChosen(site);
    } else {
      l.cmbPredefLoc->setCurrentIndex(site);
    }
  }
  paths_->Load();
  atlas_->Load();
  misc_->Load();
}

void fmOptions::LoadFixedDate() {
  using namespace Param;
  Options::FixedDate d;
  d.day = Int(Date_day);
  d.month = Int(Date_month);
  d.year = Int(Date_year);
  d.hours = Int(Date_hours);
  d.minutes = Int(Date_minutes);
  d.seconds = Int(Date_seconds);
  // The form of the boxes (universal or local time) is the Date page's
  // binding, loaded before.
  if (Int(Date_input_loc) != 0) d = Options::ShiftDate(d, SiteDate::Site().timeZone);
  const std::pair<Options::DateBox*, int16_t> boxes[] = {
      {date_->txtFixedDateDay, d.day},         {date_->txtFixedDateMonth, d.month},
      {date_->txtFixedDateYear, d.year},       {date_->txtFixedDateHours, d.hours},
      {date_->txtFixedDateMinutes, d.minutes}, {date_->txtFixedDateSeconds, d.seconds}};
  for (const auto& [box, value] : boxes) {
    box->setText(QString::number(value));
    // Read back from the box, so CheckOnLeave restores exactly what was shown, including the shift
    // to local time.
    box->loadedText = box->text();
  }
}

// Returns an empty name for a constellation number or name type out of range, so callers need no
// range check of their own. StoreField skips such empty names.
static QString BoundaryName(int16_t constellation, int16_t nameType) {
  if (constellation < 0 || constellation >= Global::kConstellationCount) return {};
  const auto i = static_cast<size_t>(constellation);
  switch (nameType) {
    case 0: return Global::ConstellationNames().latin[i];
    case 1: return Global::ConstellationNames().abbreviation[i];
    case 2: return Global::ConstellationNames().english[i];
    default: return {};
  }
}

void fmOptions::LoadBoundaryList() {
  const int16_t index = Param::Int(Param::Constellation_boundaries_name_index);
  // A negative index means that no constellation is stored, and the list then shows its first
  // entry.
  if (index < 0) {
    field_->cmbOptionsFieldDisplayBoundary->setCurrentIndex(0);
    return;
  }
  const int16_t type = Param::Int(Param::Constellation_name_type);
  if (type < 0 || type > 2) return;
  const QString name = BoundaryName(index, type);
  // The name is built in the stored name form, which must be the form the list was filled with. If
  // it is not found, the current entry stays.
  const int found = field_->cmbOptionsFieldDisplayBoundary->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found >= 0) field_->cmbOptionsFieldDisplayBoundary->setCurrentIndex(found);
}

void fmOptions::FillSiteList(const QStringList& entries) {
  // Clearing and filling the list moves its current index. With signals on, that would act like
  // the choice of a site and overwrite the location boxes.
  const QSignalBlocker quiet(location_->cmbPredefLoc);
  location_->cmbPredefLoc->clear();
  location_->cmbPredefLoc->addItems(entries);
}

void Options::DateBox::CheckOnLeave() {
  int16_t minimum = minimum_, maximum = maximum_, rangeMessage = rangeMessage_;
  // The allowed years depend on the loaded ephemeris, so they are read each time the box is left.
  // The other boxes use the fixed limits they were given.
  if (yearBox_) {
    minimum = Solsys::EphemerisRange().firstYear;
    maximum = Solsys::EphemerisRange().lastYear;
    rangeMessage = Param::Int(Param::Solsys_planetary_pos) == 0 ? 362 : 5821;
  }
  if (!Util::ValidateIntegerText(text(), emptyMessage_, notIntegerMessage_, rangeMessage, minimum, maximum)) {
    // The box shows again what it showed when the settings were loaded, in
    // its own form (local or universal time).
    setText(loadedText);
  }
}

// ---- confirmation ----------------------------------------------------------------

void fmOptions::OkClick() {
  // Hides the dialog before anything is stored. The controls still exist and are read while
  // hidden, so a refused entry cannot be corrected on the spot and each Store method has to settle
  // on a value itself.
  done(QDialog::Accepted);
  Options::OptionsState& state = Options::State();
  Options::Host& host = Options::CurrentHost();
  // Stars and Deep Sky, the object kinds.
  StoreStarsAndDeepSky();
  // Field.
  StoreField();
  // Atlas images and Misc, then the tool tips whatever changed.
  StoreAtlasAndMisc();
  ApplyTooltips();
  host.ApplyMainTooltips();
  // The working colours, Paths and Location, then the site.
  bool colorsChanged = false;
  // Only a real difference counts: a colour changed and then changed back leaves colorsChanged
  // false.
  if (state.workingColors != Tables::ChartColors()) {
    Tables::ChartColors() = state.workingColors;
    colorsChanged = true;
  }
  StorePaths();
  StoreLocation();
  // Must follow StoreLocation, whose values it turns into the site, and precede StoreDate, which
  // uses the site's time zone to convert local time.
  SiteDate::UpdateObservingSite();
  const ObservingSite& site = SiteDate::Site();
  // Compares the resulting site rather than the boxes, so retyping the same position in another
  // way asks for no recomputation.
  if (site.longitude != snapshot_.siteLongitude || site.latitude != snapshot_.siteLatitude ||
      site.altitude != snapshot_.siteAltitude || site.timeZone != snapshot_.siteTimeZone) {
    state.recomputeNeeded = -1;
  }
  // SolSys and the date, then the chart date and its sidereal time.
  StoreSolsys();
  StoreDate();
  // Maps with the view checks.
  StoreMaps();
  // A new catalogue folder, how the chart follows, and the topmost states.
  Options::FollowFlags flags;
  flags.horizonDirection = View::HorizonDirection();
  flags.viewChanged = state.viewChanged;
  flags.recomputeNeeded = state.recomputeNeeded;
  flags.redrawNeeded = state.redrawNeeded;
  flags.colorsChanged = colorsChanged;
  // Compares the settings before and after this confirmation. It works on the local flags, of
  // which only recomputeNeeded is copied back to the shared state.
  Options::FollowChart(snapshot_, Options::TakeSnapshot(), flags, chartCalls_);
  state.recomputeNeeded = flags.recomputeNeeded;
}

void fmOptions::CancelClick() {
  done(QDialog::Rejected);
  // Drops a filter confirmed in the object filter dialog, so a later OK does not take it over.
  Global::DeepSkyFilterConfirmed() = 0;
}

void fmOptions::StoreStarsAndDeepSky() {
  using namespace Param;
  Options::Host& host = Options::CurrentHost();
  stars_->Store();
  deepSky_->Store();
  host.SetMenuChecked("LabelStarsMenuItem", stars_->chkStarsLabelNames->isChecked());
  const auto before = Options::Value(snapshot_.ints, Star_database);
  if (Int(Star_database) != before && Int(Star_database) != 1) {
    // The check reads the paths as typed in this confirmation.
    StorePaths();
    // Starts as passed, so a database without a check of its own is accepted. Only a check that
    // returns 0 puts the choice back to 1: choosing 4 with a failed Tycho-2 check stores 1.
    int16_t passed = -1;
    switch (Int(Star_database)) {
      case 2: passed = Global::CheckGuideStarCatalog(); break;
      case 3: passed = Global::CheckUsnoCatalog(); break;
      case 4: passed = Global::CheckTycho2Catalog(); break;
      case 12: passed = Global::CheckUcac1Catalog(); break;
      case 15: passed = Global::CheckUcac2Catalog(); break;
      default: break;
    }
    if (passed == 0) Int(Star_database) = 1;
  }
  // The button shows the reverse of the setting: it is down when the stars are not coloured.
  host.SetMainButton("starsBw", Int(Colored_SAO_stars) != 1);
  // While the limit is automatic the box shows the computed value. Storing it would replace the
  // user's own limit, so the setting is left alone.
  if (Global::ChartLimitingMagnitudes().StarLimitAutomatic == 0) {
    const Options::LimitReading r = Options::ReadMagnitudeLimit(stars_->txtOptionsStarMagFilter->text(), -2, 20, 44);
    if (r.message != 0) System::ShowMessage(r.message, 0);
    if (r.message == 44) stars_->txtOptionsStarMagFilter->clear();
    // Stored whether or not a message was shown, because the reading supplies a usable value for a
    // refused text too.
    Sng(Star_mag_filter) = r.value;
  }
  host.SetMenuChecked("LabelDeepSkyMenuItem", deepSky_->chkDeepSkyLabelNames->isChecked());
  host.SetMainButton("deepSky", Int(Display_deepsky) != 0);
  if (Int(Auto_DS_filter) == 0) {
    const Options::LimitReading r =
        Options::ReadMagnitudeLimit(deepSky_->txtOptionsDeepSkyMagFilter->text(), -2, 30, 75);
    if (r.message != 0) System::ShowMessage(r.message, 0);
    if (r.message == 75) deepSky_->txtOptionsDeepSkyMagFilter->clear();
    Sng(Deepsky_mag_filter) = r.value;
  }
  // The filter boxes are looked at only if that dialog was confirmed. A difference asks for a
  // redraw, not for a recomputation.
  if (Global::DeepSkyFilterConfirmed() == -1 && Global::TakeOverDeepSkyKindFilter(ObjectFilter()->Boxes())) {
    Options::State().redrawNeeded = -1;
  }
  Global::DeepSkyFilterConfirmed() = 0;
}

// Binds each box to its setting and, where there is one, to its menu item and toolbar button. The
// order matters: StoreField handles entries 0 and 1 by index and the rest in a loop from 2. A
// nullptr means there is nothing to update.
std::array<fmOptions::Switch, 8> fmOptions::FieldSwitches() const {
  using namespace Param;
  const Options::FieldPage& f = *field_;
  return {
      {{f.chkOptionsFieldGrid, Grid_displayed, "GridMenuItem", "grid"},
       {f.chkOptionsFieldMeridian, Meridian_displayed, "MeridianMenuItem", "meridian"},
       {f.chkOptionsFieldConstell, Constellation_displayed, "ConstellMenuItem", "constellations"},
       {f.chkOptionsFieldConstellNames, Constellation_names_displayed, "ConstellNamesMenuItem", "constellationNames"},
       {f.chkOptionsFieldDisplayBoundary, Constellation_boundaries_displayed, nullptr, nullptr},
       {f.chkOptionsFieldDisplayFillBoundary, Constellation_fill_boundaries, nullptr, nullptr},
       {f.chkOptionsFieldMilkyWay, Milkyway_displayed, "MilkyWayMenuItem", "milkyway"},
       {f.chkOptionsFieldFillMilkyWay, Milkyway_filled, nullptr, nullptr}}};
}

void fmOptions::StoreField() {
  using namespace Param;
  Options::Host& host = Options::CurrentHost();
  Options::OptionsState& state = Options::State();
  const Options::FieldPage& f = *field_;
  const auto snap = [this](IntegerSetting s) { return Options::Value(snapshot_.ints, s); };
  f.Store();
  host.SetMainButton("horizon", Int(Display_horizon) != 0);
  // With the square field off the circle box is disabled, so its setting keeps the last value
  // instead of being cleared.
  if (f.chkOptionsSquareField->isChecked()) Int(Field_circle) = BoxValue(f.chkOptionsDisplayCircle);
  Int(Field_square) = BoxValue(f.chkOptionsSquareField);
  host.SetMainButton("stars", Int(Display_stars) != 0);
  for (const auto& [box, rule, setting] :
       {std::tuple{f.txtOptionsZoomFactor, Options::kZoomFactor, Zoom_factor},
        std::tuple{f.txtOptionsTransFactor, Options::kTranslationFactor, Translation_factor}}) {
    // One reading can yield several messages. They are all shown, and the resulting factor is
    // stored in either case.
    const Options::FactorReading r = Options::ReadFactor(box->text(), rule);
    for (int16_t m : r.messages) System::ShowMessage(m, 0);
    Sng(setting) = r.value;
  }
  // A display switch: stored, and its menu item and button follow, only when changed.
  const auto store = [&](const Switch& s) {
    if (BoxValue(s.box) == snap(s.setting)) return;
    Int(s.setting) = BoxValue(s.box);
    if (s.menuItem) host.SetMenuChecked(s.menuItem, s.box->isChecked());
    if (s.button) host.SetMainButton(s.button, s.box->isChecked());
  };
  const std::array<Switch, 8> switches = FieldSwitches();
  store(switches[0]);
  // Reads Grid_displayed, so it has to follow the storing of switch 0.
  host.SetMainButtonEnabled("gridType", Int(Grid_displayed) == 1);
  store(switches[1]);
  const bool equatorial = f.optGridTypeEqu->isChecked(), azimuthal = f.optGridTypeAz->isChecked();
  // With neither type selected both conditions fail and nothing is stored. Going from 0 to
  // azimuthal stores 1 and asks for a recomputation.
  if ((azimuthal && snap(Grid_type) != 1) || (equatorial && snap(Grid_type) != 0)) {
    state.recomputeNeeded = -1;
    Int(Grid_type) = equatorial ? 0 : 1;
    host.SetGridTypeEntries(Int(Grid_type));
  }
  // Switching the square field on or off makes the height equal to the width, so the chart has a
  // new view in both directions.
  if (Int(Field_square) != snap(Field_square)) {
    Int(Field_y_d) = Int(Field_x_d);
    Int(Field_y_m) = Int(Field_x_m);
    Int(Field_y_s) = Int(Field_x_s);
    state.viewChanged = -1;
    host.SquareFieldChanged(Int(Field_square) == 1);
  }
  for (size_t k = 2; k < switches.size(); ++k) store(switches[k]);
  // The boundary constellation is found by the names the list shows, in the
  // name form stored before this confirmation.
  Int(Constellation_boundaries_name_index) = -1;
  const QString boundary = f.cmbOptionsFieldDisplayBoundary->currentText();
  for (int16_t k = 0; k < Global::kConstellationCount; ++k) {
    const QString name = BoundaryName(k, Int(Constellation_name_type));
    if (!name.isEmpty() && name == boundary) {
      Int(Constellation_boundaries_name_index) = k;
      break;
    }
  }
  // Stored only after the search above. With the new name type already in place, an abbreviation
  // would be compared with the Latin names still in the list and nothing would match.
  const int nameType = f.cmbConstellNameType->currentIndex();
  if (nameType >= 0 && nameType != snap(Constellation_name_type)) {
    Int(Constellation_name_type) = static_cast<int16_t>(nameType);
    Global::BuildConstellationList();
  }
  const int field = f.cmbOptionsGlobalFieldValue->currentIndex();
  if (field >= 0) {
    QString text = f.cmbOptionsGlobalFieldValue->itemText(field);
    text.chop(1);
    Sng(Global_field_value) = static_cast<float>(text.toDouble() * 3.14159265359 / 180);
  }
}

void fmOptions::StoreAtlasAndMisc() {
  using namespace Param;
  Options::Host& host = Options::CurrentHost();
  atlas_->Store();
  // An open atlas window is closed before the image format is switched, and both happen only when
  // the format really changed.
  if (Int(Tavlo_format) != Options::Value(snapshot_.ints, Tavlo_format)) {
    if (QWidget* atlas = Global::LoadedToolWindow(Global::ToolWindow::TavloPicture)) atlas->close();
    Picture::SetAtlasImageFormat();
  }
  misc_->Store();
  if (Int(Mouse_wheel) != Options::Value(snapshot_.ints, Mouse_wheel)) host.SetWheelForwarding(Int(Mouse_wheel) != 0);
}

void fmOptions::StorePaths() { paths_->Store(); }

void fmOptions::StoreLocation() {
  using namespace Param;
  const Options::LocationPage& l = *location_;
  l.Store();
  // Degrees and minutes whose number does not fit 16 bits keep their value.
  const auto whole = [](QLineEdit* box, IntegerSetting s) {
    if (const auto v = Options::WholeNumber16(Options::LeadingNumber(box->text()))) Int(s) = *v;
  };
  whole(l.txtLonD, Longitude_d);
  whole(l.txtLonM, Longitude_m);
  // Seconds are stored without a 16-bit check because they are kept as floating-point numbers.
  Dbl(Longitude_s) = Options::LeadingNumber(l.txtLonS->text());
  whole(l.txtLatD, Latitude_d);
  whole(l.txtLatM, Latitude_m);
  Dbl(Latitude_s) = Options::LeadingNumber(l.txtLatS->text());
  // Numbers from 32000 up are ignored although they would still fit 16 bits: 32100 leaves the old
  // altitude in place, without a message.
  if (const auto altitude = Options::WholeNumber16(Options::LeadingNumber(l.txtAltitude->text()));
      altitude && *altitude < 32000) {
    Int(Altitude) = *altitude;
  }
  const std::optional<double> zone = Options::ReadTimeZone(l.txtDeltaGMT->text());
  // An unreadable zone brings up a message and keeps the old Delta_gmt, while the rest of the
  // location is stored all the same.
  if (zone) {
    Dbl(Delta_gmt) = *zone;
  } else {
    System::ShowMessage(5190, 0);
  }
  // An empty list has the current index -1, which is stored as 0.
  Int(Predef_loc) = static_cast<int16_t>(std::max(0, l.cmbPredefLoc->currentIndex()));
}

void fmOptions::StoreSolsys() {
  using namespace Param;
  Options::Host& host = Options::CurrentHost();
  solsys_->Store();
  host.SetMainButton("solsys", Int(Solsys_display) == 1);
  host.SetSolarSystemShown(Int(Solsys_display) == 1);
  host.SetMenuChecked("EclipticMenuItem", Int(Solsys_ecliptic) == 1);
  host.SetMainButton("ecliptic", Int(Solsys_ecliptic) == 1);
  host.SetMainButton("ac", Int(Solsys_ac) == 1);
  host.SetMainButton("solsyspaths", Int(Solsys_paths) == 1);
  host.SetMenuChecked("LabelSolarSystemMenuItem", Int(Solsys_label_names) == 1);
  Solsys::LoadEphemerisRange();
}

void fmOptions::StoreDate() {
  using namespace Param;
  date_->Store();
  // When the chart follows the computer's clock, the date boxes are neither checked nor stored, so
  // a bad entry there causes no message.
  if (Int(Date_PC_time) == 0) ValidateFixedDate();
  SiteDate::UpdateChartDate();
  // The sidereal time sums up the date, the time and the longitude, so one comparison covers a
  // change to any of them.
  if (SiteDate::LocalSiderealTime() != snapshot_.siderealTime) Options::State().recomputeNeeded = -1;
}

void fmOptions::ValidateFixedDate() {
  using namespace Param;
  const Options::FixedDateTexts texts{date_->txtFixedDateDay->text(),     date_->txtFixedDateMonth->text(),
                                      date_->txtFixedDateYear->text(),    date_->txtFixedDateHours->text(),
                                      date_->txtFixedDateMinutes->text(), date_->txtFixedDateSeconds->text()};
  Options::FixedDate d;
  // All six boxes pass before any is stored, so a refused box never leaves
  // half a date behind.
  if (!Options::CheckFixedDate(texts, Solsys::EphemerisRange().firstYear, Solsys::EphemerisRange().lastYear,
                               Int(Solsys_planetary_pos) == 0 ? 362 : 5821, d)) {
    return;
  }
  // The reverse of the shift in LoadFixedDate, so an unedited local date goes back to the same
  // universal date.
  if (Int(Date_input_loc) == 1) d = Options::ShiftDate(d, -SiteDate::Site().timeZone);
  Int(Date_day) = d.day;
  Int(Date_month) = d.month;
  Int(Date_year) = d.year;
  Int(Date_hours) = d.hours;
  Int(Date_minutes) = d.minutes;
  Int(Date_seconds) = d.seconds;
}

void fmOptions::StoreMaps() {
  using namespace Param;
  Options::Host& host = Options::CurrentHost();
  Options::OptionsState& state = Options::State();
  maps_->Store();
  // Symmetry and rotation apply only to map type 1, so the toolbar controls for them are enabled
  // just for that type.
  if (Int(Map_field) == 1) {
    host.SetSecondaryButtonEnabled("hSym", true);
    host.SetSecondaryButtonEnabled("vSym", true);
    host.SetRotationBox(true, Options::LocaleNumber(Sng(Map_field_rotation)));
  } else {
    host.SetSecondaryButtonEnabled("hSym", false);
    host.SetSecondaryButtonEnabled("vSym", false);
    host.SetRotationBox(false, QString());
  }
  View::HorizonDirection() = static_cast<int16_t>(ChosenId(maps_->optMapHorizon));
  host.SetSecondaryButton("hSym", Int(Map_symmetry_H) == 1);
  host.SetSecondaryButton("vSym", Int(Map_symmetry_V) == 1);
  const auto snap = [this](IntegerSetting s) { return Options::Value(snapshot_.ints, s); };
  // The rotation counts only for map type 1 and the azimuth only for type 0. A new rotation typed
  // while type 0 is chosen is stored but causes no recomputation.
  const bool checks[] = {
      Int(Map_field) != snap(Map_field),
      Int(Map_field) == 1 && Sng(Map_field_rotation) != Options::Value(snapshot_.singles, Map_field_rotation),
      Int(Map_field) == 0 && Int(Map_horizon_azimut) != snap(Map_horizon_azimut),
      Int(Map_symmetry_H) != snap(Map_symmetry_H), Int(Map_symmetry_V) != snap(Map_symmetry_V)};
  for (bool changed : checks) {
    if (!changed) continue;
    state.viewChanged = -1;
    state.recomputeNeeded = -1;
    Global::ResetFieldHistory();
  }
  const int refresh = maps_->cmbRefresh->currentIndex();
  // The list position is the index into the table of minutes, so both must keep the same order.
  // The setting is in seconds: 5 minutes gives 300. A 16-bit value holds at most 546 minutes.
  if (refresh >= 0) Int(Refresh_value) = static_cast<int16_t>(60 * Options::kRefreshMinutes[refresh]);
  const int labels = maps_->cmbMaxObjectLabels->currentIndex();
  // The list entries and kMaxLabels must be in the same order, as the position alone picks the
  // value.
  if (labels >= 0) Int(Max_labels_value) = static_cast<int16_t>(Options::kMaxLabels[labels]);
}

// ---- the date picker and the date range ----------------------------------------

void fmOptions::PickDateTime() {
  using namespace Param;
  Options::PickedDateTime value;
  // A box that holds no 16-bit whole number hands the picker its stored setting.
  const auto read = [](QLineEdit* box, IntegerSetting s) -> int16_t {
    bool ok = false;
    const int v = box->text().toInt(&ok);
    // A box with 40000 is a whole number but does not fit 16 bits, so the stored setting is used
    // instead. The picker therefore starts from a usable date even with half-typed boxes.
    return ok && Util::IsIntegerText(box->text()) && v >= -32768 && v <= 32767 ? static_cast<int16_t>(v) : Int(s);
  };
  value.day = read(date_->txtFixedDateDay, Date_day);
  value.month = read(date_->txtFixedDateMonth, Date_month);
  value.year = read(date_->txtFixedDateYear, Date_year);
  value.hour = read(date_->txtFixedDateHours, Date_hours);
  value.minute = read(date_->txtFixedDateMinutes, Date_minutes);
  value.seconds = read(date_->txtFixedDateSeconds, Date_seconds);
  value.siteLegalTime = Options::ChosenId(date_->optTime) == 1;
  // A cancelled picker leaves the boxes as they were. A picked date goes only into the boxes and
  // reaches the settings on OK, through ValidateFixedDate.
  if (!Options::CurrentHost().PickDateTime(value)) return;
  date_->txtFixedDateDay->setText(QString::number(value.day));
  date_->txtFixedDateMonth->setText(QString::number(value.month));
  date_->txtFixedDateYear->setText(QString::number(value.year));
  date_->txtFixedDateHours->setText(QString::number(value.hour));
  date_->txtFixedDateMinutes->setText(QString::number(value.minute));
  date_->txtFixedDateSeconds->setText(QString::number(std::lround(value.seconds)));
}

void fmOptions::ShowDateRange() {
  // The fixed range for choice 0. The Julian dates are 4 December 1986 and 20 January 2010, so
  // 1987 and 2009 are the first and last years fully covered.
  int firstYear = 1987, lastYear = 2009;
  double firstJd = 2446768.5, lastJd = 2455216.5;
  // Follows the button chosen on the page, not the stored setting, so the range can be looked up
  // before OK.
  if (ChosenId(solsys_->optSolsysPlanetaryPos) != 0) {
    const QByteArray path = QFile::encodeName(Param::Txt(Param::Catalog_path) + QStringLiteral("/helvo.b98"));
    int16_t message = 0;
    // A nonzero result means the limits could not be read. A message is shown and no range, since
    // the values above belong to the other choice.
    if (GetSLP98Boundaries(path.constData(), &firstJd, &lastJd, &message) != 0) {
      System::ShowMessage(5823, -1);
      return;
    }
    ChartDate d{};
    JulianDay2Date(firstJd, 1, &d);
    // The file may begin and end in the middle of a year, so the years at both ends are left out:
    // data starting in March 1900 gives 1901.
    firstYear = d.year + 1;
    JulianDay2Date(lastJd, 1, &d);
    lastYear = d.year - 1;
  }
  System::MessageBox box;
  box.title = Messages::Text(5827);
  box.icon = System::Icon::Information;
  box.text = Options::DateRangeText(firstYear, lastYear, firstJd, lastJd);
  System::Show(box);
}
