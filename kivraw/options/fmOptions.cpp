#include "options/fmOptions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <QFile>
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
#include "chart/fmSyntheticSky.h"
#include "helvo/helvo_ephemeris.h"
#include "helvo/helvo_time.h"
#include "images/Picture.h"
#include "options/OptionsHost.h"
#include "options/OptionsState.h"
#include "options/SSTabOptions.h"
#include "options/OptionsSubDialogs.h"
#include "options/SubDialogs.h"
#include "settings/CatalogChecks.h"
#include "settings/Constellations.h"
#include "settings/EntryProbe.h"
#include "settings/SettingTables.h"
#include "settings/SiteDateUpdate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/ToolWindows.h"
#include "settings/Util.h"

namespace Options {

DateBox::DateBox(const char* name, int16_t emptyMessage, int16_t notIntegerMessage, int16_t rangeMessage,
                 int16_t minimum, int16_t maximum, QWidget* parent)
    : QLineEdit(parent),
      emptyMessage_(emptyMessage),
      notIntegerMessage_(notIntegerMessage),
      rangeMessage_(rangeMessage),
      minimum_(minimum),
      maximum_(maximum) {
  setObjectName(QLatin1String(name));
}

}  // namespace Options

namespace {

constexpr int kTabCount = 11;
constexpr int kTelescopeTab = 9;
constexpr int kHelpContext = 4;

QString Msg(int message, const char* fixed) {
  return message != 0 ? Messages::Text(message) : QString::fromUtf8(fixed ? fixed : "");
}

// An option of a pair whose two options both keep their tab stop. Qt takes
// the tab stop from every other option of a group when one gets the focus;
// this option gives it back to its partners.
class PairOption : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;
  static QRadioButton* Make(QWidget* parent, const char* name, int message) {
    auto* o = new PairOption(Messages::Text(message), parent);
    o->setObjectName(QLatin1String(name));
    return o;
  }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QRadioButton::focusInEvent(event);
    if (!group()) return;
    for (QAbstractButton* b : group()->buttons()) b->setFocusPolicy(Qt::FocusPolicy(b->focusPolicy() | Qt::TabFocus));
  }
};

// A small calendar drawn for the date picker's picture.
QPixmap CalendarPicture() {
  QPixmap p(20, 20);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(Qt::black);
  g.setBrush(Qt::white);
  g.drawRect(2, 3, 15, 14);
  g.fillRect(3, 4, 14, 4, QColor(200, 0, 0));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) g.drawPoint(5 + c * 3, 10 + r * 2);
  }
  return p;
}

}  // namespace

