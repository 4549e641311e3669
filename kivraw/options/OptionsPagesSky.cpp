// The pages of the sky: stars, deep sky, solar system, maps and field.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "options/OptionsLogic.h"
#include "options/OptionsPages.h"

namespace Options {

using namespace Param;
using B = Binding;

// Builds the controls of five tabs: stars, deep sky, solar system, maps and field. Each
// constructor makes its controls in Tab order, since the page helpers record a stop as they make a
// control, then arranges them in grids whose order may differ. It ends by giving Bind the table
// that Load and Store walk. An option group and its list of codes are matched by position, and a
// list stores the index of its entry, so the order of options and entries is part of what the
// settings mean. Controls without a row in the table are left to the dialog.
StarsPage::StarsPage(QWidget* page, QObject* filter) : OptionsPage(page, filter) {
  auto* grid = new QGridLayout(page);
  QGroupBox* display = Frame(page, "frmOptionsStarsDisplay", 170);
  auto* d = new QGridLayout(display);
  chkOptionsDisplayStars = Check(display, "chkOptionsDisplayStars", 173);
  chkStarsLabelNames = Check(display, "chkStarsLabelNames", 982);
  chkOptionsColoredSAOstars = Check(display, "chkOptionsColoredSAOstars", 174);
  chkOptionsStarDatabaseName = Check(display, "chkOptionsStarDatabaseName", 171);
  // Labels take no Tab key, so the stop after the database name box is the magnitude box, followed
  // by its three buttons.
  lblOptionsStarMagFilter = Label(display, "lblOptionsStarMagFilter", 175);
  txtOptionsStarMagFilter = Box(display, "txtOptionsStarMagFilter");
  cmdOptionsStarMagFilterClear = Button(display, "cmdOptionsStarMagFilterClear", 176);
  cmdOptionsStarMagAuto = Button(display, "cmdOptionsStarMagAuto", 453);
  cmdOptionsStarSynth = Button(display, "cmdOptionsStarSynth", 968);
  d->addWidget(chkOptionsDisplayStars, 0, 0, 1, 2);
  d->addWidget(chkStarsLabelNames, 0, 2, 1, 2);
  d->addWidget(chkOptionsColoredSAOstars, 1, 0, 1, 2);
  d->addWidget(chkOptionsStarDatabaseName, 1, 2, 1, 2);
  d->addWidget(lblOptionsStarMagFilter, 2, 0);
  d->addWidget(txtOptionsStarMagFilter, 2, 1);
  d->addWidget(cmdOptionsStarMagFilterClear, 2, 2);
  d->addWidget(cmdOptionsStarMagAuto, 3, 1);
  d->addWidget(cmdOptionsStarSynth, 3, 2);
  QGroupBox* databases = Frame(page, "frmOptionsStarsDatabase", 172);
  auto* b = new QGridLayout(databases);
  QRadioButton* sao = Option(databases, "opOptionsStarsDatabasesSAO", 0, "SAO");
  QRadioButton* gsc = Option(databases, "opOptionsStarsDatabasesGSC", 0, "Guide Star");
  QRadioButton* usno = Option(databases, "opOptionsStarsDatabasesUSNO", 0, "USNO");
  QRadioButton* tycho = Option(databases, "opOptionsStarsDatabasesTycho2", 0, "Tycho-2");
  QRadioButton* ucac1 = Option(databases, "opOptionsStarsDatabasesUcac1", 0, "UCAC1");
  QRadioButton* ucac2 = Option(databases, "opOptionsStarsDatabasesUcac2", 0, "UCAC2");
  // Position decides the stored code: SAO 1, Guide Star 2, USNO 3, Tycho-2 4, UCAC1 12, UCAC2 15.
  // A stored 7 matches none and shows option 5, UCAC2, while storing with no option chosen writes
  // 3, USNO. A new database needs its option and its code at the same position in both lists.
  starDatabases = Group({sao, gsc, usno, tycho, ucac1, ucac2});
  // The grid is filled column by column, three databases each, so it reads downwards in the same
  // order as the group.
  b->addWidget(sao, 0, 0);
  b->addWidget(gsc, 1, 0);
  b->addWidget(usno, 2, 0);
  b->addWidget(tycho, 0, 1);
  b->addWidget(ucac1, 1, 1);
  b->addWidget(ucac2, 2, 1);
  // Made after the group, so the Tab key leaves the chosen database for this button.
  cmdOptionsStarAdvancedOptions = Button(databases, "cmdOptionsStarAdvancedOptions", 703);
  b->addWidget(cmdOptionsStarAdvancedOptions, 3, 0, 1, 2);
  // The box is a tab stop like the others but has no row in this page's table, so this page's Load
  // and Store pass it by.
  chkOptionsIdentifyStarFirst = Check(page, "chkOptionsIdentifyStarFirst", 177);
  grid->addWidget(display, 0, 0);
  grid->addWidget(databases, 1, 0);
  grid->addWidget(chkOptionsIdentifyStarFirst, 2, 0);
  // Row 3 is empty and takes the spare height, which keeps the frames at the top of the tab.
  grid->setRowStretch(3, 1);
  // The identification order is bound on the Deep Sky page, whose box the
  // setting names; this page's box is always its opposite.
  Bind({B::Set(chkOptionsDisplayStars, Display_stars), B::Set(chkOptionsColoredSAOstars, Colored_SAO_stars),
        B::Set(chkOptionsStarDatabaseName, Star_database_name), B::One(chkStarsLabelNames, Stars_label_names),
        B::Choice(starDatabases, Star_database, {1, 2, 3, 4, 12, 15}, 5, 3)});
}

// The page mirrors the stars page: a display frame, a database group with its advanced button, and
// the boxes below. The Tab key follows the creation order, so the automatic filter box comes after
// the magnitude buttons.
DeepSkyPage::DeepSkyPage(QWidget* page, QObject* filter) : OptionsPage(page, filter) {
  auto* grid = new QGridLayout(page);
  QGroupBox* display = Frame(page, "frmOptionsDeepSkyDisplay", 170);
  auto* d = new QGridLayout(display);
  chkOptionsDisplayDeepSky = Check(display, "chkOptionsDisplayDeepSky", 179);
  chkDeepSkyLabelNames = Check(display, "chkDeepSkyLabelNames", 982);
  chkOptionsDsoDatabaseName = Check(display, "chkOptionsDsoDatabaseName", 171);
  cmdOptionsDeepSkyObjectFilter = Button(display, "cmdOptionsDeepSkyObjectFilter", 261);
  lblOptionsDeepSkyMagFilter = Label(display, "lblOptionsDeepSkyMagFilter", 175);
  txtOptionsDeepSkyMagFilter = Box(display, "txtOptionsDeepSkyMagFilter");
  cmdOptionsDeepSkyMagFilterClear = Button(display, "cmdOptionsDeepSkyMagFilterClear", 176);
  cmdOptionsDeepSkyMagAuto = Button(display, "cmdOptionsDeepSkyMagAuto", 453);
  chkAutoDSFilter = Check(display, "chkAutoDSFilter", 259);
  d->addWidget(chkOptionsDisplayDeepSky, 0, 0, 1, 2);
  d->addWidget(chkDeepSkyLabelNames, 0, 2, 1, 2);
  d->addWidget(chkOptionsDsoDatabaseName, 1, 0, 1, 2);
  d->addWidget(cmdOptionsDeepSkyObjectFilter, 1, 2);
  d->addWidget(lblOptionsDeepSkyMagFilter, 2, 0);
  d->addWidget(txtOptionsDeepSkyMagFilter, 2, 1);
  d->addWidget(cmdOptionsDeepSkyMagFilterClear, 2, 2);
  d->addWidget(cmdOptionsDeepSkyMagAuto, 3, 1);
  d->addWidget(chkAutoDSFilter, 3, 2);
  QGroupBox* databases = Frame(page, "frmOptionsDeepSkyDatabases", 172);
  auto* b = new QVBoxLayout(databases);
  QRadioButton* tavlo = Option(databases, "opOptionsDSDatabaseTavlo", 0, "Tavlo Atlas");
  QRadioButton* rngc = Option(databases, "opOptionsDSDatabaseRngcic", 0, "Revised NGC/IC");
  QRadioButton* deep = Option(databases, "opOptionsDSDatabaseDeepSky", 181);
  // The codes are 5, 11 and 6 in the order of the options. Both fallbacks lead to the third
  // option: an unknown value such as 1 shows it, and storing without a choice writes its code 6.
  deepSkyDatabases = Group({tavlo, rngc, deep});
  b->addWidget(tavlo);
  b->addWidget(rngc);
  b->addWidget(deep);
  cmdOptionsDeepSkyAdvancedOptions = Button(databases, "cmdOptionsDeepSkyAdvancedOptions", 703);
  b->addWidget(cmdOptionsDeepSkyAdvancedOptions);
  // This box carries the identification order for both pages. It is ticked only by the value 1, so
  // a stored 2 shows unticked and is stored back as 0.
  chkOptionsIdentifyDSOfirst = Check(page, "chkOptionsIdentifyDSOfirst", 180);
  chkOptionsExtendedObjects = Check(page, "chkOptionsExtendedObjects", 5850);
  grid->addWidget(display, 0, 0);
  grid->addWidget(databases, 1, 0);
  grid->addWidget(chkOptionsIdentifyDSOfirst, 2, 0);
  grid->addWidget(chkOptionsExtendedObjects, 3, 0);
  grid->setRowStretch(4, 1);
  // Two rules for check boxes meet in this table: a stored -1 ticks a box bound with Set but
  // leaves one bound with One unticked. Changing a row's rule changes how existing settings are
  // shown.
  Bind({B::Set(chkOptionsDisplayDeepSky, Display_deepsky), B::Set(chkOptionsDsoDatabaseName, Dso_database_name),
        B::Set(chkAutoDSFilter, Auto_DS_filter), B::One(chkOptionsIdentifyDSOfirst, Display_identify_DSO_first),
        B::Set(chkOptionsExtendedObjects, Deepsky_extobj), B::One(chkDeepSkyLabelNames, Deepsky_label_names),
        B::Choice(deepSkyDatabases, Deepsky_database, {5, 11, 6}, 2, 6)});
}

// The Tab order is not the visual order here: from the display frame it goes to the equatorial
// coordinates at the bottom left, then to the planetary theory, up to the trajectories, and last
// to the equinox and the check box below.
SolsysPage::SolsysPage(QWidget* page, QObject* filter) : OptionsPage(page, filter) {
  auto* grid = new QGridLayout(page);
  QGroupBox* display = Frame(page, "fraSolsysDisplay", 409);
  auto* d = new QVBoxLayout(display);
  chkSolsysDisplay = Check(display, "chkSolsysDisplay", 383);
  chkACDisplay = Check(display, "chkACDisplay", 571);
  chkSolsysEcliptic = Check(display, "chkSolsysEcliptic", 403);
  chkSolsysLabelNames = Check(display, "chkSolsysLabelNames", 682);
  chkSolsysPlanetImages = Check(display, "chkSolsysPlanetImages", 5252);
  chkCometTail = Check(display, "chkCometTail", 5724);
  // The boxes are listed as they were made, so the column reads from top to bottom in Tab order.
  for (QWidget* w : std::initializer_list<QWidget*>{chkSolsysDisplay, chkACDisplay, chkSolsysEcliptic,
                                                    chkSolsysLabelNames, chkSolsysPlanetImages, chkCometTail}) {
    d->addWidget(w);
  }
  // The Tab key takes the coordinates and the theory before the trajectories.
  QGroupBox* equatorial = Frame(page, "fraSolsysEquaCoord", 410);
  auto* e = new QVBoxLayout(equatorial);
  QRadioButton* topo = Option(equatorial, "optSolsysEquaCoordGeoTopo(0)", 407);
  QRadioButton* geo = Option(equatorial, "optSolsysEquaCoordGeoTopo(1)", 408);
  // Topocentric is option 0 and stores 1, geocentric is option 1 and stores 0. A stored value that
  // is neither shows geocentric.
  optSolsysEquaCoordGeoTopo = Group({topo, geo});
  e->addWidget(topo);
  e->addWidget(geo);
  QGroupBox* planetary = Frame(page, "fraSolsysPlanetaryPos", 5820);
  auto* p = new QHBoxLayout(planetary);
  QRadioButton* bdl = Option(planetary, "optSolsysPlanetaryPos(0)", 0, "BDL82");
  QRadioButton* slp = Option(planetary, "optSolsysPlanetaryPos(1)", 0, "SLP98");
  // Here the codes equal the positions, but the two fallbacks differ: an unknown value shows
  // option 0, BDL82, while storing with no option chosen writes 1, SLP98.
  optSolsysPlanetaryPos = Group({bdl, slp});
  lblSolsysPlanetaryPosInfo = Label(planetary, "lblSolsysPlanetaryPosInfo", 0, "?");
  // A QLabel has no frame of its own; the box gives the question mark an outline.
  lblSolsysPlanetaryPosInfo->setFrameShape(QFrame::Box);
  lblSolsysPlanetaryPosInfo->setAlignment(Qt::AlignCenter);
  lblSolsysPlanetaryPosInfo->setFixedWidth(20);
  // A label sends no signal when clicked, so the filter must see its mouse events.
  lblSolsysPlanetaryPosInfo->installEventFilter(filter_);
  p->addWidget(bdl);
  p->addWidget(slp);
  p->addWidget(lblSolsysPlanetaryPosInfo);
  QGroupBox* trajectories = Frame(page, "fraSolsysTrajectories", 5022);
  auto* t = new QGridLayout(trajectories);
  chkSolsysPaths = Check(trajectories, "chkSolsysPaths", 934);
  chkSolsysLabelDates = Check(trajectories, "chkSolsysLabelDates", 683);
  // The binding accepts whole numbers from 0 to 100: 100 is stored, 101 is refused with message
  // 5027 and leaves the setting as it was. An empty box gives 5025 and text that is no number
  // 5026.
  txtSolsysTrajSteps = Box(trajectories, "txtSolsysTrajSteps", 0);
  txtSolsysTrajSteps->setFixedWidth(40);
  t->addWidget(chkSolsysPaths, 0, 0, 1, 3);
  t->addWidget(chkSolsysLabelDates, 1, 0, 1, 3);
  // The two labels stand on either side of the box, so the row reads as one phrase around the
  // number.
  auto* every = Label(trajectories, "lblSolsysTrajSteps(0)", 5023);
  auto* steps = Label(trajectories, "lblSolsysTrajSteps(1)", 5024);
  t->addWidget(every, 2, 0);
  t->addWidget(txtSolsysTrajSteps, 2, 1);
  t->addWidget(steps, 2, 2);
  QGroupBox* equinox = Frame(page, "fraSolsysEquinox", 417);
  auto* q = new QVBoxLayout(equinox);
  QRadioButton* ofDate = Option(equinox, "optSolsysEquinoxDate(0)", 415);
  QRadioButton* j2000 = Option(equinox, "optSolsysEquinoxDate(1)", 416);
  // As with the coordinates, option 0 stores 1 and option 1 stores 0, so Solsys_equinox_date 1
  // means the equinox of date.
  optSolsysEquinoxDate = Group({ofDate, j2000});
  q->addWidget(ofDate);
  q->addWidget(j2000);
  chkSolsysEverySecond = Check(page, "chkSolsysEverySecond", 484);
  // The display frame spans two rows, so the trajectories and the planetary theory share its
  // height on the right.
  grid->addWidget(display, 0, 0, 2, 1);
  grid->addWidget(trajectories, 0, 1);
  grid->addWidget(planetary, 1, 1);
  grid->addWidget(equatorial, 2, 0);
  grid->addWidget(equinox, 2, 1);
  grid->addWidget(chkSolsysEverySecond, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);
  // The check boxes of this page are all bound with One, so no value but 1 ticks them. The order
  // of the rows is the order of loading and storing; it need not follow the Tab order.
  Bind({B::One(chkSolsysDisplay, Solsys_display), B::One(chkSolsysEcliptic, Solsys_ecliptic),
        B::One(chkACDisplay, Solsys_ac), B::One(chkSolsysPaths, Solsys_paths),
        B::Whole(txtSolsysTrajSteps, Solsys_traj_date_steps, 0, 100, {5025, 5026, 5027}),
        B::One(chkSolsysLabelNames, Solsys_label_names), B::One(chkSolsysPlanetImages, Solsys_planet_images),
        B::One(chkCometTail, Solsys_comet_tail), B::One(chkSolsysLabelDates, Solsys_label_dates),
        B::One(chkSolsysEverySecond, Solsys_every_second),
        B::Choice(optSolsysEquaCoordGeoTopo, Solsys_topo, {1, 0}, 1, 0),
        B::Choice(optSolsysEquinoxDate, Solsys_equinox_date, {1, 0}, 1, 0),
        B::Choice(optSolsysPlanetaryPos, Solsys_planetary_pos, {0, 1}, 0, 1)});
}

// The Tab key visits the field option, its rotation and symmetry controls, then the horizon option
// with its directions and azimuth, and last the two lists. The controls marked FieldMap or
// HorizonMap are stops for their own kind of map.
MapsPage::MapsPage(QWidget* page, QObject* filter) : OptionsPage(page, filter) {
  auto* grid = new QGridLayout(page);
  QGroupBox* type = Frame(page, "fraMapType", 466);
  auto* t = new QGridLayout(type);
  QRadioButton* field = Option(type, "optMapType(0)", 457);
  QRadioButton* horizon = Option(type, "optMapType(1)", 458);
  // Each kind of map is followed by its own controls.
  optMapType = Unstopped({field, horizon});
  // Recorded by hand because the group is Unstopped: the stops of the field map must come between
  // the two options.
  Stop(field, TabStop::IfChosen);
  QGroupBox* fieldFrame = Frame(type, "fraMapField", 0, "   ");
  auto* f = new QGridLayout(fieldFrame);
  lblMapFieldRotation = Label(fieldFrame, "lblMapFieldRotation", 0, "Rotation (°):");
  // Room for every stored rotation (-359.999), which a shorter box would cut.
  txtMapFieldRotation = Box(fieldFrame, "txtMapFieldRotation", 8, TabStop::FieldMap);
  cmdMapSetRot0 = Button(fieldFrame, "cmdMapSetRot0", 464, nullptr, TabStop::FieldMap);
  cmdMapSetRot0->setFixedWidth(28);
  fraSymmetries = Frame(fieldFrame, "fraSymmetries", 465);
  auto* s = new QVBoxLayout(fraSymmetries);
  chkSymmetryH = Check(fraSymmetries, "chkSymmetryH", 0, "Horizontal");
  chkSymmetryV = Check(fraSymmetries, "chkSymmetryV", 0, "Vertical");
  s->addWidget(chkSymmetryH);
  s->addWidget(chkSymmetryV);
  f->addWidget(lblMapFieldRotation, 0, 0);
  f->addWidget(txtMapFieldRotation, 0, 1);
  f->addWidget(cmdMapSetRot0, 0, 2);
  f->addWidget(fraSymmetries, 1, 0, 1, 3);
  // Has to stay after the field map's controls and before the directions, or the Tab key would
  // reach the horizon option out of turn.
  Stop(horizon, TabStop::IfChosen);
  QGroupBox* horizonFrame = Frame(type, "fraMapHorizon", 0, "   ");
  auto* h = new QGridLayout(horizonFrame);
  lblGoto = Label(horizonFrame, "lblGoto", 456);
  // font() gives the label's font for reading only, so a copy is made bold and set back; family
  // and size stay as they were.
  QFont bold = lblGoto->font();
  bold.setBold(true);
  lblGoto->setFont(bold);
  std::array<QRadioButton*, 5> directions{};
  // Option i is named optMapHorizon(i) and takes message 459 + i, so the five use 459 to 463.
  for (int i = 0; i < 5; ++i) {
    directions[static_cast<size_t>(i)] = Option(horizonFrame, QStringLiteral("optMapHorizon(%1)").arg(i), 459 + i);
    // The filter sees the events of these options too, for clicks that Qt reports by no signal.
    directions[static_cast<size_t>(i)]->installEventFilter(filter_);
  }
  // The group has no row in the table: the direction is kept as a number in the azimuth box, and
  // the dialog has to keep options and box in step.
  optMapHorizon = Group({directions[0], directions[1], directions[2], directions[3], directions[4]});
  txtMapHorizonAzimut = Box(horizonFrame, "txtMapHorizonAzimut", 4, TabStop::HorizonMap);
  cmdMapSetAzimut0 = Button(horizonFrame, "cmdMapSetAzimut0", 464, nullptr, TabStop::HorizonMap);
  cmdMapSetAzimut0->setFixedWidth(28);
  h->addWidget(lblGoto, 0, 0, 1, 3);
  // Puts the first four directions in two columns: 0 at row 1 left, 1 at row 1 right, 2 at row 2
  // left, 3 at row 2 right. The fifth stands in row 3 beside the azimuth box.
  for (int i = 0; i < 4; ++i) h->addWidget(directions[static_cast<size_t>(i)], 1 + i / 2, i % 2);
  h->addWidget(directions[4], 3, 0);
  h->addWidget(txtMapHorizonAzimut, 3, 1);
  h->addWidget(cmdMapSetAzimut0, 3, 2);
  t->addWidget(field, 0, 0);
  t->addWidget(horizon, 0, 1);
  t->addWidget(fieldFrame, 1, 0);
  t->addWidget(horizonFrame, 1, 1);
  auto* labels = new QHBoxLayout;
  labels->addWidget(Label(page, "lblMaxObjectLabels", 985));
  cmbMaxObjectLabels = List(page, "cmbMaxObjectLabels", false);
  // The setting holds the index of the entry and not the number shown, so reordering kMaxLabels
  // would change what stored settings mean. The binding falls back to entry 4, which needs at
  // least five numbers.
  for (int n : kMaxLabels) cmbMaxObjectLabels->addItem(QString::number(n));
  labels->addWidget(cmbMaxObjectLabels);
  labels->addStretch(1);
  auto* refresh = new QHBoxLayout;
  refresh->addWidget(Label(page, "lblRefresh(0)", 483));
  cmbRefresh = List(page, "cmbRefresh", false);
  // Stored by index as well; an index outside the list shows entry 2, so kRefreshMinutes needs at
  // least three numbers.
  for (int n : kRefreshMinutes) cmbRefresh->addItem(QString::number(n));
  refresh->addWidget(cmbRefresh);
  refresh->addWidget(Label(page, "lblRefresh(1)", 0, "minutes"));
  refresh->addStretch(1);
  grid->addWidget(type, 0, 0);
  grid->addLayout(labels, 1, 0);
  grid->addLayout(refresh, 2, 0);
  grid->setRowStretch(3, 1);
  // The rotation is read in the user's locale and may run from -359.999 to 359.999, so a full turn
  // of 360 is refused with 469. The azimuth is a whole number up to 359; 360 gives 472. Map_field
  // is 1 for the field map, and any other value shows the horizon map.
  Bind({B::Single(txtMapFieldRotation, Map_field_rotation, -359.999f, 359.999f, {467, 468, 469}),
        B::Choice(optMapType, Map_field, {1, 0}, 1, 0),
        B::Whole(txtMapHorizonAzimut, Map_horizon_azimut, 0, 359, {470, 471, 472}),
        B::Set(chkSymmetryH, Map_symmetry_H), B::Set(chkSymmetryV, Map_symmetry_V),
        B::Index(cmbRefresh, Refresh_index, 2), B::Index(cmbMaxObjectLabels, Max_labels_index, 4)});
}

// Few of this page's controls are in its table: four check boxes and the list of global fields.
// Load and Store leave the others alone, so a new control here needs either a row or a rule in the
// dialog.
FieldPage::FieldPage(QWidget* page, QObject* filter) : OptionsPage(page, filter) {
  auto* grid = new QGridLayout(page);
  QGroupBox* display = Frame(page, "frmOptionsFieldDisplay", 183);
  auto* d = new QGridLayout(display);
  chkOptionsFFV = Check(display, "chkOptionsFFV", 185);
  // This box and the circle box below have no row in the table, since their state depends on the
  // full field as well as on a setting.
  chkOptionsSquareField = Check(display, "chkOptionsSquareField", 186);
  chkOptionsDisplayCircle = Check(display, "chkOptionsDisplayCircle", 187);
  chkOptionsDisplayBorder = Check(display, "chkOptionsDisplayBorder", 188);
  chkOptionsDisplayHorizon = Check(display, "chkOptionsDisplayHorizon", 447);
  chkOptionsFieldOnTop = Check(display, "chkOptionsFieldOnTop", 311);
  d->addWidget(chkOptionsFFV, 0, 0, 1, 2);
  d->addWidget(chkOptionsSquareField, 1, 0, 1, 2);
  d->addWidget(chkOptionsDisplayCircle, 2, 0, 1, 2);
  d->addWidget(chkOptionsDisplayBorder, 3, 0, 1, 2);
  d->addWidget(chkOptionsDisplayHorizon, 4, 0, 1, 2);
  d->addWidget(chkOptionsFieldOnTop, 5, 0, 1, 2);
  // Neither factor is in the table, so this page's Load and Store do not touch the two boxes or
  // check their text.
  txtOptionsZoomFactor = Box(display, "txtOptionsZoomFactor");
  txtOptionsTransFactor = Box(display, "txtOptionsTransFactor");
  txtOptionsZoomFactor->setFixedWidth(60);
  txtOptionsTransFactor->setFixedWidth(60);
  d->addWidget(Label(display, "lblOptionsZoomFactor", 189), 6, 0);
  d->addWidget(txtOptionsZoomFactor, 6, 1);
  d->addWidget(Label(display, "lblOptionsTransFactor", 875), 7, 0);
  d->addWidget(txtOptionsTransFactor, 7, 1);
  cmbOptionsGlobalFieldValue = List(display, "cmbOptionsGlobalFieldValue", false);
  // The setting holds the position, from 0 for 1° to 7 for 180°; an index outside the list shows
  // entry 6, 120°. Inserting a value would shift the meaning of stored settings.
  for (const char* v : {"1°", "5°", "10°", "30°", "60°", "90°", "120°", "180°"}) {
    // The degree sign takes two bytes in UTF-8; read as Latin-1 it would show as two characters.
    cmbOptionsGlobalFieldValue->addItem(QString::fromUtf8(v));
  }
  d->addWidget(Label(display, "lblOptionsGlobalFieldValue", 997), 8, 0);
  d->addWidget(cmbOptionsGlobalFieldValue, 8, 1);
  QGroupBox* gridFrame = Frame(page, "frmOptionsFieldGrid", 184);
  auto* g = new QGridLayout(gridFrame);
  chkOptionsFieldGrid = Check(gridFrame, "chkOptionsFieldGrid", 190);
  chkOptionsFieldMeridian = Check(gridFrame, "chkOptionsFieldMeridian", 910);
  optGridTypeEqu = Option(gridFrame, "optGridTypeEqu", 764);
  optGridTypeAz = Option(gridFrame, "optGridTypeAz", 765);
  // Only the chosen grid type is a stop, and the group has no row in the table.
  gridType = Group({optGridTypeEqu, optGridTypeAz});
  g->addWidget(chkOptionsFieldGrid, 0, 0);
  g->addWidget(chkOptionsFieldMeridian, 0, 1);
  g->addWidget(optGridTypeEqu, 1, 0);
  g->addWidget(optGridTypeAz, 1, 1);
  QGroupBox* constellations = Frame(page, "frmOptionsFieldConstellations", 246);
  auto* c = new QGridLayout(constellations);
  chkOptionsFieldConstell = Check(constellations, "chkOptionsFieldConstell", 191);
  chkOptionsFieldConstellNames = Check(constellations, "chkOptionsFieldConstellNames", 298);
  chkOptionsFieldDisplayBoundary = Check(constellations, "chkOptionsFieldDisplayBoundary", 263);
  // Shares its caption, message 5235, with the Milky Way's fill box below, so its cell beside the
  // boundary box is what tells the user which one it fills.
  chkOptionsFieldDisplayFillBoundary = Check(constellations, "chkOptionsFieldDisplayFillBoundary", 5235);
  // Made before the name type list, so the Tab key reaches it first although it stands two rows
  // lower. Both lists are editable and get no entries here.
  cmbOptionsFieldDisplayBoundary = List(constellations, "cmbOptionsFieldDisplayBoundary", true);
  cmbConstellNameType = List(constellations, "cmbConstellNameType", true);
  chkOptionsFieldMilkyWay = Check(constellations, "chkOptionsFieldMilkyWay", 5829);
  chkOptionsFieldFillMilkyWay = Check(constellations, "chkOptionsFieldFillMilkyWay", 5235);
  c->addWidget(chkOptionsFieldConstell, 0, 0);
  c->addWidget(chkOptionsFieldConstellNames, 0, 1);
  c->addWidget(Label(constellations, "lblConstellNameType", 853), 1, 0);
  c->addWidget(cmbConstellNameType, 1, 1);
  c->addWidget(chkOptionsFieldDisplayBoundary, 2, 0);
  c->addWidget(chkOptionsFieldDisplayFillBoundary, 2, 1);
  c->addWidget(cmbOptionsFieldDisplayBoundary, 3, 0, 1, 2);
  c->addWidget(chkOptionsFieldMilkyWay, 4, 0);
  c->addWidget(chkOptionsFieldFillMilkyWay, 4, 1);
  // Spans rows 0 and 1, so the display frame is as tall as the grid and constellation frames
  // together.
  grid->addWidget(display, 0, 0, 2, 1);
  grid->addWidget(gridFrame, 0, 1);
  grid->addWidget(constellations, 1, 1);
  grid->setRowStretch(2, 1);
  // The square field and its circle follow the full field (the dialog's
  // rules); the switches with a menu item and a button are stored only when
  // they change.
  Bind({B::Set(chkOptionsFFV, FullFieldVisible), B::Set(chkOptionsDisplayBorder, Field_border),
        B::Set(chkOptionsDisplayHorizon, Display_horizon), B::Set(chkOptionsFieldOnTop, Field_on_top),
        B::Index(cmbOptionsGlobalFieldValue, Global_field_index, 6)});
}

}  // namespace Options
