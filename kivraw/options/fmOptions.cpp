/*
 * Assembles the options dialog from eleven page objects and holds the rules that link controls,
 * also across pages. Each page builds its own controls and exposes them as members; ConnectRules
 * wires their signals to the methods here, which enable, fill or clear other controls. TabClick
 * decides which controls of the current page hold a tab stop, and focusNextPrevChild walks just
 * those. The constructor's order matters: pages first, then connections and tab order, then
 * FormLoad, whose TabClick reads page controls. Options::Dialog creates the window, then fills its
 * site list and tool tips.
 */
#include "options/fmOptions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "chart/ChartCompute.h"
#include "chart/Limits.h"
#include "chart/View.h"
#include "chart/fmObjfilter.h"
#include "chart/fmSyntheticSky.h"
#include "options/OptionsHost.h"
#include "options/OptionsPages.h"
#include "options/OptionsState.h"
#include "options/OptionsSubDialogs.h"
#include "options/SSTabOptions.h"
#include "options/SubDialogs.h"
#include "settings/SettingTables.h"
#include "settings/SiteDateUpdate.h"
#include "settings/StringTable.h"
#include "settings/WindowRegistry.h"

namespace {

constexpr int kTabCount = 11;
// Used both to place the telescope page and to hide its tab, so the two cannot drift apart.
constexpr int kTelescopeTab = 9;
constexpr int kOptionsHelpContext = 4;

}  // namespace

using Options::ChosenId;
using Options::TabStop;