fmOptions::fmOptions(QWidget* parent) : KivraDialog(parent, kHelpContext) {
  setObjectName("fmOptions");
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  SSTabOptions_ = new SSTabOptions(kTabCount, 5, this);
  layout->addWidget(SSTabOptions_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cmdOptionsOk_ = Button(this, "cmdOptionsOk", 0, "OK");
  cmdOptionsCancel_ = Button(this, "cmdOptionsCancel", 297);
  buttons->addWidget(cmdOptionsOk_);
  buttons->addWidget(cmdOptionsCancel_);
  layout->addLayout(buttons);
  BuildStars();
  BuildDeepSky();
  BuildSolsys();
  BuildMaps();
  BuildField();
  BuildDate();
  BuildLocation();
  BuildPaths();
  BuildAtlas();
  BuildTelescope();
  BuildMisc();
  ConnectRules();
  BuildTabOrder();
  NoAutoDefault();
  FormLoad();
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QCheckBox* fmOptions::Check(QWidget* parent, const char* name, int message, const char* fixed) {
  auto* c = new QCheckBox(Msg(message, fixed), parent);
  c->setObjectName(QLatin1String(name));
  return c;
}

QRadioButton* fmOptions::Option(QWidget* parent, const QString& name, int message, const char* fixed) {
  // An "&" between words ("Date & Time") is the character itself, not an access key.
  auto* o = new QRadioButton(Msg(message, fixed).replace(QLatin1String(" & "), QLatin1String(" && ")), parent);
  o->setObjectName(name);
  return o;
}

QPushButton* fmOptions::Button(QWidget* parent, const char* name, int message, const char* fixed) {
  auto* b = new QPushButton(Msg(message, fixed), parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

QLineEdit* fmOptions::Box(QWidget* parent, const char* name, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  if (maxLength > 0) {
    e->setMaxLength(maxLength);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(maxLength + 1, QLatin1Char('0'))) + 12);
  }
  return e;
}

QLabel* fmOptions::Label(QWidget* parent, const char* name, int message, const char* fixed) {
  auto* l = new QLabel(Msg(message, fixed), parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

QGroupBox* fmOptions::Frame(QWidget* parent, const char* name, int message, const char* fixed) {
  auto* f = new QGroupBox(Msg(message, fixed), parent);
  f->setObjectName(QLatin1String(name));
  return f;
}

QComboBox* fmOptions::List(QWidget* parent, const char* name, bool editable) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setEditable(editable);
  if (editable) {
    // Typed text neither completes from the list nor joins it.
    c->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);
  }
  return c;
}

QButtonGroup* fmOptions::Group(std::initializer_list<QRadioButton*> options) {
  auto* g = new QButtonGroup(this);
  int id = 0;
  for (QRadioButton* o : options) g->addButton(o, id++);
  return g;
}

void fmOptions::BuildStars() {
  QWidget* page = SSTabOptions_->Page(0);
  auto* grid = new QGridLayout(page);
  QGroupBox* display = Frame(page, "frmOptionsStarsDisplay", 170);
  auto* d = new QGridLayout(display);
  chkOptionsDisplayStars_ = Check(display, "chkOptionsDisplayStars", 173);
  chkStarsLabelNames_ = Check(display, "chkStarsLabelNames", 982);
  chkOptionsColoredSAOstars_ = Check(display, "chkOptionsColoredSAOstars", 174);
  chkOptionsStarDatabaseName_ = Check(display, "chkOptionsStarDatabaseName", 171);
  lblOptionsStarMagFilter_ = Label(display, "lblOptionsStarMagFilter", 175);
  txtOptionsStarMagFilter_ = Box(display, "txtOptionsStarMagFilter");
  cmdOptionsStarMagFilterClear_ = Button(display, "cmdOptionsStarMagFilterClear", 176);
  cmdOptionsStarMagAuto_ = Button(display, "cmdOptionsStarMagAuto", 453);
  cmdOptionsStarSynth_ = Button(display, "cmdOptionsStarSynth", 968);
  d->addWidget(chkOptionsDisplayStars_, 0, 0, 1, 2);
  d->addWidget(chkStarsLabelNames_, 0, 2, 1, 2);
  d->addWidget(chkOptionsColoredSAOstars_, 1, 0, 1, 2);
  d->addWidget(chkOptionsStarDatabaseName_, 1, 2, 1, 2);
  d->addWidget(lblOptionsStarMagFilter_, 2, 0);
  d->addWidget(txtOptionsStarMagFilter_, 2, 1);
  d->addWidget(cmdOptionsStarMagFilterClear_, 2, 2);
  d->addWidget(cmdOptionsStarMagAuto_, 3, 1);
  d->addWidget(cmdOptionsStarSynth_, 3, 2);
  QGroupBox* databases = Frame(page, "frmOptionsStarsDatabase", 172);
  auto* b = new QGridLayout(databases);
  QRadioButton* sao = Option(databases, "opOptionsStarsDatabasesSAO", 0, "SAO");
  QRadioButton* gsc = Option(databases, "opOptionsStarsDatabasesGSC", 0, "Guide Star");
  QRadioButton* usno = Option(databases, "opOptionsStarsDatabasesUSNO", 0, "USNO");
  QRadioButton* tycho = Option(databases, "opOptionsStarsDatabasesTycho2", 0, "Tycho-2");
  QRadioButton* ucac1 = Option(databases, "opOptionsStarsDatabasesUcac1", 0, "UCAC1");
  QRadioButton* ucac2 = Option(databases, "opOptionsStarsDatabasesUcac2", 0, "UCAC2");
  starDatabases_ = Group({sao, gsc, usno, tycho, ucac1, ucac2});
  b->addWidget(sao, 0, 0);
  b->addWidget(gsc, 1, 0);
  b->addWidget(usno, 2, 0);
  b->addWidget(tycho, 0, 1);
  b->addWidget(ucac1, 1, 1);
  b->addWidget(ucac2, 2, 1);
  cmdOptionsStarAdvancedOptions_ = Button(databases, "cmdOptionsStarAdvancedOptions", 703);
  b->addWidget(cmdOptionsStarAdvancedOptions_, 3, 0, 1, 2);
  chkOptionsIdentifyStarFirst_ = Check(page, "chkOptionsIdentifyStarFirst", 177);
  grid->addWidget(display, 0, 0);
  grid->addWidget(databases, 1, 0);
  grid->addWidget(chkOptionsIdentifyStarFirst_, 2, 0);
  grid->setRowStretch(3, 1);
}

void fmOptions::BuildDeepSky() {
  QWidget* page = SSTabOptions_->Page(1);
  auto* grid = new QGridLayout(page);
  QGroupBox* display = Frame(page, "frmOptionsDeepSkyDisplay", 170);
  auto* d = new QGridLayout(display);
  chkOptionsDisplayDeepSky_ = Check(display, "chkOptionsDisplayDeepSky", 179);
  chkDeepSkyLabelNames_ = Check(display, "chkDeepSkyLabelNames", 982);
  chkOptionsDsoDatabaseName_ = Check(display, "chkOptionsDsoDatabaseName", 171);
  cmdOptionsDeepSkyObjectFilter_ = Button(display, "cmdOptionsDeepSkyObjectFilter", 261);
  lblOptionsDeepSkyMagFilter_ = Label(display, "lblOptionsDeepSkyMagFilter", 175);
  txtOptionsDeepSkyMagFilter_ = Box(display, "txtOptionsDeepSkyMagFilter");
  cmdOptionsDeepSkyMagFilterClear_ = Button(display, "cmdOptionsDeepSkyMagFilterClear", 176);
  cmdOptionsDeepSkyMagAuto_ = Button(display, "cmdOptionsDeepSkyMagAuto", 453);
  chkAutoDSFilter_ = Check(display, "chkAutoDSFilter", 259);
  d->addWidget(chkOptionsDisplayDeepSky_, 0, 0, 1, 2);
  d->addWidget(chkDeepSkyLabelNames_, 0, 2, 1, 2);
  d->addWidget(chkOptionsDsoDatabaseName_, 1, 0, 1, 2);
  d->addWidget(cmdOptionsDeepSkyObjectFilter_, 1, 2);
  d->addWidget(lblOptionsDeepSkyMagFilter_, 2, 0);
  d->addWidget(txtOptionsDeepSkyMagFilter_, 2, 1);
  d->addWidget(cmdOptionsDeepSkyMagFilterClear_, 2, 2);
  d->addWidget(cmdOptionsDeepSkyMagAuto_, 3, 1);
  d->addWidget(chkAutoDSFilter_, 3, 2);
  QGroupBox* databases = Frame(page, "frmOptionsDeepSkyDatabases", 172);
  auto* b = new QVBoxLayout(databases);
  QRadioButton* tavlo = Option(databases, "opOptionsDSDatabaseTavlo", 0, "Tavlo Atlas");
  QRadioButton* rngc = Option(databases, "opOptionsDSDatabaseRngcic", 0, "Revised NGC/IC");
  QRadioButton* deep = Option(databases, "opOptionsDSDatabaseDeepSky", 181);
  deepSkyDatabases_ = Group({tavlo, rngc, deep});
  b->addWidget(tavlo);
  b->addWidget(rngc);
  b->addWidget(deep);
  cmdOptionsDeepSkyAdvancedOptions_ = Button(databases, "cmdOptionsDeepSkyAdvancedOptions", 703);
  b->addWidget(cmdOptionsDeepSkyAdvancedOptions_);
  chkOptionsIdentifyDSOfirst_ = Check(page, "chkOptionsIdentifyDSOfirst", 180);
  chkOptionsExtendedObjects_ = Check(page, "chkOptionsExtendedObjects", 5850);
  grid->addWidget(display, 0, 0);
  grid->addWidget(databases, 1, 0);
  grid->addWidget(chkOptionsIdentifyDSOfirst_, 2, 0);
  grid->addWidget(chkOptionsExtendedObjects_, 3, 0);
  grid->setRowStretch(4, 1);
}

void fmOptions::BuildSolsys() {
  QWidget* page = SSTabOptions_->Page(2);
  auto* grid = new QGridLayout(page);
  QGroupBox* display = Frame(page, "fraSolsysDisplay", 409);
  auto* d = new QVBoxLayout(display);
  chkSolsysDisplay_ = Check(display, "chkSolsysDisplay", 383);
  chkACDisplay_ = Check(display, "chkACDisplay", 571);
  chkSolsysEcliptic_ = Check(display, "chkSolsysEcliptic", 403);
  chkSolsysLabelNames_ = Check(display, "chkSolsysLabelNames", 682);
  chkSolsysPlanetImages_ = Check(display, "chkSolsysPlanetImages", 5252);
  chkCometTail_ = Check(display, "chkCometTail", 5724);
  for (QWidget* w : {static_cast<QWidget*>(chkSolsysDisplay_), static_cast<QWidget*>(chkACDisplay_),
                     static_cast<QWidget*>(chkSolsysEcliptic_), static_cast<QWidget*>(chkSolsysLabelNames_),
                     static_cast<QWidget*>(chkSolsysPlanetImages_), static_cast<QWidget*>(chkCometTail_)}) {
    d->addWidget(w);
  }
  QGroupBox* trajectories = Frame(page, "fraSolsysTrajectories", 5022);
  auto* t = new QGridLayout(trajectories);
  chkSolsysPaths_ = Check(trajectories, "chkSolsysPaths", 934);
  chkSolsysLabelDates_ = Check(trajectories, "chkSolsysLabelDates", 683);
  txtSolsysTrajSteps_ = Box(trajectories, "txtSolsysTrajSteps", 0);
  txtSolsysTrajSteps_->setFixedWidth(40);
  t->addWidget(chkSolsysPaths_, 0, 0, 1, 3);
  t->addWidget(chkSolsysLabelDates_, 1, 0, 1, 3);
  auto* every = Label(trajectories, "lblSolsysTrajSteps(0)", 5023);
  auto* steps = Label(trajectories, "lblSolsysTrajSteps(1)", 5024);
  t->addWidget(every, 2, 0);
  t->addWidget(txtSolsysTrajSteps_, 2, 1);
  t->addWidget(steps, 2, 2);
  QGroupBox* planetary = Frame(page, "fraSolsysPlanetaryPos", 5820);
  auto* p = new QHBoxLayout(planetary);
  QRadioButton* bdl = Option(planetary, "optSolsysPlanetaryPos(0)", 0, "BDL82");
  QRadioButton* slp = Option(planetary, "optSolsysPlanetaryPos(1)", 0, "SLP98");
  optSolsysPlanetaryPos_ = Group({bdl, slp});
  lblSolsysPlanetaryPosInfo_ = Label(planetary, "lblSolsysPlanetaryPosInfo", 0, "?");
  lblSolsysPlanetaryPosInfo_->setFrameShape(QFrame::Box);
  lblSolsysPlanetaryPosInfo_->setAlignment(Qt::AlignCenter);
  lblSolsysPlanetaryPosInfo_->setFixedWidth(20);
  lblSolsysPlanetaryPosInfo_->installEventFilter(this);
  p->addWidget(bdl);
  p->addWidget(slp);
  p->addWidget(lblSolsysPlanetaryPosInfo_);
  QGroupBox* equatorial = Frame(page, "fraSolsysEquaCoord", 410);
  auto* e = new QVBoxLayout(equatorial);
  QRadioButton* topo = Option(equatorial, "optSolsysEquaCoordGeoTopo(0)", 407);
  QRadioButton* geo = Option(equatorial, "optSolsysEquaCoordGeoTopo(1)", 408);
  optSolsysEquaCoordGeoTopo_ = Group({topo, geo});
  e->addWidget(topo);
  e->addWidget(geo);
  QGroupBox* equinox = Frame(page, "fraSolsysEquinox", 417);
  auto* q = new QVBoxLayout(equinox);
  QRadioButton* ofDate = Option(equinox, "optSolsysEquinoxDate(0)", 415);
  QRadioButton* j2000 = Option(equinox, "optSolsysEquinoxDate(1)", 416);
  optSolsysEquinoxDate_ = Group({ofDate, j2000});
  q->addWidget(ofDate);
  q->addWidget(j2000);
  chkSolsysEverySecond_ = Check(page, "chkSolsysEverySecond", 484);
  grid->addWidget(display, 0, 0, 2, 1);
  grid->addWidget(trajectories, 0, 1);
  grid->addWidget(planetary, 1, 1);
  grid->addWidget(equatorial, 2, 0);
  grid->addWidget(equinox, 2, 1);
  grid->addWidget(chkSolsysEverySecond_, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);
}

void fmOptions::BuildMaps() {
  QWidget* page = SSTabOptions_->Page(3);
  auto* grid = new QGridLayout(page);
  QGroupBox* type = Frame(page, "fraMapType", 466);
  auto* t = new QGridLayout(type);
  QRadioButton* field = Option(type, "optMapType(0)", 457);
  QRadioButton* horizon = Option(type, "optMapType(1)", 458);
  optMapType_ = Group({field, horizon});
  QGroupBox* fieldFrame = Frame(type, "fraMapField", 0, "   ");
  auto* f = new QGridLayout(fieldFrame);
  lblMapFieldRotation_ = Label(fieldFrame, "lblMapFieldRotation", 0, "Rotation (°):");
  // Room for every stored rotation (-359.999), which a shorter box would cut.
  txtMapFieldRotation_ = Box(fieldFrame, "txtMapFieldRotation", 8);
  cmdMapSetRot0_ = Button(fieldFrame, "cmdMapSetRot0", 464);
  cmdMapSetRot0_->setFixedWidth(28);
  fraSymmetries_ = Frame(fieldFrame, "fraSymmetries", 465);
  auto* s = new QVBoxLayout(fraSymmetries_);
  chkSymmetryH_ = Check(fraSymmetries_, "chkSymmetryH", 0, "Horizontal");
  chkSymmetryV_ = Check(fraSymmetries_, "chkSymmetryV", 0, "Vertical");
  s->addWidget(chkSymmetryH_);
  s->addWidget(chkSymmetryV_);
  f->addWidget(lblMapFieldRotation_, 0, 0);
  f->addWidget(txtMapFieldRotation_, 0, 1);
  f->addWidget(cmdMapSetRot0_, 0, 2);
  f->addWidget(fraSymmetries_, 1, 0, 1, 3);
  QGroupBox* horizonFrame = Frame(type, "fraMapHorizon", 0, "   ");
  auto* h = new QGridLayout(horizonFrame);
  lblGoto_ = Label(horizonFrame, "lblGoto", 456);
  QFont bold = lblGoto_->font();
  bold.setBold(true);
  lblGoto_->setFont(bold);
  std::array<QRadioButton*, 5> directions{};
  for (int i = 0; i < 5; ++i) {
    directions[static_cast<size_t>(i)] =
        Option(horizonFrame, QStringLiteral("optMapHorizon(%1)").arg(i), 459 + i);
    directions[static_cast<size_t>(i)]->installEventFilter(this);
  }
  optMapHorizon_ = Group({directions[0], directions[1], directions[2], directions[3], directions[4]});
  txtMapHorizonAzimut_ = Box(horizonFrame, "txtMapHorizonAzimut", 4);
  cmdMapSetAzimut0_ = Button(horizonFrame, "cmdMapSetAzimut0", 464);
  cmdMapSetAzimut0_->setFixedWidth(28);
  h->addWidget(lblGoto_, 0, 0, 1, 3);
  for (int i = 0; i < 4; ++i) h->addWidget(directions[static_cast<size_t>(i)], 1 + i / 2, i % 2);
  h->addWidget(directions[4], 3, 0);
  h->addWidget(txtMapHorizonAzimut_, 3, 1);
  h->addWidget(cmdMapSetAzimut0_, 3, 2);
  t->addWidget(field, 0, 0);
  t->addWidget(horizon, 0, 1);
  t->addWidget(fieldFrame, 1, 0);
  t->addWidget(horizonFrame, 1, 1);
  auto* labels = new QHBoxLayout;
  labels->addWidget(Label(page, "lblMaxObjectLabels", 985));
  cmbMaxObjectLabels_ = List(page, "cmbMaxObjectLabels", false);
  for (int n : Options::kMaxLabels) cmbMaxObjectLabels_->addItem(QString::number(n));
  labels->addWidget(cmbMaxObjectLabels_);
  labels->addStretch(1);
  auto* refresh = new QHBoxLayout;
  refresh->addWidget(Label(page, "lblRefresh(0)", 483));
  cmbRefresh_ = List(page, "cmbRefresh", false);
  for (int n : Options::kRefreshMinutes) cmbRefresh_->addItem(QString::number(n));
  refresh->addWidget(cmbRefresh_);
  refresh->addWidget(Label(page, "lblRefresh(1)", 0, "minutes"));
  refresh->addStretch(1);
  grid->addWidget(type, 0, 0);
  grid->addLayout(labels, 1, 0);
  grid->addLayout(refresh, 2, 0);
  grid->setRowStretch(3, 1);
}

void fmOptions::BuildField() {
  QWidget* page = SSTabOptions_->Page(4);
  auto* grid = new QGridLayout(page);
  QGroupBox* display = Frame(page, "frmOptionsFieldDisplay", 183);
  auto* d = new QGridLayout(display);
  chkOptionsFFV_ = Check(display, "chkOptionsFFV", 185);
  chkOptionsSquareField_ = Check(display, "chkOptionsSquareField", 186);
  chkOptionsDisplayCircle_ = Check(display, "chkOptionsDisplayCircle", 187);
  chkOptionsDisplayBorder_ = Check(display, "chkOptionsDisplayBorder", 188);
  chkOptionsDisplayHorizon_ = Check(display, "chkOptionsDisplayHorizon", 447);
  chkOptionsFieldOnTop_ = Check(display, "chkOptionsFieldOnTop", 311);
  d->addWidget(chkOptionsFFV_, 0, 0, 1, 2);
  d->addWidget(chkOptionsSquareField_, 1, 0, 1, 2);
  d->addWidget(chkOptionsDisplayCircle_, 2, 0, 1, 2);
  d->addWidget(chkOptionsDisplayBorder_, 3, 0, 1, 2);
  d->addWidget(chkOptionsDisplayHorizon_, 4, 0, 1, 2);
  d->addWidget(chkOptionsFieldOnTop_, 5, 0, 1, 2);
  txtOptionsZoomFactor_ = Box(display, "txtOptionsZoomFactor");
  txtOptionsTransFactor_ = Box(display, "txtOptionsTransFactor");
  txtOptionsZoomFactor_->setFixedWidth(60);
  txtOptionsTransFactor_->setFixedWidth(60);
  d->addWidget(Label(display, "lblOptionsZoomFactor", 189), 6, 0);
  d->addWidget(txtOptionsZoomFactor_, 6, 1);
  d->addWidget(Label(display, "lblOptionsTransFactor", 875), 7, 0);
  d->addWidget(txtOptionsTransFactor_, 7, 1);
  cmbOptionsGlobalFieldValue_ = List(display, "cmbOptionsGlobalFieldValue", false);
  for (const char* v : {"1°", "5°", "10°", "30°", "60°", "90°", "120°", "180°"}) {
    cmbOptionsGlobalFieldValue_->addItem(QString::fromUtf8(v));
  }
  d->addWidget(Label(display, "lblOptionsGlobalFieldValue", 997), 8, 0);
  d->addWidget(cmbOptionsGlobalFieldValue_, 8, 1);
  QGroupBox* gridFrame = Frame(page, "frmOptionsFieldGrid", 184);
  auto* g = new QGridLayout(gridFrame);
  chkOptionsFieldGrid_ = Check(gridFrame, "chkOptionsFieldGrid", 190);
  chkOptionsFieldMeridian_ = Check(gridFrame, "chkOptionsFieldMeridian", 910);
  optGridTypeEqu_ = Option(gridFrame, "optGridTypeEqu", 764);
  optGridTypeAz_ = Option(gridFrame, "optGridTypeAz", 765);
  gridType_ = Group({optGridTypeEqu_, optGridTypeAz_});
  g->addWidget(chkOptionsFieldGrid_, 0, 0);
  g->addWidget(chkOptionsFieldMeridian_, 0, 1);
  g->addWidget(optGridTypeEqu_, 1, 0);
  g->addWidget(optGridTypeAz_, 1, 1);
  QGroupBox* constellations = Frame(page, "frmOptionsFieldConstellations", 246);
  auto* c = new QGridLayout(constellations);
  chkOptionsFieldConstell_ = Check(constellations, "chkOptionsFieldConstell", 191);
  chkOptionsFieldConstellNames_ = Check(constellations, "chkOptionsFieldConstellNames", 298);
  chkOptionsFieldDisplayBoundary_ = Check(constellations, "chkOptionsFieldDisplayBoundary", 263);
  chkOptionsFieldDisplayFillBoundary_ = Check(constellations, "chkOptionsFieldDisplayFillBoundary", 5235);
  cmbOptionsFieldDisplayBoundary_ = List(constellations, "cmbOptionsFieldDisplayBoundary", true);
  cmbConstellNameType_ = List(constellations, "cmbConstellNameType", true);
  chkOptionsFieldMilkyWay_ = Check(constellations, "chkOptionsFieldMilkyWay", 5829);
  chkOptionsFieldFillMilkyWay_ = Check(constellations, "chkOptionsFieldFillMilkyWay", 5235);
  c->addWidget(chkOptionsFieldConstell_, 0, 0);
  c->addWidget(chkOptionsFieldConstellNames_, 0, 1);
  c->addWidget(Label(constellations, "lblConstellNameType", 853), 1, 0);
  c->addWidget(cmbConstellNameType_, 1, 1);
  c->addWidget(chkOptionsFieldDisplayBoundary_, 2, 0);
  c->addWidget(chkOptionsFieldDisplayFillBoundary_, 2, 1);
  c->addWidget(cmbOptionsFieldDisplayBoundary_, 3, 0, 1, 2);
  c->addWidget(chkOptionsFieldMilkyWay_, 4, 0);
  c->addWidget(chkOptionsFieldFillMilkyWay_, 4, 1);
  grid->addWidget(display, 0, 0, 2, 1);
  grid->addWidget(gridFrame, 0, 1);
  grid->addWidget(constellations, 1, 1);
  grid->setRowStretch(2, 1);
}

void fmOptions::BuildDate() {
  QWidget* page = SSTabOptions_->Page(5);
  auto* grid = new QGridLayout(page);
  QRadioButton* pc = Option(page, "optDate(0)", 350);
  QRadioButton* fixed = Option(page, "optDate(1)", 351);
  optDate_ = Group({pc, fixed});
  fraPCDateTime_ = Frame(page, "fraPCDateTime", 0, "   ");
  auto* p = new QHBoxLayout(fraPCDateTime_);
  QRadioButton* local = Option(fraPCDateTime_, "optDateLocalTUTime(0)", 352);
  QRadioButton* universal = Option(fraPCDateTime_, "optDateLocalTUTime(1)", 353);
  optDateLocalTUTime_ = Group({local, universal});
  p->addWidget(local);
  p->addWidget(universal);
  fraFixedDateTime_ = Frame(page, "fraFixedDateTime", 0, "   ");
  auto* f = new QGridLayout(fraFixedDateTime_);
  QRadioButton* ut = PairOption::Make(fraFixedDateTime_, "optTime(0)", 5196);
  QRadioButton* lt = PairOption::Make(fraFixedDateTime_, "optTime(1)", 5197);
  optTime_ = Group({ut, lt});
  using Options::DateBox;
  txtFixedDateDay_ = new DateBox("txtFixedDateDay", 366, 367, 368, 1, 31, fraFixedDateTime_);
  txtFixedDateMonth_ = new DateBox("txtFixedDateMonth", 363, 364, 365, 1, 12, fraFixedDateTime_);
  txtFixedDateYear_ = new DateBox("txtFixedDateYear", 360, 361, 362, 0, 0, fraFixedDateTime_);
  txtFixedDateYear_->SetYearRange();
  txtFixedDateHours_ = new DateBox("txtFixedDateHours", 369, 370, 371, 0, 23, fraFixedDateTime_);
  txtFixedDateMinutes_ = new DateBox("txtFixedDateMinutes", 372, 373, 374, 0, 59, fraFixedDateTime_);
  txtFixedDateSeconds_ = new DateBox("txtFixedDateSeconds", 375, 376, 377, 0, 59, fraFixedDateTime_);
  const char* heads[] = {"lblFixedDateDay", "lblFixedDateMonth", "lblFixedDateYear",
                         "lblFixedDateHours", "lblFixedDateMinutes", "lblFixedDateSeconds"};
  DateBox* boxes[] = {txtFixedDateDay_, txtFixedDateMonth_, txtFixedDateYear_,
                      txtFixedDateHours_, txtFixedDateMinutes_, txtFixedDateSeconds_};
  imgDateTime_ = Label(fraFixedDateTime_, "imgDateTime", 0);
  imgDateTime_->setPixmap(CalendarPicture());
  imgDateTime_->installEventFilter(this);
  f->addWidget(ut, 0, 0, 1, 2);
  f->addWidget(lt, 0, 2, 1, 2);
  int column = 0;
  for (int i = 0; i < 6; ++i) {
    lblFixedDate_[static_cast<size_t>(i)] = Label(fraFixedDateTime_, heads[i], 354 + i);
    lblFixedDate_[static_cast<size_t>(i)]->setAlignment(Qt::AlignCenter);
    boxes[i]->setMaxLength(i == 2 ? 4 : 2);
    boxes[i]->setFixedWidth(boxes[i]->fontMetrics().horizontalAdvance(QString(i == 2 ? 5 : 3, QLatin1Char('0'))) + 12);
    f->addWidget(lblFixedDate_[static_cast<size_t>(i)], 1, column);
    f->addWidget(boxes[i], 2, column);
    ++column;
    if (i == 2) f->addWidget(imgDateTime_, 2, column++);
  }
  cmdCurrentDate_ = Button(fraFixedDateTime_, "cmdCurrentDate", 423);
  cmdCurrentTime_ = Button(fraFixedDateTime_, "cmdCurrentTime", 424);
  cmdCurrentTimeZero_ = Button(fraFixedDateTime_, "cmdCurrentTimeZero", 0, "0");
  cmdCurrentTimeZero_->setFixedWidth(28);
  f->addWidget(cmdCurrentDate_, 3, 0, 1, 3);
  f->addWidget(cmdCurrentTime_, 3, 4, 1, 2);
  f->addWidget(cmdCurrentTimeZero_, 3, 6);
  cmbTimeIncrement_ = List(page, "cmbTimeIncrement", false);
  chkDisplayLocalTime_ = Check(page, "chkDisplayLocalTime", 5191);
  grid->addWidget(pc, 0, 0);
  grid->addWidget(fraPCDateTime_, 1, 0, 1, 2);
  grid->addWidget(fixed, 2, 0);
  grid->addWidget(fraFixedDateTime_, 3, 0, 1, 2);
  auto* increment = new QHBoxLayout;
  increment->addWidget(Label(page, "lblTimeIncrement", 767));
  increment->addWidget(cmbTimeIncrement_);
  increment->addStretch(1);
  grid->addLayout(increment, 4, 0, 1, 2);
  grid->addWidget(chkDisplayLocalTime_, 5, 0, 1, 2);
  grid->setRowStretch(6, 1);
}

void fmOptions::BuildLocation() {
  QWidget* page = SSTabOptions_->Page(6);
  auto* grid = new QGridLayout(page);
  const auto dms = [&](QGroupBox* frame, const char* optionName, int first, const char* d, const char* m,
                       const char* s, int dLength, const char* hd, const char* hm, const char* hs,
                       QLineEdit** boxes, QButtonGroup** group) {
    auto* l = new QGridLayout(frame);
    QRadioButton* a = Option(frame, QStringLiteral("%1(0)").arg(QLatin1String(optionName)), first);
    QRadioButton* b = Option(frame, QStringLiteral("%1(1)").arg(QLatin1String(optionName)), first + 1);
    *group = Group({a, b});
    l->addWidget(a, 0, 0);
    l->addWidget(b, 1, 0);
    const char* names[] = {d, m, s};
    const char* headNames[] = {hd, hm, hs};
    const char* heads[] = {"°", "'", "\""};
    // Seconds as stored (12.75) must fit: a shorter box would cut them when loaded.
    const int lengths[] = {dLength, 2, 6};
    for (int i = 0; i < 3; ++i) {
      auto* head = Label(frame, headNames[i], 0, heads[i]);
      head->setAlignment(Qt::AlignCenter);
      l->addWidget(head, 0, 1 + i);
      boxes[i] = Box(frame, names[i], lengths[i]);
      l->addWidget(boxes[i], 1, 1 + i);
    }
  };
  QGroupBox* longitude = Frame(page, "FraLongitude", 0, "Longitude");
  QLineEdit* lon[3];
  dms(longitude, "OptLonEastWest", 341, "txtLonD", "txtLonM", "txtLonS", 3, "lblLonD", "lblLonM", "lblLonS", lon,
      &OptLonEastWest_);
  txtLonD_ = lon[0];
  txtLonM_ = lon[1];
  txtLonS_ = lon[2];
  QGroupBox* latitude = Frame(page, "FraLatitude", 0, "Latitude");
  QLineEdit* lat[3];
  dms(latitude, "OptLatSouthNorth", 343, "txtLatD", "txtLatM", "txtLatS", 2, "lblLatD", "lblLatM", "lblLatS", lat,
      &OptLatSouthNorth_);
  txtLatD_ = lat[0];
  txtLatM_ = lat[1];
  txtLatS_ = lat[2];
  QGroupBox* altitude = Frame(page, "FraAltitude", 0, "Altitude");
  auto* a = new QHBoxLayout(altitude);
  txtAltitude_ = Box(altitude, "txtAltitude", 5);
  a->addWidget(txtAltitude_);
  a->addWidget(Label(altitude, "lblAltitude", 346));
  QGroupBox* zone = Frame(page, "fraDeltaGMT", 0, "Delta GMT");
  auto* z = new QHBoxLayout(zone);
  txtDeltaGMT_ = Box(zone, "txtDeltaGMT", 6);
  z->addWidget(txtDeltaGMT_);
  z->addWidget(Label(zone, "lblDeltaGMT", 347));
  cmbPredefLoc_ = List(page, "cmbPredefLoc", true);
  cmbPredefLoc_->setMinimumWidth(260);
  chkSummerTime_ = Check(page, "chkSummerTime", 454);
  grid->addWidget(longitude, 0, 0);
  grid->addWidget(latitude, 0, 1);
  grid->addWidget(altitude, 1, 0);
  grid->addWidget(zone, 1, 1);
  grid->addWidget(Label(page, "lblPreDefinedLocation", 345), 2, 0, 1, 2);
  grid->addWidget(cmbPredefLoc_, 3, 0, 1, 2);
  grid->addWidget(chkSummerTime_, 4, 0, 1, 2);
  grid->setRowStretch(5, 1);
}

void fmOptions::BuildPaths() {
  QWidget* page = SSTabOptions_->Page(7);
  auto* grid = new QGridLayout(page);
  grid->setVerticalSpacing(2);
  struct Row {
    const char* label;
    int message;
    const char* box;
    const char* button;
    bool file;
    QLineEdit** member;
  };
  const Row rows[] = {
      {"lblOptionsCatalogPath", 197, "txtOptionsCatalogPath", "cmdDirCatalogues", false, &txtOptionsCatalogPath_},
      {"lblOptionsTavloImagesPath", 198, "txtOptionsTavloImagesPath", "cmdDirTavlo", false,
       &txtOptionsTavloImagesPath_},
      {"lblOptionsUserImagesPath", 5858, "txtOptionsUserImagesPath", "cmdDirUserImages", false,
       &txtOptionsUserImagesPath_},
      {"lblOptionsGuideStarPath", 199, "txtOptionsGuideStarPath", "cmdDirGuideStar", false,
       &txtOptionsGuideStarPath_},
      {"lblOptionsTycho2Path", 697, "txtOptionsTycho2Path", "cmdFileTycho2", true, &txtOptionsTycho2Path_},
      {"lblOptionsUsnoPath", 330, "txtOptionsUsnoPath", "cmdDirUSNO", false, &txtOptionsUsnoPath_},
      {"lblOptionsUsnoPathAlt", 994, "txtOptionsUsnoPathAlt", "cmdDirUSNOa", false, &txtOptionsUsnoPathAlt_},
      {"lblOptionsUcac1Path", 5004, "txtOptionsUcac1Path", "cmdFileUCAC1", true, &txtOptionsUcac1Path_},
      {"lblOptionsUcac2Path", 5677, "txtOptionsUcac2Path", "cmdFileUCAC2", false, &txtOptionsUcac2Path_},
  };
  int r = 0;
  for (const Row& row : rows) {
    grid->addWidget(Label(page, row.label, row.message), r++, 0, 1, 2);
    QLineEdit* box = Box(page, row.box);
    box->setMinimumWidth(380);
    QPushButton* button = Button(page, row.button, 0, "...");
    button->setFixedWidth(28);
    grid->addWidget(box, r, 0);
    grid->addWidget(button, r++, 1);
    *row.member = box;
    paths_.push_back({box, button, row.file});
  }
  grid->setRowStretch(r, 1);
}

void fmOptions::BuildAtlas() {
  QWidget* page = SSTabOptions_->Page(8);
  auto* grid = new QVBoxLayout(page);
  QGroupBox* images = Frame(page, "frmOptionsTavloImages", 178);
  auto* i = new QVBoxLayout(images);
  chkOptionsAutoRefresh_ = Check(images, "chkOptionsAutoRefresh", 182);
  i->addWidget(chkOptionsAutoRefresh_);
  QGroupBox* format = Frame(images, "frmOptionsTavloFormat", 991);
  auto* f = new QVBoxLayout(format);
  QRadioButton* gif = PairOption::Make(format, "optOptionsTavloImageFormat(0)", 992);
  QRadioButton* pic = PairOption::Make(format, "optOptionsTavloImageFormat(1)", 993);
  optOptionsTavloImageFormat_ = Group({gif, pic});
  f->addWidget(gif);
  f->addWidget(pic);
  i->addWidget(format);
  grid->addWidget(images);
  grid->addStretch(1);
}

void fmOptions::BuildTelescope() {
  QWidget* page = SSTabOptions_->Page(kTelescopeTab);
  auto* grid = new QGridLayout(page);
  chkOptionsTelescopeEnable_ = Check(page, "chkOptionsTelescopeEnable", 606);
  chkOptionsTelescopeAutoTracking_ = Check(page, "chkOptionsTelescopeAutoTracking", 328);
  QGroupBox* network = Frame(page, "fraOptionsTelescopeNetwork", 318);
  auto* n = new QGridLayout(network);
  txtOptionsTelescopeIPAddress_ = Box(network, "txtOptionsTelescopeIPAddress");
  txtOptionsTelescopeIPSocket_ = Box(network, "txtOptionsTelescopeIPSocket");
  n->addWidget(Label(network, "lblOptionsTelescopeIPAddress", 316), 0, 0);
  n->addWidget(txtOptionsTelescopeIPAddress_, 0, 1);
  n->addWidget(Label(network, "lblOptionsTelescopeIPSocket", 317), 1, 0);
  n->addWidget(txtOptionsTelescopeIPSocket_, 1, 1);
  grid->addWidget(chkOptionsTelescopeEnable_, 0, 0);
  grid->addWidget(chkOptionsTelescopeAutoTracking_, 1, 0);
  grid->addWidget(network, 2, 0);
  grid->setRowStretch(3, 1);
}

void fmOptions::BuildMisc() {
  QWidget* page = SSTabOptions_->Page(10);
  auto* grid = new QGridLayout(page);
  QGroupBox* info = Frame(page, "frmOptionsMiscInfoDisplay", 192);
  auto* i = new QVBoxLayout(info);
  chkOptionsMiscInfoOnTop_ = Check(info, "chkOptionsMiscInfoOnTop", 194);
  chkOptionsMiscInfoAutoPlace_ = Check(info, "chkOptionsMiscInfoAutoPlace", 195);
  i->addWidget(chkOptionsMiscInfoOnTop_);
  i->addWidget(chkOptionsMiscInfoAutoPlace_);
  cmdOptionsMiscColors_ = Button(page, "cmdOptionsMiscColors", 266);
  cmdOptionsMiscFonts_ = Button(page, "cmdOptionsMiscFonts", 265);
  QGroupBox* find = Frame(page, "frmOptionsMiscFind", 309);
  auto* f = new QVBoxLayout(find);
  chkOptionsMiscFindOnTop_ = Check(find, "chkOptionsMiscFindOnTop", 310);
  f->addWidget(chkOptionsMiscFindOnTop_);
  QGroupBox* help = Frame(page, "frmOptionsMiscHelp", 193);
  auto* h = new QVBoxLayout(help);
  chkOptionsMiscToolTips_ = Check(help, "chkOptionsMiscToolTips", 196);
  h->addWidget(chkOptionsMiscToolTips_);
  QGroupBox* proxy = Frame(page, "fraProxy", 0, "Internet Proxy");
  auto* p = new QGridLayout(proxy);
  chkProxy_ = Check(proxy, "chkProxy", 610);
  txtProxyAddress_ = Box(proxy, "txtProxyAddress");
  txtProxyPort_ = Box(proxy, "txtProxyPort");
  txtProxyPort_->setFixedWidth(60);
  p->addWidget(chkProxy_, 0, 0, 1, 4);
  p->addWidget(Label(proxy, "lblProxyAddress", 611), 1, 0);
  p->addWidget(txtProxyAddress_, 1, 1);
  p->addWidget(Label(proxy, "lblProxyPort", 612), 1, 2);
  p->addWidget(txtProxyPort_, 1, 3);
  chkMouseWheel_ = Check(page, "chkMouseWheel", 5708);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdOptionsMiscColors_);
  buttons->addWidget(cmdOptionsMiscFonts_);
  buttons->addStretch(1);
  grid->addWidget(info, 0, 0);
  grid->addLayout(buttons, 0, 1, 2, 1);
  grid->addWidget(find, 1, 0);
  grid->addWidget(help, 2, 0);
  grid->addWidget(proxy, 3, 0, 1, 2);
  grid->addWidget(chkMouseWheel_, 4, 0, 1, 2);
  grid->setRowStretch(5, 1);
}

// ---- load step, tab order and tool tips ----------------------------------------

void fmOptions::FormLoad() {
  Options::State().startTab = -1;
  SSTabOptions_->SetTabVisible(kTelescopeTab, false);
  SSTabOptions_->SetTabVisible(8, true);
  setWindowTitle(Messages::Text(150));
  static constexpr int kTabCaptions[kTabCount] = {165, 166, 384, 455, 167, 349, 348, 169, 990, 340, 168};
  for (int tab : {0, 1, 4, 10, 7, 9, 6, 5, 2, 3, 8}) SSTabOptions_->SetCaption(tab, Messages::Text(kTabCaptions[tab]));
  cmbTimeIncrement_->clear();
  for (int m = 768; m <= 775; ++m) cmbTimeIncrement_->addItem(Messages::Text(m));
  TabClick(0);
  for (int m = 854; m <= 856; ++m) cmbConstellNameType_->addItem(Messages::Text(m));
}

const std::vector<std::pair<const char*, int>>& fmOptions::TooltipTable() {
  static const std::vector<std::pair<const char*, int>> kTable = {
#include "options/ToolTipTable.inc"
  };
  return kTable;
}

void fmOptions::ApplyTooltips() {
  const bool on = Param::Int(Param::Display_tooltips_help) != 0;
  for (const auto& [name, message] : TooltipTable()) {
    if (auto* w = findChild<QWidget*>(QLatin1String(name))) w->setToolTip(on ? Messages::Text(message) : QString());
  }
}

std::vector<fmOptions::TabStop> fmOptions::TabStops(int tab) const {
  using T = TabStop;
  std::vector<TabStop> s;
  const auto add = [&s](QWidget* w, TabStop::Condition c = T::Always) { s.push_back({w, c}); };
  const auto addGroup = [&s](QButtonGroup* g, TabStop::Condition c = T::IfChosen) {
    for (QAbstractButton* b : g->buttons()) s.push_back({b, c});
  };
  switch (tab) {
    case 0:
      for (QWidget* w : {static_cast<QWidget*>(chkOptionsDisplayStars_), static_cast<QWidget*>(chkStarsLabelNames_),
                         static_cast<QWidget*>(chkOptionsColoredSAOstars_),
                         static_cast<QWidget*>(chkOptionsStarDatabaseName_),
                         static_cast<QWidget*>(txtOptionsStarMagFilter_),
                         static_cast<QWidget*>(cmdOptionsStarMagFilterClear_),
                         static_cast<QWidget*>(cmdOptionsStarMagAuto_), static_cast<QWidget*>(cmdOptionsStarSynth_)}) {
        add(w);
      }
      addGroup(starDatabases_);
      add(cmdOptionsStarAdvancedOptions_);
      add(chkOptionsIdentifyStarFirst_);
      break;
    case 1:
      for (QWidget* w :
           {static_cast<QWidget*>(chkOptionsDisplayDeepSky_), static_cast<QWidget*>(chkDeepSkyLabelNames_),
            static_cast<QWidget*>(chkOptionsDsoDatabaseName_), static_cast<QWidget*>(cmdOptionsDeepSkyObjectFilter_),
            static_cast<QWidget*>(txtOptionsDeepSkyMagFilter_),
            static_cast<QWidget*>(cmdOptionsDeepSkyMagFilterClear_), static_cast<QWidget*>(cmdOptionsDeepSkyMagAuto_),
            static_cast<QWidget*>(chkAutoDSFilter_)}) {
        add(w);
      }
      addGroup(deepSkyDatabases_);
      add(cmdOptionsDeepSkyAdvancedOptions_);
      add(chkOptionsIdentifyDSOfirst_);
      add(chkOptionsExtendedObjects_);
      break;
    case 2:
      for (QWidget* w : {static_cast<QWidget*>(chkSolsysDisplay_), static_cast<QWidget*>(chkACDisplay_),
                         static_cast<QWidget*>(chkSolsysEcliptic_), static_cast<QWidget*>(chkSolsysLabelNames_),
                         static_cast<QWidget*>(chkSolsysPlanetImages_), static_cast<QWidget*>(chkCometTail_)}) {
        add(w);
      }
      addGroup(optSolsysEquaCoordGeoTopo_);
      addGroup(optSolsysPlanetaryPos_);
      add(chkSolsysPaths_);
      add(chkSolsysLabelDates_);
      add(txtSolsysTrajSteps_);
      addGroup(optSolsysEquinoxDate_);
      add(chkSolsysEverySecond_);
      break;
    case 3:
      add(optMapType_->button(0), T::IfChosen);
      add(txtMapFieldRotation_, T::FieldMap);
      add(cmdMapSetRot0_, T::FieldMap);
      add(chkSymmetryH_);
      add(chkSymmetryV_);
      add(optMapType_->button(1), T::IfChosen);
      addGroup(optMapHorizon_);
      add(txtMapHorizonAzimut_, T::HorizonMap);
      add(cmdMapSetAzimut0_, T::HorizonMap);
      add(cmbMaxObjectLabels_);
      add(cmbRefresh_);
      break;
    case 4:
      for (QWidget* w : {static_cast<QWidget*>(chkOptionsFFV_), static_cast<QWidget*>(chkOptionsSquareField_),
                         static_cast<QWidget*>(chkOptionsDisplayCircle_), static_cast<QWidget*>(chkOptionsDisplayBorder_),
                         static_cast<QWidget*>(chkOptionsDisplayHorizon_), static_cast<QWidget*>(chkOptionsFieldOnTop_),
                         static_cast<QWidget*>(txtOptionsZoomFactor_), static_cast<QWidget*>(txtOptionsTransFactor_),
                         static_cast<QWidget*>(cmbOptionsGlobalFieldValue_), static_cast<QWidget*>(chkOptionsFieldGrid_),
                         static_cast<QWidget*>(chkOptionsFieldMeridian_)}) {
        add(w);
      }
      addGroup(gridType_);
      for (QWidget* w :
           {static_cast<QWidget*>(chkOptionsFieldConstell_), static_cast<QWidget*>(chkOptionsFieldConstellNames_),
            static_cast<QWidget*>(chkOptionsFieldDisplayBoundary_),
            static_cast<QWidget*>(chkOptionsFieldDisplayFillBoundary_),
            static_cast<QWidget*>(cmbOptionsFieldDisplayBoundary_), static_cast<QWidget*>(cmbConstellNameType_),
            static_cast<QWidget*>(chkOptionsFieldMilkyWay_), static_cast<QWidget*>(chkOptionsFieldFillMilkyWay_)}) {
        add(w);
      }
      break;
    case 5:
      add(optDate_->button(0), T::IfChosen);
      addGroup(optDateLocalTUTime_);
      add(optDate_->button(1), T::IfChosen);
      addGroup(optTime_, T::FixedDate);
      for (QWidget* w : {static_cast<QWidget*>(txtFixedDateDay_), static_cast<QWidget*>(txtFixedDateMonth_),
                         static_cast<QWidget*>(txtFixedDateYear_), static_cast<QWidget*>(cmdCurrentDate_),
                         static_cast<QWidget*>(txtFixedDateHours_), static_cast<QWidget*>(txtFixedDateMinutes_),
                         static_cast<QWidget*>(txtFixedDateSeconds_), static_cast<QWidget*>(cmdCurrentTime_),
                         static_cast<QWidget*>(cmdCurrentTimeZero_)}) {
        add(w, T::FixedDate);
      }
      add(cmbTimeIncrement_);
      add(chkDisplayLocalTime_);
      break;
    case 6:
      addGroup(OptLonEastWest_);
      add(txtLonD_);
      add(txtLonM_);
      add(txtLonS_);
      addGroup(OptLatSouthNorth_);
      for (QWidget* w : {static_cast<QWidget*>(txtLatD_), static_cast<QWidget*>(txtLatM_),
                         static_cast<QWidget*>(txtLatS_), static_cast<QWidget*>(txtAltitude_),
                         static_cast<QWidget*>(txtDeltaGMT_), static_cast<QWidget*>(cmbPredefLoc_),
                         static_cast<QWidget*>(chkSummerTime_)}) {
        add(w);
      }
      break;
    case 7:
      for (const PathRow& row : paths_) {
        add(row.box);
        add(row.button);
      }
      break;
    case 8:
      add(chkOptionsAutoRefresh_);
      addGroup(optOptionsTavloImageFormat_, T::Always);
      break;
    case 9:
      add(chkOptionsTelescopeEnable_);
      add(chkOptionsTelescopeAutoTracking_);
      add(txtOptionsTelescopeIPAddress_);
      add(txtOptionsTelescopeIPSocket_);
      break;
    case 10:
      for (QWidget* w :
           {static_cast<QWidget*>(chkOptionsMiscInfoOnTop_), static_cast<QWidget*>(chkOptionsMiscInfoAutoPlace_),
            static_cast<QWidget*>(cmdOptionsMiscColors_), static_cast<QWidget*>(cmdOptionsMiscFonts_),
            static_cast<QWidget*>(chkOptionsMiscFindOnTop_), static_cast<QWidget*>(chkOptionsMiscToolTips_),
            static_cast<QWidget*>(chkProxy_), static_cast<QWidget*>(txtProxyAddress_),
            static_cast<QWidget*>(txtProxyPort_), static_cast<QWidget*>(chkMouseWheel_)}) {
        add(w);
      }
      break;
    default:
      break;
  }
  return s;
}

void fmOptions::BuildTabOrder() {
  // OK and Cancel first, then the tabs in the order of the dialog's layout.
  std::vector<QWidget*> chain = {cmdOptionsOk_, cmdOptionsCancel_};
  for (int tab : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 8}) {
    for (const TabStop& s : TabStops(tab)) chain.push_back(s.control);
  }
  for (size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
  // Labels, frames and pictures never take the focus; neither does the strip.
  for (QLabel* l : findChildren<QLabel*>()) l->setFocusPolicy(Qt::NoFocus);
  for (QGroupBox* g : findChildren<QGroupBox*>()) g->setFocusPolicy(Qt::NoFocus);
}

void fmOptions::TabClick(int /*previousTab*/) {
  // Clear every tab stop but OK's and Cancel's.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (w == cmdOptionsOk_ || w == cmdOptionsCancel_) continue;
    if (w->focusPolicy() & Qt::TabFocus) w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
  }
  const int tab = SSTabOptions_->Tab();
  const bool fixedDate = ChosenId(optDate_) == 1;
  const bool fieldMap = ChosenId(optMapType_) == 0;
  const bool horizonMap = ChosenId(optMapType_) == 1;
  QWidget* first = nullptr;
  for (const TabStop& s : TabStops(tab)) {
    bool on = true;
    switch (s.when) {
      case TabStop::Always: break;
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
    if (!first && s.control->isEnabled()) first = s.control;
  }
  if (tab == 4) {
    for (QComboBox* c : {cmbOptionsFieldDisplayBoundary_, cmbConstellNameType_}) {
      if (c->lineEdit()) c->lineEdit()->deselect();
    }
  } else if (tab == 6 && cmbPredefLoc_->lineEdit()) {
    cmbPredefLoc_->lineEdit()->deselect();
  }
  if (!isVisible() || tab == 8) return;
  // On the Date and Location tabs the focus goes only to the chosen option.
  if (tab == 5 && ChosenId(optDate_) < 0) return;
  if (tab == 6 && ChosenId(OptLonEastWest_) < 0) return;
  if (first) first->setFocus(Qt::TabFocusReason);
}

// ---- control interplay ---------------------------------------------------------

void fmOptions::ConnectRules() {
  connect(SSTabOptions_, &SSTabOptions::Click, this, &fmOptions::TabClick);
  connect(cmdOptionsOk_, &QPushButton::clicked, this, &fmOptions::OkClick);
  connect(cmdOptionsCancel_, &QPushButton::clicked, this, &fmOptions::CancelClick);
  connect(chkOptionsFFV_, &QCheckBox::toggled, this, &fmOptions::FullFieldToggled);
  connect(chkOptionsSquareField_, &QCheckBox::toggled, this, &fmOptions::SquareFieldToggled);
  connect(chkOptionsFieldDisplayBoundary_, &QCheckBox::toggled, cmbOptionsFieldDisplayBoundary_,
          &QWidget::setEnabled);
  connect(chkOptionsFieldGrid_, &QCheckBox::toggled, this, [this](bool on) {
    optGridTypeEqu_->setEnabled(on);
    optGridTypeAz_->setEnabled(on);
  });
  // The two identification boxes are always opposite.
  connect(chkOptionsIdentifyDSOfirst_, &QCheckBox::toggled, this,
          [this](bool on) { chkOptionsIdentifyStarFirst_->setChecked(!on); });
  connect(chkOptionsIdentifyStarFirst_, &QCheckBox::toggled, this,
          [this](bool on) { chkOptionsIdentifyDSOfirst_->setChecked(!on); });
  connect(chkAutoDSFilter_, &QCheckBox::toggled, this, &fmOptions::AutoDeepSkyToggled);
  // An option's rule runs when it becomes the chosen one.
  connect(optMapType_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) MapTypeChosen(id);
  });
  connect(optDate_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) DateChosen(id);
  });
  connect(OptLatSouthNorth_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) HemisphereChosen(true, id);
  });
  connect(OptLonEastWest_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) HemisphereChosen(false, id);
  });
  connect(cmbPredefLoc_, &QComboBox::currentIndexChanged, this, &fmOptions::SiteChosen);
  const std::pair<QLineEdit*, Options::SiteField> siteBoxes[] = {
      {txtLatD_, Options::SiteField::LatitudeDegrees},   {txtLatM_, Options::SiteField::LatitudeMinutes},
      {txtLatS_, Options::SiteField::LatitudeSeconds},   {txtLonD_, Options::SiteField::LongitudeDegrees},
      {txtLonM_, Options::SiteField::LongitudeMinutes},  {txtLonS_, Options::SiteField::LongitudeSeconds},
      {txtAltitude_, Options::SiteField::Altitude},      {txtDeltaGMT_, Options::SiteField::TimeZone}};
  for (const auto& [box, field] : siteBoxes) {
    const Options::SiteField f = field;
    connect(box, &QLineEdit::textChanged, this, [this, f](const QString& text) { SiteBoxEdited(f, text); });
  }
  connect(txtMapHorizonAzimut_, &QLineEdit::textChanged, this, [this] {
    if (azimuthBoxArmed_ != 0) optMapHorizon_->button(4)->setChecked(true);
  });
  connect(cmdMapSetAzimut0_, &QPushButton::clicked, this, [this] {
    azimuthBoxArmed_ = -1;
    txtMapHorizonAzimut_->setText(QStringLiteral("0"));
  });
  connect(cmdMapSetRot0_, &QPushButton::clicked, this, [this] { txtMapFieldRotation_->setText(QStringLiteral("0")); });
  connect(cmdOptionsStarMagFilterClear_, &QPushButton::clicked, txtOptionsStarMagFilter_, &QLineEdit::clear);
  connect(cmdOptionsDeepSkyMagFilterClear_, &QPushButton::clicked, txtOptionsDeepSkyMagFilter_, &QLineEdit::clear);
  connect(cmdCurrentDate_, &QPushButton::clicked, this, [this] {
    const SiteDate::ClockReading now = SiteDate::ReadClock();
    txtFixedDateDay_->setText(QString::number(now.day));
    txtFixedDateMonth_->setText(QString::number(now.month));
    txtFixedDateYear_->setText(QString::number(now.year));
  });
  connect(cmdCurrentTime_, &QPushButton::clicked, this, [this] {
    const SiteDate::ClockReading now = SiteDate::ReadClock();
    txtFixedDateHours_->setText(QString::number(now.hour));
    txtFixedDateMinutes_->setText(QString::number(now.minute));
    txtFixedDateSeconds_->setText(QString::number(now.second));
  });
  connect(cmdCurrentTimeZero_, &QPushButton::clicked, this, [this] {
    for (QLineEdit* b : {static_cast<QLineEdit*>(txtFixedDateHours_), static_cast<QLineEdit*>(txtFixedDateMinutes_),
                         static_cast<QLineEdit*>(txtFixedDateSeconds_)}) {
      b->setText(QStringLiteral("0"));
    }
  });
  // Sub-dialogs.
  connect(cmdOptionsStarMagAuto_, &QPushButton::clicked, this, [this] { RunSubDialog(&Options::ShowStarMagnitudeTable); });
  connect(cmdOptionsStarAdvancedOptions_, &QPushButton::clicked, this,
          [this] { RunSubDialog(&Options::ShowStarAdvanced); });
  connect(cmdOptionsDeepSkyMagAuto_, &QPushButton::clicked, this,
          [this] { RunSubDialog(&Options::ShowDeepSkyMagnitudeTable); });
  connect(cmdOptionsDeepSkyAdvancedOptions_, &QPushButton::clicked, this,
          [this] { RunSubDialog(&Options::ShowDeepSkyAdvanced); });
  connect(cmdOptionsMiscColors_, &QPushButton::clicked, this, [this] { RunSubDialog([] { Options::ShowColorSetup(); }); });
  connect(cmdOptionsMiscFonts_, &QPushButton::clicked, this, [this] { RunSubDialog([] { Options::ShowMapFonts(); }); });
  connect(cmdOptionsStarSynth_, &QPushButton::clicked, this, [this] {
    RunSubDialog([this] {
      if (EntryProbe::Taken(QStringLiteral("ShowSyntheticSky"))) return;
      if (!syntheticSky_) syntheticSky_ = new fmSyntheticSky(this);
      syntheticSky_->exec();
    });
  });
  connect(cmdOptionsDeepSkyObjectFilter_, &QPushButton::clicked, this, [this] {
    RunSubDialog([this] {
      if (EntryProbe::Taken(QStringLiteral("ShowObjectFilter"))) return;
      ObjectFilter()->exec();
    });
  });
  // Paths: Enter walks the boxes, the buttons open the pickers.
  for (const PathRow& row : paths_) {
    QLineEdit* box = row.box;
    connect(box, &QLineEdit::returnPressed, this, [this, box] { PathEnter(box); });
    if (row.file) {
      connect(row.button, &QPushButton::clicked, this, [this, box] { PickFile(box); });
    } else {
      connect(row.button, &QPushButton::clicked, this, [this, box] { PickFolder(box); });
    }
  }
  // Enter in a single-value box moves to OK.
  for (QLineEdit* box : {txtOptionsStarMagFilter_, txtOptionsDeepSkyMagFilter_, txtSolsysTrajSteps_,
                         txtMapFieldRotation_, txtOptionsZoomFactor_, txtOptionsTransFactor_,
                         txtOptionsTelescopeIPSocket_}) {
    connect(box, &QLineEdit::returnPressed, cmdOptionsOk_, [this] { cmdOptionsOk_->setFocus(Qt::OtherFocusReason); });
  }
  connect(txtOptionsTelescopeIPAddress_, &QLineEdit::returnPressed, this,
          [this] { txtOptionsTelescopeIPSocket_->setFocus(Qt::OtherFocusReason); });
  // Boxes that select their text on the focus; the date boxes are checked when left.
  for (QLineEdit* box : findChildren<QLineEdit*>()) {
    if (box == txtOptionsStarMagFilter_ || box == txtOptionsDeepSkyMagFilter_ ||
        box == txtOptionsTelescopeIPAddress_ || box == txtOptionsTelescopeIPSocket_ ||
        qobject_cast<QComboBox*>(box->parentWidget())) {
      continue;
    }
    SelectAllOnFocus(box);
  }
  for (Options::DateBox* box : {txtFixedDateDay_, txtFixedDateMonth_, txtFixedDateYear_, txtFixedDateHours_,
                                txtFixedDateMinutes_, txtFixedDateSeconds_}) {
    box->installEventFilter(this);
  }
  txtMapHorizonAzimut_->installEventFilter(this);
}

