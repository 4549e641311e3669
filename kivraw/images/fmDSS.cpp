// The Digitized Sky Survey window.
#include "images/fmDSS.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <cmath>
#include <optional>

#include "chart/ViewState.h"
#include "images/Picture.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Twips.h"
#include "settings/WindowRegistry.h"

namespace {

// A QPointer, so it reads as null once the window is destroyed.
QPointer<fmDSS>& DssWindow() { return WindowRegistry::Slot<fmDSS>(); }

// Twips of the form's layout to pixels at 96 dpi.

const char* const kEsoEntries[] = {"DSS-1", "DSS-2-red", "DSS-2-blue", "DSS-2-infrared"};
// The position in this list, as in the one above, is what the settings store and what the request
// carries, so reordering or inserting entries would change the meaning of stored choices.
const char* const kStsciEntries[] = {"POSS2/UKSTU",   "POSS2/UKSTU Red", "POSS2/UKSTU Blue", "POSS2/UKSTU IR", "DSS1",
                                     "POSS1 Red",     "POSS1 Blue",      "Quick-V",          "HST Phase 2"};

// A box's text as a 16-bit whole number (a decimal text rounded); nothing
// when it is no number. "." is always read; the user's own separator too.
std::optional<int16_t> Number(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  // The plain form with a point is tried first and the user's locale only if that fails.
  double v = QLocale::c().toDouble(t, &ok);
  if (!ok) v = QLocale().toDouble(t, &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  // Halves go away from zero: 12.5 gives 13 and -12.5 gives -13.
  v = std::round(v);
  // The range is tested after rounding: 32767.4 gives 32767, while 32767.5 rounds to 32768 and
  // yields nothing.
  if (v < -32768 || v > 32767) return std::nullopt;
  return static_cast<int16_t>(v);
}

// Position and width are in twips, with two pixels added to the height. The default maxLength
// equals Qt's own limit for a line edit.
QLineEdit* DssBox(QWidget* parent, const char* name, int left, int top, int maxLength = 32767) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(375), Twips::ToPixelsY(285) + 2);
  box->setMaxLength(maxLength);
  return box;
}

// Takes the position of the box it belongs to and places the caption in the 16 pixels just above
// it.
void Caption(QWidget* parent, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(Twips::ToPixelsX(left), Twips::ToPixelsY(top) - 16, Twips::ToPixelsX(375), 16);
  label->setAlignment(Qt::AlignCenter);
}