fmOptions::fmOptions(QWidget* parent) : KivraDialog(parent, kOptionsHelpContext) {
  setObjectName("fmOptions");
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  SSTabOptions_ = new SSTabOptions(kTabCount, 5, this);
  layout->addWidget(SSTabOptions_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cmdOptionsOk_ = new QPushButton(QStringLiteral("OK"), this);
  cmdOptionsOk_->setObjectName(QStringLiteral("cmdOptionsOk"));
  cmdOptionsCancel_ = new QPushButton(Messages::Text(297), this);
  cmdOptionsCancel_->setObjectName(QStringLiteral("cmdOptionsCancel"));
  buttons->addWidget(cmdOptionsOk_);
  buttons->addWidget(cmdOptionsCancel_);
  layout->addLayout(buttons);
  BuildPages();
  ConnectRules();
  BuildTabOrder();
  NoAutoDefault();
  FormLoad();
  // With SetFixedSize the window follows the layout's size hint and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

fmOptions::~fmOptions() = default;

void fmOptions::BuildPages() {
  // The number passed here is the tab number that Pages(), the captions and the literals in
  // TabClick rely on. A page moved to another tab must be moved in all of them.
  const auto page = [this](int tab) { return SSTabOptions_->Page(tab); };
  stars_ = std::make_unique<Options::StarsPage>(page(0), this);
  deepSky_ = std::make_unique<Options::DeepSkyPage>(page(1), this);
  solsys_ = std::make_unique<Options::SolsysPage>(page(2), this);
  maps_ = std::make_unique<Options::MapsPage>(page(3), this);
  field_ = std::make_unique<Options::FieldPage>(page(4), this);
  date_ = std::make_unique<Options::DatePage>(page(5), this);
  location_ = std::make_unique<Options::LocationPage>(page(6), this);
  paths_ = std::make_unique<Options::PathsPage>(page(7), this);
  atlas_ = std::make_unique<Options::AtlasPage>(page(8), this);
  telescope_ = std::make_unique<Options::TelescopePage>(page(kTelescopeTab), this);
  misc_ = std::make_unique<Options::MiscPage>(page(10), this);
}

// The position in the array is the tab number, since TabClick and BuildTabOrder index it that way.
// The pointers are borrowed; the dialog keeps ownership.
std::array<const Options::OptionsPage*, 11> fmOptions::Pages() const {
  return {stars_.get(),    deepSky_.get(), solsys_.get(), maps_.get(),      field_.get(), date_.get(),
          location_.get(), paths_.get(),   atlas_.get(),  telescope_.get(), misc_.get()};
}

// ---- load step, tab order and tool tips ----------------------------------------

void fmOptions::FormLoad() {
  Options::State().startTab = -1;
  // Only the tab is hidden. The telescope page is still built, so connections and tab order can
  // use its controls without a null test.
  SSTabOptions_->SetTabVisible(kTelescopeTab, false);
  SSTabOptions_->SetTabVisible(8, true);
  setWindowTitle(Messages::Text(150));
  static constexpr int kTabCaptions[kTabCount] = {165, 166, 384, 455, 167, 349, 348, 169, 990, 340, 168};
  // Captions are indexed by tab number, so the order of this loop does not affect which text a tab
  // gets: tab 10 gets message 168 and tab 8 gets 990.
  for (int tab : {0, 1, 4, 10, 7, 9, 6, 5, 2, 3, 8}) SSTabOptions_->SetCaption(tab, Messages::Text(kTabCaptions[tab]));
  date_->cmbTimeIncrement->clear();
  for (int m = 768; m <= 775; ++m) date_->cmbTimeIncrement->addItem(Messages::Text(m));
  // The strip's current tab is what counts, not the argument. The dialog is still hidden here, so
  // this sets the tab stops without moving the focus.
  TabClick(0);
  for (int m = 854; m <= 856; ++m) field_->cmbConstellNameType->addItem(Messages::Text(m));
}

const std::vector<std::pair<const char*, int>>& fmOptions::TooltipTable() {
  // Built at the first call and kept, as it is a local static. Each entry pairs a control's object
  // name with a message number.
  static const std::vector<std::pair<const char*, int>> kTable = {
#include "options/ToolTipTable.inc"
  };
  return kTable;
}

void fmOptions::ApplyTooltips() {
  const bool on = Param::Int(Param::Display_tooltips_help) != 0;
  for (const auto& [name, message] : TooltipTable()) {
    // Controls are found by object name, and a name without a match is skipped silently. Renaming
    // a control therefore needs the same change in the table, or it loses its tip. With the
    // setting off, an empty text removes the tip.
    if (auto* w = findChild<QWidget*>(QLatin1String(name))) w->setToolTip(on ? Messages::Text(message) : QString());
  }
}

void fmOptions::BuildTabOrder() {
  // OK and Cancel first, then the tabs in the order of the dialog's layout,
  // each page's controls in the order it built them.
  std::vector<QWidget*> chain = {cmdOptionsOk_, cmdOptionsCancel_};
  const auto pages = Pages();
  // The sequence ends with tab 8 after tab 10, so this is not plain tab order, and the tab number
  // must be used to index the pages.
  for (int tab : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 8}) {
    for (const TabStop& s : pages[static_cast<size_t>(tab)]->TabStops()) chain.push_back(s.control);
  }
  // Qt links two widgets at a time, so a chain of a, b, c needs the calls (a, b) and then (b, c),
  // in that order.
  for (size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
  // Labels, frames and pictures never take the focus; neither does the strip.
  for (QLabel* l : findChildren<QLabel*>()) l->setFocusPolicy(Qt::NoFocus);
  for (QGroupBox* g : findChildren<QGroupBox*>()) g->setFocusPolicy(Qt::NoFocus);
}

// Works in two passes: it takes the tab stop from every control, then gives it back to those of
// the current page whose condition holds. MapTypeChosen and DateChosen call it too, because their
// choices change those conditions.
void fmOptions::TabClick(int /*previousTab*/) {
  // Clear every tab stop but OK's and Cancel's.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (w == cmdOptionsOk_ || w == cmdOptionsCancel_) continue;
    // Only the tab bit goes, so the mouse can still focus the control: StrongFocus, 11, becomes
    // 10.
    if (w->focusPolicy() & Qt::TabFocus) w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
  }
  const int tab = SSTabOptions_->Tab();
  const bool fixedDate = ChosenId(date_->optDate) == 1;
  const bool fieldMap = ChosenId(maps_->optMapType) == 0;
  const bool horizonMap = ChosenId(maps_->optMapType) == 1;
  QWidget* first = nullptr;
  for (const TabStop& s : Pages()[static_cast<size_t>(tab)]->TabStops()) {
    bool on = true;
    switch (s.when) {
      case TabStop::Always: break;
      // The cast is unchecked, so a page may use IfChosen only for a control derived from
      // QAbstractButton.
      case TabStop::IfChosen: on = static_cast<QAbstractButton*>(s.control)->isChecked(); break;
      case TabStop::FixedDate: on = fixedDate; break;
      case TabStop::FieldMap: on = fieldMap; break;
      case TabStop::HorizonMap: on = horizonMap; break;
    }
    if (!on) continue;
    // Qt's own policies: a combo box and a box take the wheel, the others the click.
    s.control->setFocusPolicy(qobject_cast<QComboBox*>(s.control) || qobject_cast<QLineEdit*>(s.control)
                                  ? Qt::StrongFocus
                                  : Qt::FocusPolicy(s.control->focusPolicy() | Qt::TabFocus));
    // A disabled control still gets its tab stop, ready for when it is enabled, but it cannot be
    // the one that receives the focus now.
    if (!first && s.control->isEnabled()) first = s.control;
  }
  if (tab == 4) {
    // lineEdit() is null for a list that is not editable, hence the test before removing the text
    // selection.
    for (QComboBox* c : {field_->cmbOptionsFieldDisplayBoundary, field_->cmbConstellNameType}) {
      if (c->lineEdit()) c->lineEdit()->deselect();
    }
  } else if (tab == 6 && location_->cmbPredefLoc->lineEdit()) {
    location_->cmbPredefLoc->lineEdit()->deselect();
  }
  // While the dialog is hidden, rules set off by filling the controls also end up here, and they
  // must not move the focus. Tab 8 gets its tab stops but no focus.
  if (!isVisible() || tab == 8) return;
  // On the Date and Location tabs the focus goes only to the chosen option.
  if (tab == 5 && ChosenId(date_->optDate) < 0) return;
  if (tab == 6 && ChosenId(location_->OptLonEastWest) < 0) return;
  if (first) first->setFocus(Qt::TabFocusReason);
}

// ---- control interplay ---------------------------------------------------------

void fmOptions::ConnectRules() {
  connect(SSTabOptions_, &SSTabOptions::Click, this, &fmOptions::TabClick);
  connect(cmdOptionsOk_, &QPushButton::clicked, this, &fmOptions::OkClick);
  connect(cmdOptionsCancel_, &QPushButton::clicked, this, &fmOptions::CancelClick);
  connect(field_->chkOptionsFFV, &QCheckBox::toggled, this, &fmOptions::FullFieldToggled);
  connect(field_->chkOptionsSquareField, &QCheckBox::toggled, this, &fmOptions::SquareFieldToggled);
  connect(field_->chkOptionsFieldDisplayBoundary, &QCheckBox::toggled, field_->cmbOptionsFieldDisplayBoundary,
          &QWidget::setEnabled);
  // The grid type can be chosen only while the grid itself is on; the choice stays checked while
  // the buttons are disabled.
  connect(field_->chkOptionsFieldGrid, &QCheckBox::toggled, this, [this](bool on) {
    field_->optGridTypeEqu->setEnabled(on);
    field_->optGridTypeAz->setEnabled(on);
  });
  // The two identification boxes are always opposite.
  connect(deepSky_->chkOptionsIdentifyDSOfirst, &QCheckBox::toggled, this,
          [this](bool on) { stars_->chkOptionsIdentifyStarFirst->setChecked(!on); });
  // The two handlers do not chase each other endlessly: setChecked on a box already in that state
  // emits no toggled signal, so the exchange stops after one round.
  connect(stars_->chkOptionsIdentifyStarFirst, &QCheckBox::toggled, this,
          [this](bool on) { deepSky_->chkOptionsIdentifyDSOfirst->setChecked(!on); });
  connect(deepSky_->chkAutoDSFilter, &QCheckBox::toggled, this, &fmOptions::AutoDeepSkyToggled);
  // An option's rule runs when it becomes the chosen one.
  connect(maps_->optMapType, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) MapTypeChosen(id);
  });
  // A change of option emits idToggled twice, once for the button let go and once for the new one.
  // The test on the flag runs the rule once, for the new one.
  connect(date_->optDate, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) DateChosen(id);
  });
  connect(location_->OptLatSouthNorth, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) HemisphereChosen(true, id);
  });
  connect(location_->OptLonEastWest, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) HemisphereChosen(false, id);
  });
  connect(location_->cmbPredefLoc, &QComboBox::currentIndexChanged, this, &fmOptions::SiteChosen);
  const std::pair<QLineEdit*, Options::SiteField> siteBoxes[] = {
      {location_->txtLatD, Options::SiteField::LatitudeDegrees},
      {location_->txtLatM, Options::SiteField::LatitudeMinutes},
      {location_->txtLatS, Options::SiteField::LatitudeSeconds},
      {location_->txtLonD, Options::SiteField::LongitudeDegrees},
      {location_->txtLonM, Options::SiteField::LongitudeMinutes},
      {location_->txtLonS, Options::SiteField::LongitudeSeconds},
      {location_->txtAltitude, Options::SiteField::Altitude},
      {location_->txtDeltaGMT, Options::SiteField::TimeZone}};
  for (const auto& [box, field] : siteBoxes) {
    // The copy is needed because a lambda cannot capture a structured binding before C++20.
    const Options::SiteField f = field;
    connect(box, &QLineEdit::textChanged, this, [this, f](const QString& text) { SiteBoxEdited(f, text); });
  }
  connect(maps_->txtMapHorizonAzimut, &QLineEdit::textChanged, this, [this] {
    // Editing the azimuth chooses option 4, the typed direction, but only once the flag is set.
    // Text put in by code while the flag is 0 leaves the chosen direction alone.
    if (azimuthBoxArmed_ != 0) maps_->optMapHorizon->button(4)->setChecked(true);
  });
  connect(maps_->cmdMapSetAzimut0, &QPushButton::clicked, this, [this] {
    // The flag must be set before the text, because setText emits textChanged at once and that
    // handler tests it.
    azimuthBoxArmed_ = -1;
    maps_->txtMapHorizonAzimut->setText(QStringLiteral("0"));
  });
  ConnectButtons();
}