void fmOptions::FullFieldToggled(bool on) {
  if (on) {
    chkOptionsSquareField_->setEnabled(true);
    chkOptionsSquareField_->setChecked(Param::Int(Param::Field_square) != 0);
  } else {
    chkOptionsSquareField_->setChecked(true);
    chkOptionsSquareField_->setEnabled(false);
  }
}

void fmOptions::SquareFieldToggled(bool on) {
  if (on) {
    if (Param::Int(Param::Field_circle) == 1) chkOptionsDisplayCircle_->setChecked(true);
    chkOptionsDisplayCircle_->setEnabled(true);
  } else {
    chkOptionsDisplayCircle_->setChecked(false);
    chkOptionsDisplayCircle_->setEnabled(false);
  }
}

void fmOptions::AutoDeepSkyToggled(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(lblOptionsDeepSkyMagFilter_),
                     static_cast<QWidget*>(txtOptionsDeepSkyMagFilter_),
                     static_cast<QWidget*>(cmdOptionsDeepSkyMagFilterClear_)}) {
    w->setEnabled(!on);
  }
  const float limit = on ? Global::ChartLimitingMagnitudes.DeepSkyLimit : Param::Sng(Param::Deepsky_mag_filter);
  txtOptionsDeepSkyMagFilter_->setText(limit >= 1000 ? QString() : Options::LocaleNumber(limit));
}