QLabel* RowTitle(QWidget* parent, const char* name, int16_t message, int left, int top, int width) {
  auto* label = new QLabel(Messages::Text(message), parent);
  label->setObjectName(QString::fromLatin1(name));
  Twips::Place(label, left, top, width, 255);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

fmDSS& fmDSS::Instance() {
  if (!DssWindow()) DssWindow() = new fmDSS();
  return *DssWindow();
}

// Only looks at the slot and, unlike Instance, never creates the window.
bool fmDSS::IsLoaded() { return DssWindow() != nullptr; }

// Builds the controls and connects them but puts no stored values into them; Activate does that
// each time the window comes up.
fmDSS::fmDSS(QWidget* parent) : KivraDialog(parent, 71) {
  setObjectName(QStringLiteral("fmDSS"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setWindowTitle(QStringLiteral("Digitized Sky Survey"));
  setFixedSize(Twips::ToPixelsX(5940), Twips::ToPixelsY(3750));

  auto* frame = new QGroupBox(QStringLiteral("Survey"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  Twips::Place(frame, 60, 60, 5820, 615);
  // Each pair of radio buttons has a group box of its own as parent, which keeps the pairs
  // exclusive independently of each other.
  optSurvey_[0] = new QRadioButton(QStringLiteral("ESO Digitized Sky Survey"), frame);
  Twips::Place(optSurvey_[0], 360, 240, 2295, 255);
  optSurvey_[1] = new QRadioButton(QStringLiteral("STScI Digitized Sky Survey"), frame);
  Twips::Place(optSurvey_[1], 3120, 240, 2415, 255);
  for (int i = 0; i < 2; ++i) {
    optSurvey_[i]->setObjectName(QStringLiteral("optSurvey%1").arg(i));
    // setChecked does not emit clicked, so Activate has to call optSurveyClick itself after
    // checking a button.
    connect(optSurvey_[i], &QRadioButton::clicked, this, [this, i] { optSurveyClick(i); });
  }

  RowTitle(this, "lblRA", 120, 120, 1005, 285);
  RowTitle(this, "lblDE", 121, 120, 1605, 285);
  RowTitle(this, "LblFieldX", 122, 2040, 1005, 855);
  RowTitle(this, "LblFieldY", 123, 2040, 1590, 855);
  const char* raNames[] = {"txtODSSRAh", "txtODSSRAm", "txtODSSRAs"};
  const char* deNames[] = {"txtODSSDEd", "txtODSSDEm", "txtODSSDEs"};
  const char* raUnits[] = {"h", "m", "s"};
  // The degree sign is written as its two UTF-8 bytes, which is why the captions in the loop below
  // go through fromUtf8.
  const char* deUnits[] = {"\xc2\xb0", "m", "s"};
  // Columns are 480 twips apart, so the boxes of a row start at 480, 960 and 1440.
  for (int i = 0; i < 3; ++i) {
    ra_[i] = DssBox(this, raNames[i], 480 + 480 * i, 960);
    de_[i] = DssBox(this, deNames[i], 480 + 480 * i, 1530);
    Caption(this, QString::fromUtf8(raUnits[i]), 480 + 480 * i, 960);
    Caption(this, QString::fromUtf8(deUnits[i]), 480 + 480 * i, 1530);
  }
  // The limit of two characters applies to text set by the program as well as to typed text.
  fieldX_[0] = DssBox(this, "txtODSSFieldValueXm", 3000, 960, 2);
  fieldX_[1] = DssBox(this, "txtODSSFieldValueXs", 3480, 960, 2);
  fieldY_[0] = DssBox(this, "txtODSSFieldValueYm", 3000, 1530, 2);
  fieldY_[1] = DssBox(this, "txtODSSFieldValueYs", 3480, 1560, 2);
  for (int i = 0; i < 2; ++i) {
    // The offset of one skips the hour unit, leaving "m" and "s" for the field boxes.
    Caption(this, QString::fromLatin1(raUnits[i + 1]), 3000 + 480 * i, 960);
    Caption(this, QString::fromLatin1(raUnits[i + 1]), 3000 + 480 * i, 1530);
  }
  for (QLineEdit* box : {ra_[0], ra_[1], ra_[2], de_[0], de_[1], de_[2], fieldX_[0], fieldX_[1], fieldY_[0], fieldY_[1]})
    SelectAllOnFocus(box);

  cmbODSSSurvey_ = new QComboBox(this);
  cmbODSSSurvey_->setObjectName(QStringLiteral("cmbODSSSurvey"));
  Twips::Place(cmbODSSSurvey_, 4080, 960, 1815, 315);
  auto* surveyLabel = new QLabel(QStringLiteral("Survey"), this);
  surveyLabel->setGeometry(Twips::ToPixelsX(4080), Twips::ToPixelsY(960) - 16, Twips::ToPixelsX(1815), 16);
  cmbODSSFormat_ = new QComboBox(this);
  cmbODSSFormat_->setObjectName(QStringLiteral("cmbODSSFormat"));
  Twips::Place(cmbODSSFormat_, 4080, 1530, 1815, 315);
  // The order matters, since the index is stored as ODSS_format: 0 is GIF and 1 is FITS.
  cmbODSSFormat_->addItems({QStringLiteral("GIF"), QStringLiteral("FITS")});
  auto* formatLabel = new QLabel(QStringLiteral("Format"), this);
  formatLabel->setGeometry(Twips::ToPixelsX(4080), Twips::ToPixelsY(1530) - 16, Twips::ToPixelsX(1815), 16);

  cmdODSSSet_ = new QPushButton(Messages::Text(5043), this);
  cmdODSSSet_->setObjectName(QStringLiteral("cmdODSSSet"));
  Twips::Place(cmdODSSSet_, 480, 1920, 1335, 315);
  connect(cmdODSSSet_, &QPushButton::clicked, this, &fmDSS::cmdODSSSetClick);
  chkAutoUpdate_ = new QCheckBox(Messages::Text(5042), this);
  chkAutoUpdate_->setObjectName(QStringLiteral("chkAutoUpdate"));
  Twips::Place(chkAutoUpdate_, 2040, 1950, 3255, 255);
  connect(chkAutoUpdate_, &QCheckBox::clicked, this, &fmDSS::chkAutoUpdateClick);

  auto* fraCoo = new QGroupBox(Messages::Text(5264), this);
  fraCoo->setObjectName(QStringLiteral("fraCoo"));
  Twips::Place(fraCoo, 120, 2340, 2175, 615);
  optODSScoosys_[0] = new QRadioButton(QStringLiteral("J2000"), fraCoo);
  optODSScoosys_[1] = new QRadioButton(QStringLiteral("B1950"), fraCoo);
  auto* fraImageBack = new QGroupBox(Messages::Text(5057), this);
  fraImageBack->setObjectName(QStringLiteral("fraImageBack"));
  Twips::Place(fraImageBack, 2400, 2340, 3495, 615);
  optImageBack_[0] = new QRadioButton(Messages::Text(5058), fraImageBack);
  optImageBack_[1] = new QRadioButton(Messages::Text(5059), fraImageBack);
  for (int i = 0; i < 2; ++i) {
    optODSScoosys_[i]->setObjectName(QStringLiteral("optODSScoosys%1").arg(i));
    Twips::Place(optODSScoosys_[i], 120 + 1000 * i, 240, 950, 255);
    optImageBack_[i]->setObjectName(QStringLiteral("optImageBack%1").arg(i));
    // The second button gets more room: the widths come out as 1400 and 1900 twips.
    Twips::Place(optImageBack_[i], 120 + 1300 * i, 240, 1900 - 500 * (1 - i), 255);
  }

  cmdStopTransfer_ = new QPushButton(style()->standardIcon(QStyle::SP_BrowserStop), QString(), this);
  cmdStopTransfer_->setObjectName(QStringLiteral("cmdStopTransfer"));
  Twips::Place(cmdStopTransfer_, 3840, 3060, 495, 375);
  connect(cmdStopTransfer_, &QPushButton::clicked, this, &fmDSS::cmdStopTransferClick);
  cmdODSSSend_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QString(), this);
  cmdODSSSend_->setObjectName(QStringLiteral("cmdODSSSend"));
  Twips::Place(cmdODSSSend_, 4440, 3060, 495, 375);
  connect(cmdODSSSend_, &QPushButton::clicked, this, &fmDSS::cmdODSSSendClick);
  cmdExit_ = new QPushButton(Messages::Text(5033), this);
  cmdExit_->setObjectName(QStringLiteral("cmdExit"));
  Twips::Place(cmdExit_, 5040, 3060, 855, 375);
  connect(cmdExit_, &QPushButton::clicked, this, &fmDSS::cmdExitClick);
  txtLegend_ = new QLineEdit(this);
  txtLegend_->setObjectName(QStringLiteral("txtLegend"));
  txtLegend_->setReadOnly(true);
  txtLegend_->setFocusPolicy(Qt::NoFocus);
  txtLegend_->setGeometry(0, Twips::ToPixelsY(3480), Twips::ToPixelsX(6015), Twips::ToPixelsY(285));
  txtLegend_->setBackgroundRole(QPalette::Button);
  NoAutoDefault();

  // The download reports back through these hooks, so it needs no knowledge of the widgets: the
  // legend line, the send button, the wait cursor and the end of a request.
  download_.hooks.legend = [this](const QString& text) { txtLegend_->setText(text); };
  download_.hooks.sendEnabled = [this](bool on) { cmdODSSSend_->setEnabled(on); };
  download_.hooks.busy = [this](bool on) {
    if (on) setCursor(Qt::WaitCursor);
    else unsetCursor();
  };
  download_.hooks.finished = [this] {
    // Only a request sent automatically by Activate closes the window at its end. The flag is
    // dropped first, so a later request sent by hand leaves the window open.
    if (hideWhenDone_) {
      hideWhenDone_ = false;
      hide();
    }
  };
}

fmDSS::~fmDSS() {
  // After closeEvent the slot may hold a newer window, which must stay registered.
  if (DssWindow() == this) DssWindow() = nullptr;
}

// Copies the chart's centre, field and orientation into one value, partly from the settings and
// partly from the view state. The copy does not follow later changes of the chart, which
// cmdODSSSendClick relies on.
Dss::ChartState fmDSS::CurrentChart() {
  using namespace Param;
  Dss::ChartState c;
  c.raH = Int(Ra_h);
  c.raM = Int(Ra_m);
  c.raS = Int(Ra_s);
  c.deD = Int(De_d);
  c.deM = Int(De_m);
  c.deS = Int(De_s);
  // Carries the sign when the degrees are 0: for -0 degrees 30 minutes, deD is 0 and cannot show
  // it.
  c.deNegZero = Int(De_negzero);
  c.fieldXd = Int(Field_x_d);
  c.fieldXm = Int(Field_x_m);
  c.fieldXs = Int(Field_x_s);
  c.fieldYd = Int(Field_y_d);
  c.fieldYm = Int(Field_y_m);
  c.fieldYs = Int(Field_y_s);
  c.mapField = Int(Map_field);
  c.symmetryH = Int(Map_symmetry_H);
  c.symmetryV = Int(Map_symmetry_V);
  c.rotation = Sng(Map_field_rotation);
  c.centreRa = Global::ViewState().CentreRA;
  c.centreDe = Global::ViewState().CentreDec;
  c.fieldWidth = Global::ViewState().FieldWidth;
  c.fieldHeight = Global::ViewState().FieldHeight;
  return c;
}

// With tips switched off, the empty text removes those set earlier.
void fmDSS::SetToolTips(bool on) {
  struct Tip {
    QWidget* w;
    int16_t id;
  } tips[] = {{ra_[0], 1442},        {ra_[1], 1443},         {ra_[2], 1444},          {de_[0], 1445},
              {de_[1], 1446},        {de_[2], 1447},         {fieldX_[0], 1448},      {fieldX_[1], 1449},
              {fieldY_[0], 1450},    {fieldY_[1], 1451},     {cmbODSSSurvey_, 1452},  {cmbODSSFormat_, 1453},
              {optODSScoosys_[0], 1454}, {optODSScoosys_[1], 1455}, {chkAutoUpdate_, 1456}, {cmdODSSSet_, 1457},
              {cmdStopTransfer_, 1458}, {cmdODSSSend_, 1459},  {cmdExit_, 1460},        {optImageBack_[0], 1462},
              {optImageBack_[1], 1463}, {optSurvey_[0], 1587}, {optSurvey_[1], 1588}};
  for (const Tip& t : tips) t.w->setToolTip(on ? Messages::Text(t.id) : QString());
}

// Loads the stored request into the controls, then takes the chart's values if automatic update is
// on, and sends at once if the automatic mode asks for it. The order counts, because several of
// the handlers called here also write settings.
void fmDSS::Activate() {
  using namespace Param;
  SetToolTips(Int(Display_tooltips_help) == 1);
  // While a request is running the controls keep their contents; only the tool tips are refreshed.
  if (download_.Running()) return;
  // Makes cmdODSSSetClick return at once, so chkAutoUpdateClick below can set the enabled state
  // without taking chart values into half-filled boxes.
  activating_ = -1;
  // The unsigned cast covers negative values too: -1 becomes 65535, which is above 1, so GIF is
  // chosen.
  cmbODSSFormat_->setCurrentIndex(static_cast<uint16_t>(Int(ODSS_format)) > 1 ? 0 : Int(ODSS_format));
  ra_[0]->setText(QString::number(Int(ODSS_ra_h)));
  ra_[1]->setText(QString::number(Int(ODSS_ra_m)));
  ra_[2]->setText(QString::number(Int(ODSS_ra_s)));
  // A zero has no sign of its own, so the minus is put in front and the box shows "-0".
  de_[0]->setText((Int(ODSS_de_negzero) == 1 ? QStringLiteral("-") : QString()) + QString::number(Int(ODSS_de_d)));
  de_[1]->setText(QString::number(Int(ODSS_de_m)));
  de_[2]->setText(QString::number(Int(ODSS_de_s)));
  fieldX_[0]->setText(QString::number(Int(ODSS_fv_x_m)));
  fieldX_[1]->setText(QString::number(Int(ODSS_fv_x_s)));
  fieldY_[0]->setText(QString::number(Int(ODSS_fv_y_m)));
  fieldY_[1]->setText(QString::number(Int(ODSS_fv_y_s)));
  optODSScoosys_[Int(ODSS_coosys) != 0 ? 1 : 0]->setChecked(true);
  optImageBack_[Int(ODSS_image_back) != 0 ? 1 : 0]->setChecked(true);
  chkAutoUpdate_->setChecked(Int(ODSS_auto_update) == 1);
  chkAutoUpdateClick();
  const int server = Int(ODSS_server) == 1 ? 1 : 0;
  optSurvey_[server]->setChecked(true);
  // Ends in StoreDssSettings, which reads the controls back into the settings. It must therefore
  // come after all of them are filled, or old contents would replace the stored values.
  optSurveyClick(server);
  activating_ = 0;
  // The guard is lifted, so the chart's values are now taken once, into a complete window.
  if (chkAutoUpdate_->isChecked()) cmdODSSSetClick();
  txtLegend_->setText(Messages::Text(5));
  if (Picture::DssAutoMode() == -1) {
    cmdODSSSetClick();
    // Set before sending, so that the finished hook already finds it when the request ends.
    hideWhenDone_ = true;
    cmdODSSSendClick();
    // The send can return without starting a download, for example when the user answers No. The
    // finished hook may not run then, so the window is hidden here. After a bad box the flag is
    // already cleared and the window stays open.
    if (!download_.Running() && hideWhenDone_) {
      hideWhenDone_ = false;
      hide();
    }
  }
}

// Returns 0 for right ascension, 1 for declination, 2 and 3 for the two field rows, or -1 when
// every box holds a number. The offending box gets the focus with its text selected, ready to be
// overtyped.
int fmDSS::FirstBadRow() {
  // The order of the rows is tied to the messages of cmdODSSSendClick, which adds the row to 5925.
  // The null entries fill up the shorter field rows.
  QLineEdit* rows[4][3] = {{ra_[0], ra_[1], ra_[2]},
                           {de_[0], de_[1], de_[2]},
                           {fieldX_[0], fieldX_[1], nullptr},
                           {fieldY_[0], fieldY_[1], nullptr}};
  for (int row = 0; row < 4; ++row) {
    for (QLineEdit* box : rows[row]) {
      if (box && !Number(box->text())) {
        box->setFocus();
        box->selectAll();
        return row;
      }
    }
  }
  return -1;
}

// Writes the controls into the settings from which the request is later built. It may stop
// partway, so cmdODSSSendClick checks with FirstBadRow before it calls this.
void fmDSS::StoreDssSettings() {
  using namespace Param;
  Int(ODSS_server) = optSurvey_[0]->isChecked() ? 0 : 1;
  // The server just stored decides which survey setting receives the index; the choice made for
  // the other server is kept.
  Int(Int(ODSS_server) == 1 ? STScIDSS_survey : ESODSS_survey) = static_cast<int16_t>(cmbODSSSurvey_->currentIndex());
  Int(ODSS_format) = static_cast<int16_t>(cmbODSSFormat_->currentIndex());
  // A box that is no number ends the store there: the rest keep their values.
  struct Target {
    QLineEdit* box;
    IntegerSetting setting;
  } numbers[] = {{ra_[0], ODSS_ra_h}, {ra_[1], ODSS_ra_m}, {ra_[2], ODSS_ra_s},
                 {de_[0], ODSS_de_d}, {de_[1], ODSS_de_m}, {de_[2], ODSS_de_s}};
  for (const Target& t : numbers) {
    const auto v = Number(t.box->text());
    if (!v) return;
    Int(t.setting) = *v;
  }
  // Needs the numbers stored by the loop above. "-0", "30", "0" gives 1, because the stored 0 has
  // lost its minus. "-5" gives 0, since the degrees carry the sign, and so does "-0" with zero
  // minutes and seconds.
  Int(ODSS_de_negzero) = de_[0]->text().contains(QLatin1Char('-')) && Int(ODSS_de_d) == 0 &&
                                 (Int(ODSS_de_m) != 0 || Int(ODSS_de_s) != 0)
                             ? 1
                             : 0;
  Target fields[] = {{fieldX_[0], ODSS_fv_x_m}, {fieldX_[1], ODSS_fv_x_s}, {fieldY_[0], ODSS_fv_y_m},
                     {fieldY_[1], ODSS_fv_y_s}};
  for (const Target& t : fields) {
    const auto v = Number(t.box->text());
    if (!v) return;
    Int(t.setting) = *v;
  }
  // These last three are reached only when all the number boxes could be read.
  Int(ODSS_auto_update) = chkAutoUpdate_->isChecked() ? 1 : 0;
  Int(ODSS_image_back) = optImageBack_[0]->isChecked() ? 0 : 1;
  Int(ODSS_coosys) = optODSScoosys_[0]->isChecked() ? 0 : 1;
}

// Copies the chart's centre and field into the boxes and stores them. A field over the chosen
// server's limit brings up a message but does not stop the copy.
void fmDSS::cmdODSSSetClick() {
  if (activating_ == -1) return;
  using namespace Param;
  const int16_t server = optSurvey_[1]->isChecked() ? 1 : 0;
  // One box for one cause: whatever runs this again while the box stands
  // open (the window system's events of a restore, an activation) takes
  // the field without a second box over the first.
  if (Dss::FieldOverLimit(Global::ViewState().FieldWidth, Global::ViewState().FieldHeight, server) &&
      !limitBoxOpen_) {
    // Returns the flag to its former value when the block is left, after the message box has
    // closed.
    const QScopedValueRollback<bool> open(limitBoxOpen_, true);
    System::ShowMessage(server == 1 ? 5263 : 5030, 0);
  }
  const Dss::ChartState chart = CurrentChart();
  ra_[0]->setText(QString::number(chart.raH));
  ra_[1]->setText(QString::number(chart.raM));
  ra_[2]->setText(QString::number(chart.raS));
  de_[0]->setText((chart.deNegZero == 1 ? QStringLiteral("-") : QString()) + QString::number(chart.deD));
  de_[1]->setText(QString::number(chart.deM));
  de_[2]->setText(QString::number(chart.deS));
  // The server is passed along because the field is worked out for the selected survey; the result
  // comes back as ready texts for the boxes.
  const Dss::FieldBoxes f = Dss::FieldFromChart(chart, server);
  fieldX_[0]->setText(f.xm);
  fieldX_[1]->setText(f.xs);
  fieldY_[0]->setText(f.ym);
  fieldY_[1]->setText(f.ys);
  // Without this the settings would still describe the earlier boxes, and the request is built
  // from the settings.
  StoreDssSettings();
}

// With automatic update on, the boxes and the set button are locked, because the values come from
// the chart. Ticking the box takes them at once, except during Activate, where the guard in
// cmdODSSSetClick holds that back.
void fmDSS::chkAutoUpdateClick() {
  const bool manual = !chkAutoUpdate_->isChecked();
  for (QLineEdit* box : {ra_[0], ra_[1], ra_[2], de_[0], de_[1], de_[2], fieldX_[0], fieldX_[1], fieldY_[0], fieldY_[1]})
    box->setEnabled(manual);
  cmdODSSSet_->setEnabled(manual);
  if (!manual) cmdODSSSetClick();
}

// Refills the survey list for the chosen server and restores the entry last used with it. The
// radio button must already be switched, since StoreDssSettings reads the server from there.
void fmDSS::optSurveyClick(int index) {
  cmbODSSSurvey_->clear();
  int16_t stored;
  if (index == 1) {
    for (const char* entry : kStsciEntries) cmbODSSSurvey_->addItem(QString::fromLatin1(entry));
    stored = Param::Int(Param::STScIDSS_survey);
  } else {
    for (const char* entry : kEsoEntries) cmbODSSSurvey_->addItem(QString::fromLatin1(entry));
    stored = Param::Int(Param::ESODSS_survey);
  }
  // The unsigned cast sends negative values to the first entry along with those that are too
  // large: -1 becomes 65535. A stored 7 fits the nine STScI entries, but in the ESO list of four
  // it would fall back to 0.
  cmbODSSSurvey_->setCurrentIndex(static_cast<uint16_t>(stored) < cmbODSSSurvey_->count() ? stored : 0);
  StoreDssSettings();
}

// Checks the boxes, stores them, builds the request from the settings, settles whether the image
// can become the chart's background, and only then starts the download.
void fmDSS::cmdODSSSendClick() {
  // A box that is no number sends nothing: the request would carry older values.
  const int bad = FirstBadRow();
  if (bad >= 0) {
    System::ShowMessage(static_cast<int16_t>(5925 + bad), 0);
    // Keeps the window open after an automatic send as well, so that the user can correct the box.
    hideWhenDone_ = false;
    return;
  }
  StoreDssSettings();
  using namespace Param;
  Dss::RequestValues r;
  r.server = Int(ODSS_server);
  r.esoSurvey = Int(ESODSS_survey);
  r.stsciSurvey = Int(STScIDSS_survey);
  r.format = Int(ODSS_format);
  r.raH = Int(ODSS_ra_h);
  r.raM = Int(ODSS_ra_m);
  r.raS = Int(ODSS_ra_s);
  r.deD = Int(ODSS_de_d);
  r.deM = Int(ODSS_de_m);
  r.deS = Int(ODSS_de_s);
  r.deNegZero = Int(ODSS_de_negzero);
  r.fieldXm = Int(ODSS_fv_x_m);
  r.fieldXs = Int(ODSS_fv_x_s);
  r.fieldYm = Int(ODSS_fv_y_m);
  r.fieldYs = Int(ODSS_fv_y_s);
  r.coosys = Int(ODSS_coosys);
  r.imageBack = Int(ODSS_image_back);
  // The chart as it is now: the image is aligned and laid with it, whatever
  // the user does with the chart during the wait.
  const Dss::ChartState chart = CurrentChart();
  // Worked out and published for each request, even when no background is wanted; the switch below
  // looks at it only if one is.
  Picture::ImageBackgroundStatus() = Dss::BackgroundStatus(r, chart);
  int16_t asBackground = 0;
  if (r.imageBack != 0) {
    switch (Picture::ImageBackgroundStatus()) {
      case 0:
        // Only status 0 lets the image be laid behind the chart; -1 stands for yes.
        asBackground = -1;
        break;
      case 2:
        // Only informs: the download still starts, without the background.
        System::ShowMessage(5052, 0);
        break;
      // Here the user decides. Yes fetches the image without laying it behind the chart, as
      // asBackground stays 0; any other answer sends nothing, though the settings are already
      // stored.
      default: {
        System::MessageBox box;
        box.title = QStringLiteral("DSS");
        box.text = Messages::Text(Picture::ImageBackgroundStatus() == 1   ? 5065
                                  : Picture::ImageBackgroundStatus() == 3 ? 5066
                                                                        : 5067);
        box.icon = System::Icon::Warning;
        box.buttons = System::Buttons::YesNo;
        if (System::Show(box) != System::Answer::Yes) return;
      }
    }
  }
  // Gets the copy of the chart that the status was worked out from, so that both describe the same
  // view.
  download_.Start(r, asBackground, chart);
}

void fmDSS::cmdStopTransferClick() { download_.Stop(); }

void fmDSS::cmdExitClick() {
  // This way out keeps the entries, in contrast to a close by the title bar. A running download is
  // not stopped by it.
  StoreDssSettings();
  hide();
}

void fmDSS::closeEvent(QCloseEvent* event) {
  // A running request goes on to its end: the window only hides.
  if (download_.Running()) {
    // download_ is a member of the window, so deleting the window now would take the running
    // request with it.
    event->ignore();
    hide();
    return;
  }
  // Closed by its title bar, the window is unloaded without storing.
  KivraDialog::closeEvent(event);
  // The object lives on until the event loop handles deleteLater, so the slot is emptied first and
  // Instance builds a new window instead of returning this one.
  if (DssWindow() == this) DssWindow() = nullptr;
  deleteLater();
}