void fmOptions::ConnectButtons() {
  connect(maps_->cmdMapSetRot0, &QPushButton::clicked, this,
          [this] { maps_->txtMapFieldRotation->setText(QStringLiteral("0")); });
  connect(stars_->cmdOptionsStarMagFilterClear, &QPushButton::clicked, stars_->txtOptionsStarMagFilter,
          &QLineEdit::clear);
  connect(deepSky_->cmdOptionsDeepSkyMagFilterClear, &QPushButton::clicked, deepSky_->txtOptionsDeepSkyMagFilter,
          &QLineEdit::clear);
  // The chart's own "now", in the form the boxes are typed in (universal or
  // the site's legal time).
  const auto now = [this] {
    // The clock is read at each click, and the option chosen at that moment decides between legal
    // time (id 1) and universal time.
    const SiteDate::Now n = SiteDate::ClockNow();
    return ChosenId(date_->optTime) == 1 ? n.legal : n.universal;
  };
  connect(date_->cmdCurrentDate, &QPushButton::clicked, this, [this, now] {
    const ChartDate d = now();
    date_->txtFixedDateDay->setText(QString::number(d.day));
    date_->txtFixedDateMonth->setText(QString::number(d.month));
    date_->txtFixedDateYear->setText(QString::number(d.year));
  });
  connect(date_->cmdCurrentTime, &QPushButton::clicked, this, [this, now] {
    const ChartDate d = now();
    date_->txtFixedDateHours->setText(QString::number(d.hour));
    date_->txtFixedDateMinutes->setText(QString::number(d.minute));
    // The cast cuts the fraction off instead of rounding, so 59.8 gives 59 and the box cannot show
    // 60.
    date_->txtFixedDateSeconds->setText(QString::number(static_cast<int>(d.seconds)));
  });
  connect(date_->cmdCurrentTimeZero, &QPushButton::clicked, this, [this] {
    for (QLineEdit* b : std::initializer_list<QLineEdit*>{date_->txtFixedDateHours, date_->txtFixedDateMinutes,
                                                          date_->txtFixedDateSeconds}) {
      b->setText(QStringLiteral("0"));
    }
  });
  // Sub-dialogs.
  connect(stars_->cmdOptionsStarMagAuto, &QPushButton::clicked, this,
          [this] { RunSubDialog([this] { Options::ShowStarMagnitudeTable(this); }); });
  connect(stars_->cmdOptionsStarAdvancedOptions, &QPushButton::clicked, this,
          [this] { RunSubDialog([this] { Options::ShowStarAdvanced(this); }); });
  connect(deepSky_->cmdOptionsDeepSkyMagAuto, &QPushButton::clicked, this,
          [this] { RunSubDialog([this] { Options::ShowDeepSkyMagnitudeTable(this); }); });
  connect(deepSky_->cmdOptionsDeepSkyAdvancedOptions, &QPushButton::clicked, this,
          [this] { RunSubDialog([this] { Options::ShowDeepSkyAdvanced(this); }); });
  connect(misc_->cmdOptionsMiscColors, &QPushButton::clicked, this,
          [this] { RunSubDialog([this] { Options::ShowColorSetup(this); }); });
  connect(misc_->cmdOptionsMiscFonts, &QPushButton::clicked, this,
          [this] { RunSubDialog([this] { Options::ShowMapFonts(this); }); });
  connect(stars_->cmdOptionsStarSynth, &QPushButton::clicked, this, [this] {
    RunSubDialog([this] {
      // Made at the first click and then reused. As a child of this dialog it is destroyed with
      // it.
      if (!syntheticSky_) syntheticSky_ = new fmSyntheticSky(this);
      syntheticSky_->exec();
    });
  });
  connect(deepSky_->cmdOptionsDeepSkyObjectFilter, &QPushButton::clicked, this, [this] {
    RunSubDialog([this] {
      ObjectFilter()->exec();
    });
  });
  // Paths: Enter walks the boxes, the buttons open the pickers.
  for (const Options::PathsPage::PathRow& row : paths_->paths) {
    // The lambdas below capture this pointer by value, so they do not depend on the loop's row
    // reference after the loop ends.
    QLineEdit* box = row.box;
    connect(box, &QLineEdit::returnPressed, this, [this, box] { PathEnter(box); });
    if (row.file) {
      connect(row.button, &QPushButton::clicked, this, [this, box] { PickFile(box); });
    } else {
      connect(row.button, &QPushButton::clicked, this, [this, box] { PickFolder(box); });
    }
  }
  // Enter in a single-value box moves to OK.
  for (QLineEdit* box : {stars_->txtOptionsStarMagFilter, deepSky_->txtOptionsDeepSkyMagFilter,
                         solsys_->txtSolsysTrajSteps, maps_->txtMapFieldRotation, field_->txtOptionsZoomFactor,
                         field_->txtOptionsTransFactor, telescope_->txtOptionsTelescopeIPSocket}) {
    connect(box, &QLineEdit::returnPressed, cmdOptionsOk_, [this] { cmdOptionsOk_->setFocus(Qt::OtherFocusReason); });
  }
  // Enter goes from the address to the socket box, and from there to OK through the loop above.
  connect(telescope_->txtOptionsTelescopeIPAddress, &QLineEdit::returnPressed, this,
          [this] { telescope_->txtOptionsTelescopeIPSocket->setFocus(Qt::OtherFocusReason); });
  // Boxes that select their text on the focus; the date boxes are checked when left.
  for (QLineEdit* box : findChildren<QLineEdit*>()) {
    // An editable list contains a line edit of its own, which findChildren returns too. The test
    // on the parent leaves it out, along with the four boxes named here.
    if (box == stars_->txtOptionsStarMagFilter || box == deepSky_->txtOptionsDeepSkyMagFilter ||
        box == telescope_->txtOptionsTelescopeIPAddress || box == telescope_->txtOptionsTelescopeIPSocket ||
        qobject_cast<QComboBox*>(box->parentWidget())) {
      continue;
    }
    SelectAllOnFocus(box);
  }
  for (Options::DateBox* box : {date_->txtFixedDateDay, date_->txtFixedDateMonth, date_->txtFixedDateYear,
                                date_->txtFixedDateHours, date_->txtFixedDateMinutes, date_->txtFixedDateSeconds}) {
    // Lets eventFilter see the focus leave a date box; without it CheckOnLeave would not be called
    // from there.
    box->installEventFilter(this);
  }
  // Needed for the FocusIn event that arms the azimuth rule before the user can type.
  maps_->txtMapHorizonAzimut->installEventFilter(this);
}