void fmOptions::MapTypeChosen(int index) {
  const bool field = index == 0;
  for (QWidget* w : {static_cast<QWidget*>(lblMapFieldRotation_), static_cast<QWidget*>(txtMapFieldRotation_),
                     static_cast<QWidget*>(cmdMapSetRot0_), static_cast<QWidget*>(fraSymmetries_),
                     static_cast<QWidget*>(chkSymmetryH_), static_cast<QWidget*>(chkSymmetryV_)}) {
    w->setEnabled(field);
  }
  for (QAbstractButton* b : optMapHorizon_->buttons()) b->setEnabled(!field);
  for (QWidget* w : {static_cast<QWidget*>(txtMapHorizonAzimut_), static_cast<QWidget*>(cmdMapSetAzimut0_),
                     static_cast<QWidget*>(lblGoto_)}) {
    w->setEnabled(!field);
  }
  TabClick(3);
}

void fmOptions::DateChosen(int index) {
  const bool fixed = index == 1;
  fraPCDateTime_->setEnabled(!fixed);
  for (QAbstractButton* b : optDateLocalTUTime_->buttons()) b->setEnabled(!fixed);
  fraFixedDateTime_->setEnabled(fixed);
  for (QLabel* l : lblFixedDate_) l->setEnabled(fixed);
  for (QWidget* w : {static_cast<QWidget*>(txtFixedDateDay_), static_cast<QWidget*>(txtFixedDateMonth_),
                     static_cast<QWidget*>(txtFixedDateYear_), static_cast<QWidget*>(txtFixedDateHours_),
                     static_cast<QWidget*>(txtFixedDateMinutes_), static_cast<QWidget*>(txtFixedDateSeconds_),
                     static_cast<QWidget*>(cmdCurrentDate_), static_cast<QWidget*>(cmdCurrentTime_),
                     static_cast<QWidget*>(cmdCurrentTimeZero_)}) {
    w->setEnabled(fixed);
  }
  for (QAbstractButton* b : optTime_->buttons()) b->setEnabled(fixed);
  imgDateTime_->setVisible(fixed);
  TabClick(5);
}