// Switching on frees the square field box and gives it the stored setting; switching off forces it
// to checked and locks it. A change of that box runs SquareFieldToggled in turn. With a stored
// Field_square of 0, switching on unchecks the square box, which then clears and disables the
// circle box.
void fmOptions::FullFieldToggled(bool on) {
  if (on) {
    field_->chkOptionsSquareField->setEnabled(true);
    field_->chkOptionsSquareField->setChecked(Param::Int(Param::Field_square) != 0);
  } else {
    field_->chkOptionsSquareField->setChecked(true);
    field_->chkOptionsSquareField->setEnabled(false);
  }
}

void fmOptions::SquareFieldToggled(bool on) {
  if (on) {
    // Only the stored value 1 checks the box. No uncheck is needed for other values, because the
    // branch below has already cleared it when the square field went off.
    if (Param::Int(Param::Field_circle) == 1) field_->chkOptionsDisplayCircle->setChecked(true);
    field_->chkOptionsDisplayCircle->setEnabled(true);
  } else {
    field_->chkOptionsDisplayCircle->setChecked(false);
    field_->chkOptionsDisplayCircle->setEnabled(false);
  }
}

void fmOptions::AutoDeepSkyToggled(bool on) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{deepSky_->lblOptionsDeepSkyMagFilter, deepSky_->txtOptionsDeepSkyMagFilter,
                                       deepSky_->cmdOptionsDeepSkyMagFilterClear}) {
    w->setEnabled(!on);
  }
  // Switching the automatic filter on shows the chart's own limit in the disabled box; switching
  // it off brings back the stored setting, not what was typed before.
  const float limit = on ? Global::ChartLimitingMagnitudes().DeepSkyLimit : Param::Sng(Param::Deepsky_mag_filter);
  // A limit of 1000 or more is shown as an empty box.
  deepSky_->txtOptionsDeepSkyMagFilter->setText(limit >= 1000 ? QString() : Options::LocaleNumber(limit));
}

// Index 0 is the field map, which uses rotation and symmetries; any other index uses the direction
// buttons and azimuth instead. The closing TabClick gives the tab stops to the group now in use.
// Its argument has no effect, as it works on the current tab.
void fmOptions::MapTypeChosen(int index) {
  const bool field = index == 0;
  for (QWidget* w :
       std::initializer_list<QWidget*>{maps_->lblMapFieldRotation, maps_->txtMapFieldRotation, maps_->cmdMapSetRot0,
                                       maps_->fraSymmetries, maps_->chkSymmetryH, maps_->chkSymmetryV}) {
    w->setEnabled(field);
  }
  for (QAbstractButton* b : maps_->optMapHorizon->buttons()) b->setEnabled(!field);
  for (QWidget* w :
       std::initializer_list<QWidget*>{maps_->txtMapHorizonAzimut, maps_->cmdMapSetAzimut0, maps_->lblGoto}) {
    w->setEnabled(!field);
  }
  TabClick(3);
}

// The two halves of the page exclude each other: index 1 opens the typed date and time, any other
// index the computer clock's options. The picture is hidden, not disabled, so it cannot be clicked
// when the date is not fixed.
void fmOptions::DateChosen(int index) {
  const bool fixed = index == 1;
  date_->fraPCDateTime->setEnabled(!fixed);
  for (QAbstractButton* b : date_->optDateLocalTUTime->buttons()) b->setEnabled(!fixed);
  date_->fraFixedDateTime->setEnabled(fixed);
  for (QLabel* l : date_->lblFixedDate) l->setEnabled(fixed);
  for (QWidget* w :
       std::initializer_list<QWidget*>{date_->txtFixedDateDay, date_->txtFixedDateMonth, date_->txtFixedDateYear,
                                       date_->txtFixedDateHours, date_->txtFixedDateMinutes, date_->txtFixedDateSeconds,
                                       date_->cmdCurrentDate, date_->cmdCurrentTime, date_->cmdCurrentTimeZero}) {
    w->setEnabled(fixed);
  }
  for (QAbstractButton* b : date_->optTime->buttons()) b->setEnabled(fixed);
  date_->imgDateTime->setVisible(fixed);
  TabClick(5);
}