void fmOptions::SiteChosen(int index) {
  const auto& sites = SiteDate::PredefinedSites();
  if (index < 1 || index > static_cast<int>(sites.size())) return;
  const SiteDate::PredefinedSite& s = sites[static_cast<size_t>(index - 1)];
  OptLonEastWest_->button(s.eastFlag == -1 ? 0 : 1)->setChecked(true);
  txtLonD_->setText(QString::number(s.longitudeDegrees));
  txtLonM_->setText(QString::number(s.longitudeMinutes));
  txtLonS_->setText(Options::PointNumber(s.longitudeSeconds));
  OptLatSouthNorth_->button(s.northFlag == -1 ? 1 : 0)->setChecked(true);
  txtLatD_->setText(QString::number(s.latitudeDegrees));
  txtLatM_->setText(QString::number(s.latitudeMinutes));
  txtLatS_->setText(Options::PointNumber(s.latitudeSeconds));
  txtAltitude_->setText(QString::number(s.altitude));
  txtDeltaGMT_->setText(Options::PointNumber(s.timeZone));
  // Filling the boxes may have let go of the site; it stays chosen.
  cmbPredefLoc_->setCurrentIndex(index);
}

void fmOptions::SiteBoxEdited(Options::SiteField field, const QString& text) {
  const int k = cmbPredefLoc_->currentIndex();
  const auto& sites = SiteDate::PredefinedSites();
  if (k < 1 || k > static_cast<int>(sites.size())) return;
  if (Options::SiteBoxDiffers(field, text, sites[static_cast<size_t>(k - 1)])) cmbPredefLoc_->setCurrentIndex(0);
}