void fmOptions::SiteChosen(int index) {
  const auto& sites = SiteDate::PredefinedSites();
  // Entry 0 of the list stands for no site, so entry 3 is sites[2]. Returning here for 0 leaves
  // the boxes as they are when another rule lets go of the site.
  if (index < 1 || index > static_cast<int>(sites.size())) return;
  const SiteDate::PredefinedSite& s = sites[static_cast<size_t>(index - 1)];
  // The flags are -1 for east and for north, but the button numbers run opposite ways: east is
  // button 0 and north is button 1.
  location_->OptLonEastWest->button(s.eastFlag == -1 ? 0 : 1)->setChecked(true);
  // Each setText may run SiteBoxEdited, which can set the list back to 0. Restoring the index at
  // the end then runs this method again, but the boxes already hold these texts and emit nothing,
  // so it stops there.
  location_->txtLonD->setText(QString::number(s.longitudeDegrees));
  location_->txtLonM->setText(QString::number(s.longitudeMinutes));
  location_->txtLonS->setText(Options::PointNumber(s.longitudeSeconds));
  location_->OptLatSouthNorth->button(s.northFlag == -1 ? 1 : 0)->setChecked(true);
  location_->txtLatD->setText(QString::number(s.latitudeDegrees));
  location_->txtLatM->setText(QString::number(s.latitudeMinutes));
  location_->txtLatS->setText(Options::PointNumber(s.latitudeSeconds));
  location_->txtAltitude->setText(QString::number(s.altitude));
  location_->txtDeltaGMT->setText(Options::PointNumber(s.timeZone));
  // Filling the boxes may have let go of the site; it stays chosen.
  location_->cmbPredefLoc->setCurrentIndex(index);
}

void fmOptions::SiteBoxEdited(Options::SiteField field, const QString& text) {
  const int k = location_->cmbPredefLoc->currentIndex();
  const auto& sites = SiteDate::PredefinedSites();
  if (k < 1 || k > static_cast<int>(sites.size())) return;
  // A value that no longer matches the chosen site sets the list to entry 0. SiteChosen ignores
  // that entry, so the user's typing is kept.
  if (Options::SiteBoxDiffers(field, text, sites[static_cast<size_t>(k - 1)]))
    location_->cmbPredefLoc->setCurrentIndex(0);
}

void fmOptions::HemisphereChosen(bool latitude, int index) {
  const int k = location_->cmbPredefLoc->currentIndex();
  const auto& sites = SiteDate::PredefinedSites();
  if (k < 1 || k > static_cast<int>(sites.size())) return;
  const SiteDate::PredefinedSite& s = sites[static_cast<size_t>(k - 1)];
  // Latitude: 1 north; longitude: 0 east.
  const bool siteSide = latitude ? s.northFlag == -1 : s.eastFlag != -1;
  // siteSide tells whether the site belongs to button 1. For an eastern site it is false, so
  // choosing button 1 (west) lets go of the site while button 0 keeps it; for a northern site it
  // is true, so button 0 (south) lets go.
  if ((index == 1) != siteSide) location_->cmbPredefLoc->setCurrentIndex(0);
}

// Looks for the box in row order, then focuses the next enabled one. Disabled boxes are passed
// over, and after the last one the focus goes to OK.
void fmOptions::PathEnter(QLineEdit* box) {
  bool after = false;
  for (const Options::PathsPage::PathRow& row : paths_->paths) {
    if (after && row.box->isEnabled()) {
      row.box->setFocus(Qt::OtherFocusReason);
      return;
    }
    if (row.box == box) after = true;
  }
  cmdOptionsOk_->setFocus(Qt::OtherFocusReason);
}

void fmOptions::PickFolder(QLineEdit* box) {
  const QString folder = Options::CurrentHost().PickFolder(box->text());
  // An empty result means no folder was picked, and the old path stays.
  if (!folder.isEmpty()) box->setText(folder);
}

void fmOptions::PickFile(QLineEdit* box) {
  // "*" and not "*.*": names without a dot must match too.
  const QStringList filters = {Messages::Text(5069) + QStringLiteral(" (*.dat)"),
                               Messages::Text(5068) + QStringLiteral(" (*)")};
  const QString file = Options::CurrentHost().PickFile(filters, box->text());
  if (file.isEmpty()) return;
  box->setText(file);
  box->setFocus(Qt::OtherFocusReason);
}