void fmOptions::HemisphereChosen(bool latitude, int index) {
  const int k = cmbPredefLoc_->currentIndex();
  const auto& sites = SiteDate::PredefinedSites();
  if (k < 1 || k > static_cast<int>(sites.size())) return;
  const SiteDate::PredefinedSite& s = sites[static_cast<size_t>(k - 1)];
  // Latitude: 1 north; longitude: 0 east.
  const bool siteSide = latitude ? s.northFlag == -1 : s.eastFlag != -1;
  if ((index == 1) != siteSide) cmbPredefLoc_->setCurrentIndex(0);
}

void fmOptions::PathEnter(QLineEdit* box) {
  bool after = false;
  for (const PathRow& row : paths_) {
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
  show();
  // Coming back from a modal sub-dialog activates the dialog again.
  WindowActivated(true);
}

fmObjfilter* fmOptions::ObjectFilter() {
  if (!objectFilter_) objectFilter_ = new fmObjfilter(this);
  return objectFilter_;
}

void fmOptions::ClearGroup(QButtonGroup* group) {
  // An exclusive group keeps its checked button checked.
  const bool exclusive = group->exclusive();
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(exclusive);
}

int fmOptions::ChosenId(const QButtonGroup* group) {
  for (QAbstractButton* b : group->buttons()) {
    if (b->isChecked()) return group->id(b);
  }
  return -1;
}

void fmOptions::Select(QButtonGroup* group, int id) {
  if (QAbstractButton* b = group->button(id)) b->setChecked(true);
}

bool fmOptions::focusNextPrevChild(bool next) {
  // The Tab key visits exactly the controls that hold a tab stop, both
  // options of a pair included (Qt would pass over the option not chosen).
  QWidget* start = focusWidget();
  if (!start) return KivraDialog::focusNextPrevChild(next);
  QWidget* w = start;
  for (int guard = 0; guard < 2000; ++guard) {
    w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == start) break;
    QWidget* parent = w->parentWidget();
    if (parent && parent->focusProxy() == w) continue;  // the box inside an editable list
    if (w->window() != this || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(this) || !w->isEnabled()) {
      continue;
    }
    w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  return true;
}

bool fmOptions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (auto* b = qobject_cast<QAbstractButton*>(watched); b && optMapHorizon_->id(b) >= 0 && b->isEnabled()) {
      b->setChecked(true);
      OkClick();
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == lblSolsysPlanetaryPosInfo_) {
      ShowDateRange();
      return true;
    }
    if (watched == imgDateTime_) {
      PickDateTime();
      return true;
    }
  } else if (event->type() == QEvent::FocusIn && watched == txtMapHorizonAzimut_) {
    azimuthBoxArmed_ = -1;
  } else if (event->type() == QEvent::FocusOut) {
    if (auto* box = qobject_cast<Options::DateBox*>(watched)) {
      // Only when the focus goes to another control of this dialog, and not
      // to Cancel, which drops every edit anyway.
      QWidget* next = QApplication::focusWidget();
      if (next && next != box && next != cmdOptionsCancel_ && isAncestorOf(next)) box->CheckOnLeave();
    }
  }
  return KivraDialog::eventFilter(watched, event);
}

// ---- activation and loading ------------------------------------------------------

void fmOptions::Prepare(int16_t startTab) {
  Options::State().loaded = 0;
  Options::State().startTab = startTab;
  if (QWidget* owner = Options::CurrentHost().Owner()) {
    adjustSize();
    move(owner->geometry().center() - rect().center());
  }
}

void fmOptions::Activate() {
  Options::OptionsState& state = Options::State();
  if (Global::ConstellationListChanged == -1 || cmbOptionsFieldDisplayBoundary_->count() == 0) {
    cmbOptionsFieldDisplayBoundary_->clear();
    for (const QString& name : Global::ConstellationList) cmbOptionsFieldDisplayBoundary_->addItem(name);
    Global::ConstellationListChanged = 0;
  }
  azimuthBoxArmed_ = 0;
  if (state.loaded == -1) return;
  state.loaded = -1;
  LoadControls();
  snapshot_ = Options::TakeSnapshot();
  state.workingColors = Tables::ChartColors;
  View::HorizonDirection = -1;
  ClearGroup(optMapHorizon_);
  if (state.startTab >= 0) {
    const int before = SSTabOptions_->Tab();
    SSTabOptions_->SetTab(state.startTab);
    if (SSTabOptions_->Tab() == before) TabClick(0);
  } else {
    TabClick(0);
  }
  state.redrawNeeded = 0;
  state.recomputeNeeded = 0;
  state.viewChanged = 0;
}

namespace {

// A check box loaded as its setting's value: any value but 0 ticks it.
void LoadBox(QCheckBox* box, Param::IntegerSetting s) { box->setChecked(Param::Int(s) != 0); }
// Ticked exactly when the setting is 1.
void LoadTicked(QCheckBox* box, Param::IntegerSetting s) { box->setChecked(Param::Int(s) == 1); }
int16_t BoxValue(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

QString MagnitudeText(float value) { return value >= 1000 ? QString() : Options::LocaleNumber(value); }

}  // namespace

void fmOptions::LoadControls() {
  using namespace Param;
  // Stars.
  LoadBox(chkOptionsDisplayStars_, Display_stars);
  LoadBox(chkOptionsColoredSAOstars_, Colored_SAO_stars);
  LoadBox(chkOptionsStarDatabaseName_, Star_database_name);
  const bool automatic = Global::ChartLimitingMagnitudes.StarLimitAutomatic != 0;
  for (QWidget* w : {static_cast<QWidget*>(lblOptionsStarMagFilter_), static_cast<QWidget*>(txtOptionsStarMagFilter_),
                     static_cast<QWidget*>(cmdOptionsStarMagFilterClear_)}) {
    w->setEnabled(!automatic);
  }
  txtOptionsStarMagFilter_->setText(
      automatic ? Options::LocaleNumber(Global::ChartLimitingMagnitudes.StarLimit) : MagnitudeText(Sng(Star_mag_filter)));
  LoadTicked(chkStarsLabelNames_, Stars_label_names);
  switch (Int(Star_database)) {
    case 1: Select(starDatabases_, 0); break;
    case 2: Select(starDatabases_, 1); break;
    case 3: Select(starDatabases_, 2); break;
    case 4: Select(starDatabases_, 3); break;
    case 12: Select(starDatabases_, 4); break;
    default: Select(starDatabases_, 5); break;
  }
  // Deep sky.
  LoadBox(chkOptionsDisplayDeepSky_, Display_deepsky);
  LoadBox(chkOptionsDsoDatabaseName_, Dso_database_name);
  chkAutoDSFilter_->setEnabled(true);
  LoadBox(chkAutoDSFilter_, Auto_DS_filter);
  const bool manual = Int(Auto_DS_filter) != 1;
  for (QWidget* w : {static_cast<QWidget*>(lblOptionsDeepSkyMagFilter_),
                     static_cast<QWidget*>(txtOptionsDeepSkyMagFilter_),
                     static_cast<QWidget*>(cmdOptionsDeepSkyMagFilterClear_)}) {
    w->setEnabled(manual);
  }
  txtOptionsDeepSkyMagFilter_->setText(MagnitudeText(Global::ChartLimitingMagnitudes.DeepSkyLimit));
  LoadTicked(chkOptionsIdentifyDSOfirst_, Display_identify_DSO_first);
  chkOptionsIdentifyStarFirst_->setChecked(Int(Display_identify_DSO_first) != 1);
  LoadBox(chkOptionsExtendedObjects_, Deepsky_extobj);
  LoadTicked(chkDeepSkyLabelNames_, Deepsky_label_names);
  Select(deepSkyDatabases_, Int(Deepsky_database) == 5 ? 0 : Int(Deepsky_database) == 11 ? 1 : 2);
  // Solar system.
  LoadTicked(chkSolsysDisplay_, Solsys_display);
  chkSolsysEcliptic_->setEnabled(Solsys::EclipticFileRead);
  LoadTicked(chkSolsysEcliptic_, Solsys_ecliptic);
  LoadTicked(chkACDisplay_, Solsys_ac);
  LoadTicked(chkSolsysPaths_, Solsys_paths);
  txtSolsysTrajSteps_->setText(QString::number(Int(Solsys_traj_date_steps)));
  LoadTicked(chkSolsysLabelNames_, Solsys_label_names);
  LoadTicked(chkSolsysPlanetImages_, Solsys_planet_images);
  LoadTicked(chkCometTail_, Solsys_comet_tail);
  LoadTicked(chkSolsysLabelDates_, Solsys_label_dates);
  LoadTicked(chkSolsysEverySecond_, Solsys_every_second);
  Select(optSolsysEquaCoordGeoTopo_, Int(Solsys_topo) == 1 ? 0 : 1);
  Select(optSolsysEquinoxDate_, Int(Solsys_equinox_date) == 1 ? 0 : 1);
  Select(optSolsysPlanetaryPos_, Int(Solsys_planetary_pos) == 1 ? 1 : 0);
  // Maps.
  Select(optMapType_, Int(Map_field) == 1 ? 0 : 1);
  txtMapFieldRotation_->setText(Options::LocaleNumber(Sng(Map_field_rotation)));
  txtMapHorizonAzimut_->setText(QString::number(Int(Map_horizon_azimut)));
  LoadBox(chkSymmetryH_, Map_symmetry_H);
  LoadBox(chkSymmetryV_, Map_symmetry_V);
  const auto listIndex = [](int16_t index, int count, int fallback) {
    return index >= 0 && index < count ? index : fallback;
  };
  cmbRefresh_->setCurrentIndex(listIndex(Int(Refresh_index), cmbRefresh_->count(), 2));
  cmbMaxObjectLabels_->setCurrentIndex(listIndex(Int(Max_labels_index), cmbMaxObjectLabels_->count(), 4));
  // Field.
  LoadBox(chkOptionsFFV_, FullFieldVisible);
  if (chkOptionsFFV_->isChecked()) {
    LoadBox(chkOptionsSquareField_, Field_square);
  } else {
    chkOptionsSquareField_->setChecked(true);
  }
  chkOptionsSquareField_->setEnabled(chkOptionsFFV_->isChecked());
  if (chkOptionsSquareField_->isChecked()) LoadBox(chkOptionsDisplayCircle_, Field_circle);
  chkOptionsDisplayCircle_->setEnabled(chkOptionsSquareField_->isChecked());
  LoadBox(chkOptionsDisplayBorder_, Field_border);
  LoadBox(chkOptionsDisplayHorizon_, Display_horizon);
  LoadBox(chkOptionsFieldOnTop_, Field_on_top);
  txtOptionsZoomFactor_->setText(Options::LocaleNumber(Sng(Zoom_factor)));
  txtOptionsTransFactor_->setText(Options::LocaleNumber(Sng(Translation_factor)));
  cmbOptionsGlobalFieldValue_->setCurrentIndex(listIndex(Int(Global_field_index), 8, 6));
  LoadBox(chkOptionsFieldGrid_, Grid_displayed);
  optGridTypeEqu_->setEnabled(chkOptionsFieldGrid_->isChecked());
  optGridTypeAz_->setEnabled(chkOptionsFieldGrid_->isChecked());
  LoadBox(chkOptionsFieldMeridian_, Meridian_displayed);
  if (Int(Grid_type) == 0 || Int(Grid_type) == 1) {
    Select(gridType_, Int(Grid_type));
  } else {
    ClearGroup(gridType_);
  }
  LoadBox(chkOptionsFieldConstell_, Constellation_displayed);
  LoadBox(chkOptionsFieldConstellNames_, Constellation_names_displayed);
  LoadBox(chkOptionsFieldDisplayBoundary_, Constellation_boundaries_displayed);
  cmbOptionsFieldDisplayBoundary_->setEnabled(Int(Constellation_boundaries_displayed) == 1);
  LoadBox(chkOptionsFieldDisplayFillBoundary_, Constellation_fill_boundaries);
  cmbConstellNameType_->setCurrentIndex(listIndex(Int(Constellation_name_type), 3, 0));
  LoadBoundaryList();
  LoadBox(chkOptionsFieldMilkyWay_, Milkyway_displayed);
  LoadBox(chkOptionsFieldFillMilkyWay_, Milkyway_filled);
  // Date.
  Select(optDate_, Int(Date_PC_time) == 1 ? 0 : 1);
  Select(optDateLocalTUTime_, Int(Date_local_time) == 1 ? 0 : 1);
  LoadFixedDate();
  cmbTimeIncrement_->setCurrentIndex(listIndex(Int(Time_increment), 8, 2));
  LoadBox(chkDisplayLocalTime_, Time_display_local_time);
  // Location: the boxes first, then the site list, whose choice refills them.
  Select(OptLonEastWest_, Int(Longitude_east) == 1 ? 0 : 1);
  txtLonD_->setText(QString::number(Int(Longitude_d)));
  txtLonM_->setText(QString::number(Int(Longitude_m)));
  txtLonS_->setText(Options::PointNumber(Dbl(Longitude_s)));
  Select(OptLatSouthNorth_, Int(Latitude_south) == 1 ? 0 : 1);
  txtLatD_->setText(QString::number(Int(Latitude_d)));
  txtLatM_->setText(QString::number(Int(Latitude_m)));
  txtLatS_->setText(Options::PointNumber(Dbl(Latitude_s)));
  txtAltitude_->setText(QString::number(Int(Altitude)));
  txtDeltaGMT_->setText(Options::PointNumber(Dbl(Delta_gmt)));
  LoadBox(chkSummerTime_, Summer_time);
  if (cmbPredefLoc_->count() > 0) {
    const int site = Int(Predef_loc) >= 0 && Int(Predef_loc) < cmbPredefLoc_->count() ? Int(Predef_loc) : 0;
    if (cmbPredefLoc_->currentIndex() == site) {
      SiteChosen(site);
    } else {
      cmbPredefLoc_->setCurrentIndex(site);
    }
  }
  // Paths.
  txtOptionsCatalogPath_->setText(Txt(Catalog_path));
  txtOptionsTavloImagesPath_->setText(Txt(Tavlo_images_path));
  txtOptionsUserImagesPath_->setText(Txt(User_images_path));
  txtOptionsGuideStarPath_->setText(Txt(GuideStar_path));
  txtOptionsUsnoPath_->setText(Txt(Usno_path));
  txtOptionsUsnoPathAlt_->setText(Txt(Usno_path_alt));
  txtOptionsTycho2Path_->setText(Txt(Tycho2_path));
  txtOptionsUcac1Path_->setText(Txt(Ucac1_path));
  txtOptionsUcac2Path_->setText(Txt(Ucac2_path));
  // Atlas images.
  LoadTicked(chkOptionsAutoRefresh_, Display_auto_refresh);
  Select(optOptionsTavloImageFormat_, Int(Tavlo_format) != 0 ? 1 : 0);
  // Misc.
  LoadBox(chkOptionsMiscInfoOnTop_, Info_on_top);
  LoadBox(chkOptionsMiscFindOnTop_, Find_on_top);
  LoadBox(chkOptionsMiscInfoAutoPlace_, Info_auto_place);
  LoadBox(chkOptionsMiscToolTips_, Display_tooltips_help);
  LoadBox(chkProxy_, Proxy_ok);
  txtProxyAddress_->setText(Txt(Proxy_address));
  txtProxyPort_->setText(Txt(Proxy_port));
  LoadBox(chkMouseWheel_, Mouse_wheel);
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
  if (Int(Date_input_loc) != 0) {
    Select(optTime_, 1);
    d = Options::ShiftDate(d, SiteDate::Site().timeZone);
  } else {
    Select(optTime_, 0);
  }
  const std::pair<Options::DateBox*, int16_t> boxes[] = {
      {txtFixedDateDay_, d.day},     {txtFixedDateMonth_, d.month},     {txtFixedDateYear_, d.year},
      {txtFixedDateHours_, d.hours}, {txtFixedDateMinutes_, d.minutes}, {txtFixedDateSeconds_, d.seconds}};
  for (const auto& [box, value] : boxes) {
    box->setText(QString::number(value));
    box->loadedText = box->text();
  }
}

static QString BoundaryName(int16_t constellation, int16_t nameType) {
  if (constellation < 0 || constellation >= Global::kConstellationCount) return {};
  const auto i = static_cast<size_t>(constellation);
  switch (nameType) {
    case 0: return Global::ConstellationNames.latin[i];
    case 1: return Global::ConstellationNames.abbreviation[i];
    case 2: return Global::ConstellationNames.english[i];
    default: return {};
  }
}

void fmOptions::LoadBoundaryList() {
  const int16_t index = Param::Int(Param::Constellation_boundaries_name_index);
  if (index < 0) {
    cmbOptionsFieldDisplayBoundary_->setCurrentIndex(0);
    return;
  }
  const int16_t type = Param::Int(Param::Constellation_name_type);
  if (type < 0 || type > 2) return;
  const QString name = BoundaryName(index, type);
  const int found = cmbOptionsFieldDisplayBoundary_->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found >= 0) cmbOptionsFieldDisplayBoundary_->setCurrentIndex(found);
}

void fmOptions::FillSiteList(const QStringList& entries) {
  const QSignalBlocker quiet(cmbPredefLoc_);
  cmbPredefLoc_->clear();
  cmbPredefLoc_->addItems(entries);
}

void Options::DateBox::CheckOnLeave() {
  int16_t minimum = minimum_, maximum = maximum_, rangeMessage = rangeMessage_;
  if (yearBox_) {
    minimum = Solsys::EphemerisRange.firstYear;
    maximum = Solsys::EphemerisRange.lastYear;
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
  if (state.workingColors != Tables::ChartColors) {
    Tables::ChartColors = state.workingColors;
    colorsChanged = true;
  }
  StorePaths();
  StoreLocation();
  SiteDate::UpdateObservingSite();
  const ObservingSite& site = SiteDate::Site();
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
  flags.horizonDirection = View::HorizonDirection;
  flags.viewChanged = state.viewChanged;
  flags.recomputeNeeded = state.recomputeNeeded;
  flags.redrawNeeded = state.redrawNeeded;
  flags.colorsChanged = colorsChanged;
  Options::FollowChart(snapshot_, Options::TakeSnapshot(), flags, chartCalls_);
  state.recomputeNeeded = flags.recomputeNeeded;
}

void fmOptions::CancelClick() {
  done(QDialog::Rejected);
  Global::DeepSkyFilterConfirmed = 0;
}

void fmOptions::StoreStarsAndDeepSky() {
  using namespace Param;
  Options::Host& host = Options::CurrentHost();
  Int(Stars_label_names) = BoxValue(chkStarsLabelNames_);
  host.SetMenuChecked("LabelStarsMenuItem", chkStarsLabelNames_->isChecked());
  static constexpr int16_t kStarCodes[] = {1, 2, 3, 4, 12, 15};
  const int chosen = ChosenId(starDatabases_);
  Int(Star_database) = chosen >= 0 ? kStarCodes[chosen] : 3;
  const auto before = Options::Value(snapshot_.ints, Star_database);
  if (Int(Star_database) != before && Int(Star_database) != 1) {
    // The check reads the paths as typed in this confirmation.
    StorePaths();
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
  Int(Colored_SAO_stars) = BoxValue(chkOptionsColoredSAOstars_);
  host.SetMainButton("starsBw", Int(Colored_SAO_stars) != 1);
  Int(Star_database_name) = BoxValue(chkOptionsStarDatabaseName_);
  Int(Display_identify_DSO_first) = BoxValue(chkOptionsIdentifyDSOfirst_);
  if (Global::ChartLimitingMagnitudes.StarLimitAutomatic == 0) {
    const Options::LimitReading r = Options::ReadMagnitudeLimit(txtOptionsStarMagFilter_->text(), -2, 20, 44);
    if (r.message != 0) System::ShowMessage(r.message, 0);
    if (r.message == 44) txtOptionsStarMagFilter_->clear();
    Sng(Star_mag_filter) = r.value;
  }
  Int(Dso_database_name) = BoxValue(chkOptionsDsoDatabaseName_);
  Int(Deepsky_label_names) = BoxValue(chkDeepSkyLabelNames_);
  host.SetMenuChecked("LabelDeepSkyMenuItem", chkDeepSkyLabelNames_->isChecked());
  Int(Deepsky_database) = ChosenId(deepSkyDatabases_) == 0 ? 5 : ChosenId(deepSkyDatabases_) == 1 ? 11 : 6;
  Int(Display_deepsky) = BoxValue(chkOptionsDisplayDeepSky_);
  host.SetMainButton("deepSky", Int(Display_deepsky) != 0);
  Int(Deepsky_extobj) = BoxValue(chkOptionsExtendedObjects_);
  Int(Auto_DS_filter) = BoxValue(chkAutoDSFilter_);
  if (Int(Auto_DS_filter) == 0) {
    const Options::LimitReading r = Options::ReadMagnitudeLimit(txtOptionsDeepSkyMagFilter_->text(), -2, 30, 75);
    if (r.message != 0) System::ShowMessage(r.message, 0);
    if (r.message == 75) txtOptionsDeepSkyMagFilter_->clear();
    Sng(Deepsky_mag_filter) = r.value;
  }
  if (Global::DeepSkyFilterConfirmed == -1 && Global::TakeOverDeepSkyKindFilter(ObjectFilter()->Boxes())) {
    Options::State().redrawNeeded = -1;
  }
  Global::DeepSkyFilterConfirmed = 0;
}

void fmOptions::StoreField() {
  using namespace Param;
  Options::Host& host = Options::CurrentHost();
  Options::OptionsState& state = Options::State();
  const auto snap = [this](IntegerSetting s) { return Options::Value(snapshot_.ints, s); };
  Int(FullFieldVisible) = BoxValue(chkOptionsFFV_);
  Int(Field_border) = BoxValue(chkOptionsDisplayBorder_);
  Int(Display_horizon) = BoxValue(chkOptionsDisplayHorizon_);
  host.SetMainButton("horizon", Int(Display_horizon) != 0);
  if (chkOptionsSquareField_->isChecked()) Int(Field_circle) = BoxValue(chkOptionsDisplayCircle_);
  Int(Field_square) = BoxValue(chkOptionsSquareField_);
  Int(Display_stars) = BoxValue(chkOptionsDisplayStars_);
  host.SetMainButton("stars", Int(Display_stars) != 0);
  Int(Field_on_top) = BoxValue(chkOptionsFieldOnTop_);
  for (const auto& [box, rule, setting] :
       {std::tuple{txtOptionsZoomFactor_, Options::kZoomFactor, Zoom_factor},
        std::tuple{txtOptionsTransFactor_, Options::kTranslationFactor, Translation_factor}}) {
    const Options::FactorReading r = Options::ReadFactor(box->text(), rule);
    for (int16_t m : r.messages) System::ShowMessage(m, 0);
    Sng(setting) = r.value;
  }
  // A display switch: stored, and its menu item and button follow, only when changed.
  struct Switch {
    QCheckBox* box;
    IntegerSetting setting;
    const char* menuItem;
    const char* button;
  };
  const auto store = [&](const Switch& s) {
    if (BoxValue(s.box) == snap(s.setting)) return;
    Int(s.setting) = BoxValue(s.box);
    if (s.menuItem) host.SetMenuChecked(s.menuItem, s.box->isChecked());
    if (s.button) host.SetMainButton(s.button, s.box->isChecked());
  };
  store({chkOptionsFieldGrid_, Grid_displayed, "GridMenuItem", "grid"});
  host.SetMainButtonEnabled("gridType", Int(Grid_displayed) == 1);
  store({chkOptionsFieldMeridian_, Meridian_displayed, "MeridianMenuItem", "meridian"});
  const bool equatorial = optGridTypeEqu_->isChecked(), azimuthal = optGridTypeAz_->isChecked();
  if ((azimuthal && snap(Grid_type) != 1) || (equatorial && snap(Grid_type) != 0)) {
    state.recomputeNeeded = -1;
    Int(Grid_type) = equatorial ? 0 : 1;
    host.SetGridTypeEntries(Int(Grid_type));
  }
  if (Int(Field_square) != snap(Field_square)) {
    Int(Field_y_d) = Int(Field_x_d);
    Int(Field_y_m) = Int(Field_x_m);
    Int(Field_y_s) = Int(Field_x_s);
    state.viewChanged = -1;
    host.SquareFieldChanged(Int(Field_square) == 1);
  }
  store({chkOptionsFieldConstell_, Constellation_displayed, "ConstellMenuItem", "constellations"});
  store({chkOptionsFieldConstellNames_, Constellation_names_displayed, "ConstellNamesMenuItem", "constellationNames"});
  store({chkOptionsFieldDisplayBoundary_, Constellation_boundaries_displayed, nullptr, nullptr});
  store({chkOptionsFieldDisplayFillBoundary_, Constellation_fill_boundaries, nullptr, nullptr});
  store({chkOptionsFieldMilkyWay_, Milkyway_displayed, "MilkyWayMenuItem", "milkyway"});
  store({chkOptionsFieldFillMilkyWay_, Milkyway_filled, nullptr, nullptr});
  // The boundary constellation is found by the names the list shows, in the
  // name form stored before this confirmation.
  Int(Constellation_boundaries_name_index) = -1;
  const QString boundary = cmbOptionsFieldDisplayBoundary_->currentText();
  for (int16_t k = 0; k < Global::kConstellationCount; ++k) {
    const QString name = BoundaryName(k, Int(Constellation_name_type));
    if (!name.isEmpty() && name == boundary) {
      Int(Constellation_boundaries_name_index) = k;
      break;
    }
  }
  const int nameType = cmbConstellNameType_->currentIndex();
  if (nameType >= 0 && nameType != snap(Constellation_name_type)) {
    Int(Constellation_name_type) = static_cast<int16_t>(nameType);
    Global::BuildConstellationList();
  }
  const int field = cmbOptionsGlobalFieldValue_->currentIndex();
  if (field >= 0) {
    Int(Global_field_index) = static_cast<int16_t>(field);
    QString text = cmbOptionsGlobalFieldValue_->itemText(field);
    text.chop(1);
    Sng(Global_field_value) = static_cast<float>(text.toDouble() * 3.14159265359 / 180);
  }
}

void fmOptions::StoreAtlasAndMisc() {
  using namespace Param;
  Options::Host& host = Options::CurrentHost();
  Int(Display_auto_refresh) = BoxValue(chkOptionsAutoRefresh_);
  Int(Tavlo_format) = ChosenId(optOptionsTavloImageFormat_) == 0 ? 0 : 1;
  if (Int(Tavlo_format) != Options::Value(snapshot_.ints, Tavlo_format)) {
    if (QWidget* atlas = Global::LoadedToolWindow(Global::ToolWindow::TavloPicture)) atlas->close();
    Picture::SetAtlasImageFormat();
  }
  Int(Info_on_top) = BoxValue(chkOptionsMiscInfoOnTop_);
  Int(Find_on_top) = BoxValue(chkOptionsMiscFindOnTop_);
  Int(Info_auto_place) = BoxValue(chkOptionsMiscInfoAutoPlace_);
  Int(Display_tooltips_help) = BoxValue(chkOptionsMiscToolTips_);
  Int(Proxy_ok) = BoxValue(chkProxy_);
  Txt(Proxy_address) = txtProxyAddress_->text();
  Txt(Proxy_port) = txtProxyPort_->text();
  Int(Mouse_wheel) = BoxValue(chkMouseWheel_);
  if (Int(Mouse_wheel) != Options::Value(snapshot_.ints, Mouse_wheel)) host.SetWheelForwarding(Int(Mouse_wheel) != 0);
}

void fmOptions::StorePaths() {
  using namespace Param;
  const std::pair<TextSetting, QLineEdit*> rows[] = {
      {Catalog_path, txtOptionsCatalogPath_}, {Tavlo_images_path, txtOptionsTavloImagesPath_},
      {User_images_path, txtOptionsUserImagesPath_}, {GuideStar_path, txtOptionsGuideStarPath_},
      {Usno_path, txtOptionsUsnoPath_}, {Usno_path_alt, txtOptionsUsnoPathAlt_},
      {Tycho2_path, txtOptionsTycho2Path_}, {Ucac1_path, txtOptionsUcac1Path_}, {Ucac2_path, txtOptionsUcac2Path_}};
  for (const auto& [setting, box] : rows) Txt(setting) = Util::StripTrailingBackslash(box->text());
}

void fmOptions::StoreLocation() {
  using namespace Param;
  // Degrees and minutes whose number does not fit 16 bits keep their value.
  const auto whole = [](QLineEdit* box, IntegerSetting s) {
    if (const auto v = Options::WholeNumber16(Options::LeadingNumber(box->text()))) Int(s) = *v;
  };
  whole(txtLonD_, Longitude_d);
  whole(txtLonM_, Longitude_m);
  Dbl(Longitude_s) = Options::LeadingNumber(txtLonS_->text());
  Int(Longitude_east) = ChosenId(OptLonEastWest_) == 0 ? 1 : 0;
  whole(txtLatD_, Latitude_d);
  whole(txtLatM_, Latitude_m);
  Dbl(Latitude_s) = Options::LeadingNumber(txtLatS_->text());
  Int(Latitude_south) = ChosenId(OptLatSouthNorth_) == 0 ? 1 : 0;
  if (const auto altitude = Options::WholeNumber16(Options::LeadingNumber(txtAltitude_->text()));
      altitude && *altitude < 32000) {
    Int(Altitude) = *altitude;
  }
  const std::optional<double> zone = Options::ReadTimeZone(txtDeltaGMT_->text());
  if (zone) {
    Dbl(Delta_gmt) = *zone;
  } else {
    System::ShowMessage(5190, 0);
  }
  Int(Predef_loc) = static_cast<int16_t>(std::max(0, cmbPredefLoc_->currentIndex()));
  Int(Summer_time) = BoxValue(chkSummerTime_);
}

void fmOptions::StoreSolsys() {
  using namespace Param;
  Options::Host& host = Options::CurrentHost();
  Int(Solsys_display) = BoxValue(chkSolsysDisplay_);
  host.SetMainButton("solsys", Int(Solsys_display) == 1);
  host.SetSolarSystemShown(Int(Solsys_display) == 1);
  Int(Solsys_ecliptic) = BoxValue(chkSolsysEcliptic_);
  host.SetMenuChecked("EclipticMenuItem", Int(Solsys_ecliptic) == 1);
  host.SetMainButton("ecliptic", Int(Solsys_ecliptic) == 1);
  Int(Solsys_ac) = BoxValue(chkACDisplay_);
  host.SetMainButton("ac", Int(Solsys_ac) == 1);
  Int(Solsys_paths) = BoxValue(chkSolsysPaths_);
  host.SetMainButton("solsyspaths", Int(Solsys_paths) == 1);
  if (Util::ValidateIntegerText(txtSolsysTrajSteps_->text(), 5025, 5026, 5027, 0, 100)) {
    Int(Solsys_traj_date_steps) = static_cast<int16_t>(txtSolsysTrajSteps_->text().toInt());
  }
  Int(Solsys_label_names) = BoxValue(chkSolsysLabelNames_);
  host.SetMenuChecked("LabelSolarSystemMenuItem", Int(Solsys_label_names) == 1);
  Int(Solsys_planet_images) = BoxValue(chkSolsysPlanetImages_);
  Int(Solsys_comet_tail) = BoxValue(chkCometTail_);
  Int(Solsys_label_dates) = BoxValue(chkSolsysLabelDates_);
  Int(Solsys_every_second) = BoxValue(chkSolsysEverySecond_);
  Int(Solsys_topo) = ChosenId(optSolsysEquaCoordGeoTopo_) == 0 ? 1 : 0;
  Int(Solsys_equinox_date) = ChosenId(optSolsysEquinoxDate_) == 0 ? 1 : 0;
  Int(Solsys_planetary_pos) = ChosenId(optSolsysPlanetaryPos_) == 0 ? 0 : 1;
  Solsys::LoadEphemerisRange();
}

void fmOptions::StoreDate() {
  using namespace Param;
  Int(Date_PC_time) = ChosenId(optDate_) == 0 ? 1 : 0;
  Int(Date_local_time) = ChosenId(optDateLocalTUTime_) == 0 ? 1 : 0;
  Int(Date_input_loc) = ChosenId(optTime_) == 0 ? 0 : 1;
  if (Int(Date_PC_time) == 0) ValidateFixedDate();
  SiteDate::UpdateChartDate();
  if (SiteDate::LocalSiderealTime() != snapshot_.siderealTime) Options::State().recomputeNeeded = -1;
  Int(Time_increment) = static_cast<int16_t>(std::max(0, cmbTimeIncrement_->currentIndex()));
  Int(Time_display_local_time) = BoxValue(chkDisplayLocalTime_);
}

void fmOptions::ValidateFixedDate() {
  using namespace Param;
  const Options::FixedDateTexts texts{txtFixedDateDay_->text(),   txtFixedDateMonth_->text(),
                                      txtFixedDateYear_->text(),  txtFixedDateHours_->text(),
                                      txtFixedDateMinutes_->text(), txtFixedDateSeconds_->text()};
  Options::FixedDate d;
  // All six boxes pass before any is stored, so a refused box never leaves
  // half a date behind.
  if (!Options::CheckFixedDate(texts, Solsys::EphemerisRange.firstYear, Solsys::EphemerisRange.lastYear,
                               Int(Solsys_planetary_pos) == 0 ? 362 : 5821, d)) {
    return;
  }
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
  if (Util::ValidateSingleText(txtMapFieldRotation_->text(), 467, 468, 469, -359.999f, 359.999f)) {
    Sng(Map_field_rotation) = Util::TextToSingle(txtMapFieldRotation_->text());
  }
  if (ChosenId(optMapType_) == 0) {
    Int(Map_field) = 1;
    host.SetSecondaryButtonEnabled("hSym", true);
    host.SetSecondaryButtonEnabled("vSym", true);
    host.SetRotationBox(true, Options::LocaleNumber(Sng(Map_field_rotation)));
  } else {
    Int(Map_field) = 0;
    host.SetSecondaryButtonEnabled("hSym", false);
    host.SetSecondaryButtonEnabled("vSym", false);
    host.SetRotationBox(false, QString());
  }
  View::HorizonDirection = static_cast<int16_t>(ChosenId(optMapHorizon_));
  if (Util::ValidateIntegerText(txtMapHorizonAzimut_->text(), 470, 471, 472, 0, 359)) {
    Int(Map_horizon_azimut) = static_cast<int16_t>(txtMapHorizonAzimut_->text().toInt());
  }
  Int(Map_symmetry_H) = BoxValue(chkSymmetryH_);
  host.SetSecondaryButton("hSym", Int(Map_symmetry_H) == 1);
  Int(Map_symmetry_V) = BoxValue(chkSymmetryV_);
  host.SetSecondaryButton("vSym", Int(Map_symmetry_V) == 1);
  const auto snap = [this](IntegerSetting s) { return Options::Value(snapshot_.ints, s); };
  const bool checks[] = {
      Int(Map_field) != snap(Map_field),
      Int(Map_field) == 1 && Sng(Map_field_rotation) != Options::Value(snapshot_.singles, Map_field_rotation),
      Int(Map_field) == 0 && Int(Map_horizon_azimut) != snap(Map_horizon_azimut),
      Int(Map_symmetry_H) != snap(Map_symmetry_H),
      Int(Map_symmetry_V) != snap(Map_symmetry_V)};
  for (bool changed : checks) {
    if (!changed) continue;
    state.viewChanged = -1;
    state.recomputeNeeded = -1;
    Global::ResetFieldHistory();
  }
  const int refresh = cmbRefresh_->currentIndex();
  if (refresh >= 0) {
    Int(Refresh_index) = static_cast<int16_t>(refresh);
    Int(Refresh_value) = static_cast<int16_t>(60 * Options::kRefreshMinutes[refresh]);
  }
  const int labels = cmbMaxObjectLabels_->currentIndex();
  if (labels >= 0) {
    Int(Max_labels_index) = static_cast<int16_t>(labels);
    Int(Max_labels_value) = static_cast<int16_t>(Options::kMaxLabels[labels]);
  }
}

// ---- the date picker and the date range ----------------------------------------

void fmOptions::PickDateTime() {
  using namespace Param;
  Options::PickedDateTime value;
  // A box that holds no 16-bit whole number hands the picker its stored setting.
  const auto read = [](QLineEdit* box, IntegerSetting s) -> int16_t {
    bool ok = false;
    const int v = box->text().toInt(&ok);
    return ok && Util::IsIntegerText(box->text()) && v >= -32768 && v <= 32767 ? static_cast<int16_t>(v) : Int(s);
  };
  value.day = read(txtFixedDateDay_, Date_day);
  value.month = read(txtFixedDateMonth_, Date_month);
  value.year = read(txtFixedDateYear_, Date_year);
  value.hour = read(txtFixedDateHours_, Date_hours);
  value.minute = read(txtFixedDateMinutes_, Date_minutes);
  value.seconds = read(txtFixedDateSeconds_, Date_seconds);
  if (!Options::CurrentHost().PickDateTime(value)) return;
  txtFixedDateDay_->setText(QString::number(value.day));
  txtFixedDateMonth_->setText(QString::number(value.month));
  txtFixedDateYear_->setText(QString::number(value.year));
  txtFixedDateHours_->setText(QString::number(value.hour));
  txtFixedDateMinutes_->setText(QString::number(value.minute));
  txtFixedDateSeconds_->setText(QString::number(std::lround(value.seconds)));
}

void fmOptions::ShowDateRange() {
  int firstYear = 1987, lastYear = 2009;
  double firstJd = 2446768.5, lastJd = 2455216.5;
  if (ChosenId(optSolsysPlanetaryPos_) != 0) {
    const QByteArray path = QFile::encodeName(Param::Txt(Param::Catalog_path) + QStringLiteral("/helvo.b98"));
    int16_t message = 0;
    if (GetSLP98Boundaries(path.constData(), &firstJd, &lastJd, &message) != 0) {
      System::ShowMessage(5823, -1);
      return;
    }
    ChartDate d{};
    JulianDay2Date(firstJd, 1, &d);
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

Host* SetHost(Host* host) { return std::exchange(TheHost(), host); }

Host& CurrentHost() {
  static Host none;
  return TheHost() ? *TheHost() : none;
}

fmOptions& Dialog() {
  // Created once and kept for the run; a window of its own, centred on
  // the main window each time it is shown.
  static QPointer<fmOptions> dialog;
  if (!dialog) dialog = new fmOptions(nullptr);
  return *dialog;
}

}  // namespace Options