void fmOptions::RunSubDialog(const std::function<void()>& show) {
  // The sub-dialogs run modally inside this call, so the next step happens only after they have
  // closed.
  show();
  // Coming back from a modal sub-dialog activates the dialog again.
  WindowActivated(true);
}

// Made at first use and kept as a child of this dialog, so later calls return the same window.
fmObjfilter* fmOptions::ObjectFilter() {
  if (!objectFilter_) objectFilter_ = new fmObjfilter(this);
  return objectFilter_;
}

bool fmOptions::focusNextPrevChild(bool next) {
  // The Tab key visits exactly the controls that hold a tab stop, both
  // options of a pair included (Qt would pass over the option not chosen).
  QWidget* start = focusWidget();
  if (!start) return KivraDialog::focusNextPrevChild(next);
  QWidget* w = start;
  // The walk ends when it comes back to the starting control; the count of 2000 is a second stop
  // in case the chain does not lead back there.
  for (int guard = 0; guard < 2000; ++guard) {
    w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == start) break;
    QWidget* parent = w->parentWidget();
    if (parent && parent->focusProxy() == w) continue;  // the box inside an editable list
    // A control on a page that is not showing fails isVisibleTo, so the walk stays on the current
    // page plus OK and Cancel.
    if (w->window() != this || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(this) || !w->isEnabled()) {
      continue;
    }
    w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  // True also when no other stop was found: the key counts as handled and the focus stays where it
  // is, so Qt does not start its own search.
  return true;
}

bool fmOptions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    // A double click on a direction button chooses it and confirms the dialog in one go. id() is
    // -1 for a button outside that group, so other buttons fall through to the base class.
    if (auto* b = qobject_cast<QAbstractButton*>(watched); b && maps_->optMapHorizon->id(b) >= 0 && b->isEnabled()) {
      b->setChecked(true);
      OkClick();
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == solsys_->lblSolsysPlanetaryPosInfo) {
      ShowDateRange();
      return true;
    }
    if (watched == date_->imgDateTime) {
      PickDateTime();
      return true;
    }
  } else if (event->type() == QEvent::FocusIn && watched == maps_->txtMapHorizonAzimut) {
    azimuthBoxArmed_ = -1;
  } else if (event->type() == QEvent::FocusOut) {
    if (auto* box = qobject_cast<Options::DateBox*>(watched)) {
      // Only when the focus goes to another control of this dialog, and not
      // to Cancel, which drops every edit anyway.
      QWidget* next = QApplication::focusWidget();
      // Qt has already moved focusWidget() to the new control when FocusOut arrives. It is null
      // when the focus leaves the application, so switching to another program does not trigger
      // the check.
      if (next && next != box && next != cmdOptionsCancel_ && isAncestorOf(next)) box->CheckOnLeave();
    }
  }
  // Focus events are passed on, not consumed, since the boxes still need them for their own
  // handling.
  return KivraDialog::eventFilter(watched, event);
}

// ---- the module --------------------------------------------------------------------

namespace Options {

OptionsState& State() {
  static OptionsState state;
  return state;
}

namespace {
Host*& TheHost() {
  static Host* host = nullptr;
  return host;
}
}  // namespace

// Returns the host it replaces, so a caller can put that one back later. The pointer is not owned
// here, and the host must live as long as it is set.
Host* SetHost(Host* host) { return std::exchange(TheHost(), host); }

Host& CurrentHost() {
  // Stands in while no host is set, so callers get a valid reference and need no null test.
  static Host none;
  return TheHost() ? *TheHost() : none;
}

fmOptions& Dialog() {
  // Created once and kept for the run; a window of its own, centred on
  // the main window each time it is shown.
  QPointer<fmOptions>& dialog = WindowRegistry::Slot<fmOptions>();
  if (!dialog) {
    // Made when first wanted, not at start-up: it lists the sites the
    // start-up (or the last configuration load) read, with the tool tips as
    // the setting has them now.
    dialog = new fmOptions(nullptr);
    // The list and the tips are filled only when the window is created, so a later call to Dialog
    // does not refresh them.
    dialog->FillSiteList(SiteDate::PredefinedSiteListEntries());
    dialog->ApplyTooltips();
  }
  return *dialog;
}

}  // namespace Options
