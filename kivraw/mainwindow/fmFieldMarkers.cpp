/*
 * Builds and runs the modal dialog that edits the field marker settings in three kinds: eyepiece
 * (0), finder (1) and CCD (2). Activate copies the settings into the widgets, a box is checked as
 * the focus leaves it, and OK writes the widgets back, recomputes the marker table from the
 * settings and invalidates the chart. A kind also has two presets, A and B, which share one set of
 * boxes; kinds_ holds both, so the boxes must be stored there before the other preset is shown.
 * Activate has to run before use, since the constructor fills in no values and chooses no kind.
 */
#include "mainwindow/fmFieldMarkers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "mainwindow/DialogLogic.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/Help.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/WindowRegistry.h"

namespace {

using Param::Int;
using Param::Sng;
using Param::Txt;

// Enables or disables a box and gives it the matching background. The colour comes from the
// application palette, not the box's own, because an earlier call has already overwritten the
// box's Base colour.
void SetMarkerBoxEnabled(QWidget* box, bool on) {
  box->setEnabled(on);
  QPalette p = box->palette();
  p.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base : QPalette::Button));
  box->setPalette(p);
}

// Paints a marker line in an entry of the chart colours. The Window colour shows because the line
// frames are built with autoFillBackground on. The entry is used as an index without a range
// check, so it must exist in the table.
void SetLineColour(QFrame* line, int entry) {
  QPalette p = line->palette();
  p.setColor(QPalette::Window, Tables::ToQColor(Tables::ChartColors()[static_cast<size_t>(entry)]));
  line->setPalette(p);
}

using BoxRange = FieldMarkerBoxRange;
// Limits that ValidateBox applies: whether there is a range, low, high, low included, high
// excluded, and the upper limit as the message shows it. kFocal accepts 0 < v <= 100, so 0 is
// refused, while kPresetMinutes accepts 0 to 59 with both ends. kRotation accepts 0 but not 360,
// hence the text 359.99. kAny asks just for a readable number.
constexpr BoxRange kFocal{true, 0, 100, false, false, "100"};
constexpr BoxRange kMillimetres{true, 0, 1000, false, false, "1000"};
constexpr BoxRange kApparent{true, 0, 90, false, false, "90"};
constexpr BoxRange kPresetDegrees{true, 0, 90, true, false, "90"};
constexpr BoxRange kPresetMinutes{true, 0, 59, true, false, "59"};
constexpr BoxRange kRotation{true, 0, 360, true, true, "359.99"};
constexpr BoxRange kAny{false, 0, 0, true, false, ""};

QString Shown(float value, bool show) {
  return show ? DialogLogic::ShortestText(value, QLocale()) : QString();
}

// Number for a setting, or -1 when the box holds no readable number. Activate shows -1 as an empty
// box, so a box left empty comes back empty.
float StoredValue(const QLineEdit* box) {
  const auto v = DialogLogic::ReadLocaleNumber(box->text(), QLocale());
  return v ? *v : -1.0f;
}

// As StoredValue, but a number outside 0 <= v < 360 also becomes -1, which Activate shows as 0.
// This matters for txtCCD(14), whose range is kAny: 400 passes ValidateBox there and is stopped
// here.
float StoredRotation(const QLineEdit* box) {
  const auto v = DialogLogic::ReadLocaleNumber(box->text(), QLocale());
  return v && *v >= 0 && *v < 360 ? *v : -1.0f;
}

}  // namespace

// Creates the three headings and frames first, because the Build methods fill the frames through
// fraFieldMarkers. No heading is checked here: optFieldMarkersClick reaches into the CCD boxes and
// chkCCDguide, which exist only after BuildCcd.
fmFieldMarkers::fmFieldMarkers(QWidget* parent) : KivraDialog(parent, Help::kFieldMarkers) {
  setObjectName("fmFieldMarkers");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* kindGroup = new QButtonGroup(this);
  const int headings[3] = {797, 804, 808};
  for (int k = 0; k < 3; ++k) {
    auto* opt = new QRadioButton(Messages::Text(headings[k]), this);
    opt->setObjectName(QStringLiteral("optFieldMarkers(%1)").arg(k));
    QFont f = opt->font();
    f.setBold(true);
    opt->setFont(f);
    kindGroup->addButton(opt, k);
    optFieldMarkers[static_cast<size_t>(k)] = opt;
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraFieldMarkers(%1)").arg(k));
    frame->setFrameShape(QFrame::StyledPanel);
    fraFieldMarkers[static_cast<size_t>(k)] = frame;
    layout->addWidget(opt);
    layout->addWidget(frame);
    // Changing the kind makes two radio buttons toggle, one off and one on; acting on the one that
    // goes on runs the handler once.
    connect(opt, &QRadioButton::toggled, this, [this, k](bool on) {
      if (on) optFieldMarkersClick(k);
    });
  }
  BuildEyepieceOrFinder(0);
  BuildEyepieceOrFinder(1);
  BuildCcd();
  chkFillAround = new QCheckBox(Messages::Text(821), this);
  chkFillAround->setObjectName("chkFillAround");
  layout->addWidget(chkFillAround);
  auto* buttons = new QHBoxLayout;
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName("cmdOK");
  cmdCancel = new QPushButton(Messages::Text(813), this);
  cmdCancel->setObjectName("cmdCancel");
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  layout->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, &fmFieldMarkers::cmdOkClick);
  connect(cmdCancel, &QPushButton::clicked, this, &fmFieldMarkers::cmdCancelClick);
  connect(chkCCDguide, &QCheckBox::toggled, this, [this] { SetGuideBoxes(); });
  setWindowTitle(Messages::Text(796));
  NoAutoDefault();
  CompactRows();
}

// Creates the dialog on first use. The slot is a QPointer, which turns null when the dialog is
// destroyed, for instance with its parent, so a later call builds a new one instead of returning a
// dangling reference.
fmFieldMarkers& fmFieldMarkers::Instance() {
  QPointer<fmFieldMarkers>& p = WindowRegistry::Slot<fmFieldMarkers>();
  if (!p) p = new fmFieldMarkers(Dialogs::MainWindowWidget());
  return *p;
}

// Fills the frame of kind 0 or 1, which share a layout except for the captions and the Barlow row
// of the eyepiece. Boxes 0 to 2 are single values; boxes 3 to 5 are the degrees, minutes and
// seconds of the preset on show and are also listed in kinds_, through which the preset methods
// reach them.
void fmFieldMarkers::BuildEyepieceOrFinder(int kind) {
  const bool eye = kind == 0;
  const QString base = eye ? QStringLiteral("Eyepiece") : QStringLiteral("Finder");
  auto& boxes = eye ? txtEyepiece : txtFinder;
  auto& checks = eye ? chkEyepiece : chkFinder;
  QFrame* frame = fraFieldMarkers[static_cast<size_t>(kind)];
  auto* grid = new QGridLayout(frame);
  for (int i = 0; i < 2; ++i) {
    auto* c = new QCheckBox(Messages::Text(i == 0 ? 798 : 802), frame);
    c->setObjectName(QStringLiteral("chk%1(%2)").arg(base).arg(i));
    c->setProperty("kindTag", kind);
    checks[static_cast<size_t>(i)] = c;
  }
  grid->addWidget(checks[0], 0, 0, 1, 2);
  grid->addWidget(checks[1], 0, 2, 1, 4);
  const int captions[3] = {eye ? 799 : 805, eye ? 800 : 806, eye ? 801 : 807};
  for (int i = 0; i < 6; ++i) {
    static constexpr BoxRange kRanges[6] = {kFocal,         kMillimetres,   kApparent,
                                            kPresetDegrees, kPresetMinutes, kPresetMinutes};
    auto* b = new QLineEdit(frame);
    b->setObjectName(QStringLiteral("txt%1(%2)").arg(base).arg(i));
    b->setProperty("kindTag", kind);
    // ValidateBox finds the limits by the box's pointer. The label boxes get no entry, which is
    // how it knows to leave their free text alone.
    ranges_[b] = kRanges[i];
    b->setFixedWidth(i < 3 ? 60 : 34);
    SelectAllOnFocus(b);
    b->installEventFilter(this);
    boxes[static_cast<size_t>(i)] = b;
  }
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(Messages::Text(captions[i]), frame);
    l->setObjectName(QStringLiteral("lbl%1(%2)").arg(base).arg(i));
    l->setProperty("kindTag", kind);
    grid->addWidget(l, 1 + i, 0);
    grid->addWidget(boxes[static_cast<size_t>(i)], 1 + i, 1);
  }
  auto* line0 = new QFrame(frame);
  line0->setObjectName(eye ? "lnEyepiece0" : "lnFinder0");
  line0->setFixedSize(40, 2);
  line0->setAutoFillBackground(true);
  (eye ? lnEyepiece0 : lnFinder0) = line0;
  grid->addWidget(line0, 4, 0);
  if (eye) {
    auto* barlow = new QHBoxLayout;
    barlow->addWidget(new QLabel(QStringLiteral("Barlow"), frame));
    auto* group = new QButtonGroup(frame);
    const char* texts[3] = {"-", "2X", "4X"};
    for (int i = 0; i < 3; ++i) {
      auto* o = new QRadioButton(QString::fromLatin1(texts[i]), frame);
      o->setObjectName(QStringLiteral("optBarlow1(%1)").arg(i));
      group->addButton(o, i);
      optBarlow1[static_cast<size_t>(i)] = o;
      barlow->addWidget(o);
    }
    grid->addLayout(barlow, 4, 1);
  }
  auto* label1 = new QLineEdit(frame);
  label1->setObjectName(QStringLiteral("txtLabel%11").arg(base));
  SelectAllOnFocus(label1);
  label1->installEventFilter(this);
  grid->addWidget(label1, 5, 0, 1, 2);

  PresetKind& pk = kinds_[static_cast<size_t>(kind)];
  auto* abGroup = new QButtonGroup(frame);
  pk.optA = new QRadioButton(QStringLiteral("A"), frame);
  pk.optB = new QRadioButton(QStringLiteral("B"), frame);
  pk.optA->setObjectName(QStringLiteral("opt%1(0)").arg(base));
  pk.optB->setObjectName(QStringLiteral("opt%1(1)").arg(base));
  pk.optA->setProperty("kindTag", kind);
  pk.optB->setProperty("kindTag", kind);
  abGroup->addButton(pk.optA, 0);
  abGroup->addButton(pk.optB, 1);
  // Checked before the toggled connections are made below, so PresetSwitch does not run while the
  // boxes and setting names of this kind are still unset.
  pk.optA->setChecked(true);
  grid->addWidget(pk.optA, 1, 2);
  grid->addWidget(pk.optB, 1, 3);
  const char* units[3] = {"°", "'", "\""};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(boxes[static_cast<size_t>(3 + i)], 2, 2 + 2 * i);
    grid->addWidget(new QLabel(QString::fromUtf8(units[i]), frame), 2, 3 + 2 * i);
  }
  auto* zero = new QPushButton(QStringLiteral("0"), frame);
  zero->setObjectName(QStringLiteral("cmd%1Zero").arg(base));
  zero->setFixedWidth(30);
  grid->addWidget(zero, 3, 2);
  (eye ? cmdEyepieceZero : cmdFinderZero) = zero;
  // Empties the boxes of the preset on show. Its numbers in presets change later, when StoreBoxes
  // runs at the next switch or at OK.
  connect(zero, &QPushButton::clicked, this, [this, kind] {
    for (QLineEdit* b : kinds_[static_cast<size_t>(kind)].boxes) b->clear();
  });
  pk.line = new QFrame(frame);
  pk.line->setObjectName(eye ? "lnEyepiece1_2" : "lnFinder1_2");
  pk.line->setFixedSize(40, 2);
  pk.line->setAutoFillBackground(true);
  grid->addWidget(pk.line, 4, 2, 1, 2);
  pk.label2 = new QLineEdit(frame);
  pk.label2->setObjectName(QStringLiteral("txtLabel%12").arg(base));
  SelectAllOnFocus(pk.label2);
  pk.label2->installEventFilter(this);
  grid->addWidget(pk.label2, 5, 2, 1, 6);
  (eye ? txtLabelEyepiece1 : txtLabelFinder1) = label1;
  (eye ? txtLabelEyepiece2 : txtLabelFinder2) = pk.label2;
  pk.boxes = {boxes[3], boxes[4], boxes[5]};
  // Two presets of three parts: entries 0 to 2 are A, 3 to 5 are B, and -1 means an empty box. The
  // size set here also tells Activate how many entries to ask of the setting's list.
  pk.presets.assign(6, -1);
  pk.optSetting = eye ? Param::Fm_eyepiece_opt : Param::Fm_finder_opt;
  pk.listSetting = eye ? Param::Fm_eyepiece_dms : Param::Fm_finder_dms;
  pk.labelA = eye ? Param::Fm_eyepiece_label2a : Param::Fm_finder_label2a;
  pk.labelB = eye ? Param::Fm_eyepiece_label2b : Param::Fm_finder_label2b;
  connect(pk.optA, &QRadioButton::toggled, this, [this, kind](bool on) {
    if (on) PresetSwitch(kind, false);
  });
  connect(pk.optB, &QRadioButton::toggled, this, [this, kind](bool on) {
    if (on) PresetSwitch(kind, true);
  });
}

// Fills the CCD frame. The index in txtCCD fixes a box's role across the class: 0 to 2 are the
// single values, 3 to 5 the X and 6 to 8 the Y preset parts, 9 the rotation, 10 to 14 the guiding
// values. Changing this order means changing the ranges here, Activate, SetGuideBoxes and
// cmdOkClick together.
void fmFieldMarkers::BuildCcd() {
  QFrame* frame = fraFieldMarkers[2];
  auto* grid = new QGridLayout(frame);
  for (int i = 0; i < 2; ++i) {
    auto* c = new QCheckBox(Messages::Text(i == 0 ? 809 : 810), frame);
    c->setObjectName(QStringLiteral("chkCCD(%1)").arg(i));
    c->setProperty("kindTag", 2);
    chkCCD[static_cast<size_t>(i)] = c;
  }
  grid->addWidget(chkCCD[0], 0, 0, 1, 2);
  grid->addWidget(chkCCD[1], 0, 5, 1, 4);
  for (int i = 0; i < 15; ++i) {
    static constexpr BoxRange kRanges[15] = {kFocal,         kMillimetres,   kMillimetres, kPresetDegrees, kPresetMinutes,
                                             kPresetMinutes, kPresetDegrees, kPresetMinutes, kPresetMinutes, kRotation,
                                             kAny,           kAny,           kAny,           kAny,           kAny};
    auto* b = new QLineEdit(frame);
    b->setObjectName(QStringLiteral("txtCCD(%1)").arg(i));
    b->setProperty("kindTag", 2);
    ranges_[b] = kRanges[i];
    b->setFixedWidth((i >= 3 && i <= 8) ? 34 : 50);
    SelectAllOnFocus(b);
    b->installEventFilter(this);
    txtCCD[static_cast<size_t>(i)] = b;
  }
  // Box indexes of the four captioned rows; the fourth row holds the rotation, whose index is 9
  // and not 3.
  const int rows[4] = {0, 1, 2, 9};
  const int captions[4] = {799, 811, 812, 5857};
  for (int r = 0; r < 4; ++r) {
    auto* l = new QLabel(Messages::Text(captions[r]), frame);
    l->setObjectName(QStringLiteral("lblCCD(%1)").arg(rows[r]));
    l->setProperty("kindTag", 2);
    grid->addWidget(l, 1 + r, 0);
    grid->addWidget(txtCCD[static_cast<size_t>(rows[r])], 1 + r, 1);
  }
  lnCCD0 = new QFrame(frame);
  lnCCD0->setObjectName("lnCCD0");
  lnCCD0->setFixedSize(40, 2);
  lnCCD0->setAutoFillBackground(true);
  grid->addWidget(lnCCD0, 5, 0);
  txtLabelCCD1 = new QLineEdit(frame);
  txtLabelCCD1->setObjectName("txtLabelCCD1");
  SelectAllOnFocus(txtLabelCCD1);
  txtLabelCCD1->installEventFilter(this);
  grid->addWidget(txtLabelCCD1, 5, 1, 1, 3);
  chkCCDguide = new QCheckBox(Messages::Text(5861), frame);
  chkCCDguide->setObjectName("chkCCDguide");
  grid->addWidget(chkCCDguide, 6, 0, 1, 4);
  const char* headings[5] = {"dX", "dY", "X", "Y", "Rot"};
  auto* guide = new QGridLayout;
  for (int i = 0; i < 5; ++i) {
    guide->addWidget(new QLabel(QString::fromLatin1(headings[i]), frame), 0, i);
    guide->addWidget(txtCCD[static_cast<size_t>(10 + i)], 1, i);
  }
  grid->addLayout(guide, 7, 0, 1, 5);

  PresetKind& pk = kinds_[2];
  auto* abGroup = new QButtonGroup(frame);
  pk.optA = new QRadioButton(QStringLiteral("A"), frame);
  pk.optB = new QRadioButton(QStringLiteral("B"), frame);
  pk.optA->setObjectName("optCCD(0)");
  pk.optB->setObjectName("optCCD(1)");
  pk.optA->setProperty("kindTag", 2);
  pk.optB->setProperty("kindTag", 2);
  abGroup->addButton(pk.optA, 0);
  abGroup->addButton(pk.optB, 1);
  pk.optA->setChecked(true);
  grid->addWidget(pk.optA, 1, 5);
  grid->addWidget(pk.optB, 1, 6);
  const char* units[6] = {"° X:", "' X:", "\" X:", "° Y:", "' Y:", "\" Y:"};
  for (int i = 0; i < 6; ++i) {
    // The first three parts run down one pair of columns and the next three down the pair to the
    // right. For i = 4 the row is 2 + 1 = 3 and the unit's column 5 + 2 = 7, so the Y minutes box,
    // txtCCD(7), lands in column 8.
    grid->addWidget(new QLabel(QString::fromUtf8(units[i]), frame), 2 + i % 3, 5 + 2 * (i / 3));
    grid->addWidget(txtCCD[static_cast<size_t>(3 + i)], 2 + i % 3, 6 + 2 * (i / 3));
  }
  cmdCCDZero = new QPushButton(QStringLiteral("0"), frame);
  cmdCCDZero->setObjectName("cmdCCDZero");
  cmdCCDZero->setFixedWidth(30);
  grid->addWidget(cmdCCDZero, 5, 5);
  connect(cmdCCDZero, &QPushButton::clicked, this, [this] {
    for (QLineEdit* b : kinds_[2].boxes) b->clear();
  });
  pk.line = new QFrame(frame);
  pk.line->setObjectName("lnCCD1_2");
  pk.line->setFixedSize(40, 2);
  pk.line->setAutoFillBackground(true);
  grid->addWidget(pk.line, 5, 6, 1, 2);
  pk.label2 = new QLineEdit(frame);
  pk.label2->setObjectName("txtLabelCCD2");
  SelectAllOnFocus(pk.label2);
  pk.label2->installEventFilter(this);
  grid->addWidget(pk.label2, 6, 5, 1, 4);
  txtLabelCCD2 = pk.label2;
  // The end is exclusive, so this takes boxes 3 to 8. With six parts per preset, the list below
  // needs twelve entries: 0 to 5 for A and 6 to 11 for B.
  pk.boxes.assign(txtCCD.begin() + 3, txtCCD.begin() + 9);
  pk.presets.assign(12, -1);
  pk.optSetting = Param::Fm_ccd_opt;
  pk.listSetting = Param::Fm_ccd_dms;
  pk.labelA = Param::Fm_ccd_label2a;
  pk.labelB = Param::Fm_ccd_label2b;
  connect(pk.optA, &QRadioButton::toggled, this, [this](bool on) {
    if (on) PresetSwitch(2, false);
  });
  connect(pk.optB, &QRadioButton::toggled, this, [this](bool on) {
    if (on) PresetSwitch(2, true);
  });
}

// Gives 0 for the eyepiece and also when no heading is checked yet.
int fmFieldMarkers::CurrentKind() const {
  if (optFieldMarkers[1]->isChecked()) return 1;
  if (optFieldMarkers[2]->isChecked()) return 2;
  return 0;
}

// Loads the dialog from the settings: tooltips, kind, ticks and values, then the presets. Tooltips
// are set to an empty text when they are switched off, which removes those of an earlier showing.
void fmFieldMarkers::Activate() {
  const bool tips = Int(Param::Display_tooltips_help) == 1;
  const auto tip = [tips](QWidget* w, int message) { w->setToolTip(tips ? Messages::Text(message) : QString()); };
  for (int i = 0; i < 3; ++i) {
    tip(txtEyepiece[static_cast<size_t>(i)], 1307 + i);
    tip(txtEyepiece[static_cast<size_t>(3 + i)], 1310 + i);
    tip(txtFinder[static_cast<size_t>(i)], 1313 + i);
    tip(txtFinder[static_cast<size_t>(3 + i)], 1316 + i);
    tip(txtCCD[static_cast<size_t>(i)], 1319 + i);
    tip(optFieldMarkers[static_cast<size_t>(i)], 1297 + i);
    tip(optBarlow1[static_cast<size_t>(i)], 1753 + i);
  }
  for (int i = 0; i < 6; ++i) tip(txtCCD[static_cast<size_t>(3 + i)], 1322 + i);
  tip(txtCCD[9], 1865);
  for (int i = 0; i < 5; ++i) tip(txtCCD[static_cast<size_t>(10 + i)], 1866 + i);
  for (QLineEdit* l : {txtLabelEyepiece1, txtLabelEyepiece2, txtLabelFinder1, txtLabelFinder2, txtLabelCCD1,
                       txtLabelCCD2})
    tip(l, 1752);
  tip(chkEyepiece[0], 1300);
  tip(chkEyepiece[1], 1301);
  tip(chkFinder[0], 1302);
  tip(chkFinder[1], 1303);
  tip(chkCCD[0], 1304);
  tip(chkCCD[1], 1305);
  tip(chkFillAround, 1306);
  tip(chkCCDguide, 1871);
  for (int k = 0; k < 3; ++k) {
    tip(kinds_[static_cast<size_t>(k)].optA, 1328 + 2 * k);
    tip(kinds_[static_cast<size_t>(k)].optB, 1329 + 2 * k);
  }
  tip(cmdEyepieceZero, 1334);
  tip(cmdFinderZero, 1335);
  tip(cmdCCDZero, 1336);

  int16_t type = Int(Param::Fm_type);
  if (type < 0 || type > 2) type = 0;
  // setChecked emits nothing on a button that is already checked, so the enabling of the frames is
  // then run by a direct call.
  if (optFieldMarkers[static_cast<size_t>(type)]->isChecked()) {
    optFieldMarkersClick(type);
  } else {
    optFieldMarkers[static_cast<size_t>(type)]->setChecked(true);
  }
  // Values other than 0 and 1 (a hand-edited configuration) show unticked.
  const auto check = [](QCheckBox* c, Param::IntegerSetting s) { c->setChecked(Int(s) == 1); };
  check(chkEyepiece[0], Param::Fm_eyepiece_0);
  check(chkEyepiece[1], Param::Fm_eyepiece_1);
  check(chkFinder[0], Param::Fm_finder_0);
  check(chkFinder[1], Param::Fm_finder_1);
  check(chkCCD[0], Param::Fm_ccd_0);
  check(chkCCD[1], Param::Fm_ccd_1);
  check(chkFillAround, Param::Fm_fill_around);
  SetLineColour(lnEyepiece0, 30);
  SetLineColour(lnFinder0, 30);
  SetLineColour(lnCCD0, 30);

  using namespace Param;
  txtLabelEyepiece1->setText(Txt(Fm_eyepiece_label1));
  txtEyepiece[0]->setText(Shown(Sng(Fm_eyepiece_foc), Sng(Fm_eyepiece_foc) > 0));
  txtEyepiece[1]->setText(Shown(Sng(Fm_eyepiece_efoc), Sng(Fm_eyepiece_efoc) > 0));
  txtEyepiece[2]->setText(Shown(Sng(Fm_eyepiece_efield), Sng(Fm_eyepiece_efield) > 0));
  txtLabelFinder1->setText(Txt(Fm_finder_label1));
  txtFinder[0]->setText(Shown(Sng(Fm_finder_foc), Sng(Fm_finder_foc) > 0));
  txtFinder[1]->setText(Shown(Sng(Fm_finder_efoc), Sng(Fm_finder_efoc) > 0));
  txtFinder[2]->setText(Shown(Sng(Fm_finder_efield), Sng(Fm_finder_efield) > 0));
  txtLabelCCD1->setText(Txt(Fm_ccd_label1));
  txtCCD[0]->setText(Shown(Sng(Fm_ccd_foc), Sng(Fm_ccd_foc) > 0));
  txtCCD[1]->setText(Shown(Sng(Fm_ccd_x), Sng(Fm_ccd_x) > 0));
  txtCCD[2]->setText(Shown(Sng(Fm_ccd_y), Sng(Fm_ccd_y) > 0));
  // A stored rotation out of range, such as the -1 of an unreadable entry, shows as 0 rather than
  // as an empty box.
  const auto rotation = [](float v) { return v >= 0 && v < 360 ? Shown(v, true) : QStringLiteral("0"); };
  txtCCD[9]->setText(rotation(Sng(Fm_ccd_rot)));
  chkCCDguide->setChecked(Int(Fm_guide) == 1);
  // Zero is shown for these two offsets, unlike the other plain values, which need to be above
  // zero to appear; the -1 of an empty box stays hidden in both cases.
  txtCCD[10]->setText(Shown(Sng(Fm_ccd_g_d_x), Sng(Fm_ccd_g_d_x) >= 0));
  txtCCD[11]->setText(Shown(Sng(Fm_ccd_g_d_y), Sng(Fm_ccd_g_d_y) >= 0));
  txtCCD[12]->setText(Shown(Sng(Fm_ccd_g_x), Sng(Fm_ccd_g_x) > 0));
  txtCCD[13]->setText(Shown(Sng(Fm_ccd_g_y), Sng(Fm_ccd_g_y) > 0));
  txtCCD[14]->setText(rotation(Sng(Fm_g_rot)));
  const int16_t barlow = Int(Fm_barlow);
  optBarlow1[static_cast<size_t>(barlow == 0 ? 0 : barlow == 1 ? 1 : 2)]->setChecked(true);

  for (int k = 0; k < 3; ++k) {
    PresetKind& pk = kinds_[static_cast<size_t>(k)];
    // Labels and numbers must both be loaded before ShowPreset, which fills the boxes and the
    // label box from them. It indexes presets up to twice the number of boxes, so the list must
    // keep its full length.
    pk.labels = {Txt(pk.labelA), Txt(pk.labelB)};
    pk.presets = DialogLogic::ParsePresetList(Txt(pk.listSetting), static_cast<int>(pk.presets.size()));
    // The boxes show the preset the setting names before any switch, so
    // that the switch below stores them into that same preset.
    const bool chosenB = Int(pk.optSetting) != 0;
    ShowPreset(k, chosenB);
    QRadioButton* target = chosenB ? pk.optB : pk.optA;
    // With armed at -1 a switch stores the boxes into the preset being left. If A is checked, B is
    // wanted and the boxes already show B, a live signal would copy B's numbers over A, so the
    // signals are blocked. With armed at 0 PresetSwitch stores into the chosen preset itself,
    // which changes nothing.
    if (pk.armed == 0) {
      target->setChecked(true);
    } else if (!target->isChecked()) {
      const QSignalBlocker blockA(pk.optA), blockB(pk.optB);
      target->setChecked(true);
    }
    // Set here as well because PresetSwitch, which otherwise colours the line, may not have run.
    SetLineColour(pk.line, chosenB ? 32 : 31);
    // From here on a click on A or B is a real switch, and PresetSwitch saves the boxes into the
    // preset being left.
    pk.armed = -1;
  }
  SetGuideBoxes();
}

// The guiding boxes are open only while CCD is the chosen kind and its guide box is ticked. Run it
// after anything that enables the CCD frame's boxes as a whole.
void fmFieldMarkers::SetGuideBoxes() {
  const bool on = CurrentKind() == 2 && chkCCDguide->isChecked();
  for (int i = 10; i < 15; ++i) SetMarkerBoxEnabled(txtCCD[static_cast<size_t>(i)], on);
}

// Opens the frame of the chosen kind and closes the other two. The boxes are handled one by one as
// well, since their background does not follow from disabling the frame. SetGuideBoxes comes last
// because the loop also opens the guiding boxes.
void fmFieldMarkers::optFieldMarkersClick(int kind) {
  for (int k = 0; k < 3; ++k) {
    const bool on = k == kind;
    fraFieldMarkers[static_cast<size_t>(k)]->setEnabled(on);
    for (QLineEdit* b : fraFieldMarkers[static_cast<size_t>(k)]->findChildren<QLineEdit*>()) SetMarkerBoxEnabled(b, on);
  }
  SetGuideBoxes();
}

// Copies one preset from kinds_ into the shared boxes and label, replacing what they held;
// anything still wanted must be stored first. For the CCD, preset B starts at entry 6, so box 0
// shows presets[6]. A negative entry shows as empty.
void fmFieldMarkers::ShowPreset(int kind, bool chosenB) {
  PresetKind& pk = kinds_[static_cast<size_t>(kind)];
  const size_t parts = pk.boxes.size();
  const size_t first = chosenB ? parts : 0;
  for (size_t i = 0; i < parts; ++i) {
    const int16_t v = pk.presets[first + i];
    pk.boxes[i]->setText(v < 0 ? QString() : QString::number(v));
  }
  pk.label2->setText(pk.labels[chosenB ? 1 : 0]);
}

// The reverse of ShowPreset for the numbers: the boxes go into one half of presets, and a box
// without a whole number becomes -1. The label is not taken here; ValidatePresetLabel does that.
void fmFieldMarkers::StoreBoxes(int kind, bool intoB) {
  PresetKind& pk = kinds_[static_cast<size_t>(kind)];
  const size_t parts = pk.boxes.size();
  const size_t first = intoB ? parts : 0;
  for (size_t i = 0; i < parts; ++i) {
    const auto v = DialogLogic::ReadWholeNumber(pk.boxes[i]->text());
    pk.presets[first + i] = v ? *v : -1;
  }
}

// Runs when A or B becomes checked. Going from A to B with armed at -1, the target is A: the boxes
// still hold A's numbers and are saved there before ShowPreset overwrites them with B's. The
// choice is written to its setting here, without waiting for OK.
void fmFieldMarkers::PresetSwitch(int kind, bool chosenB) {
  PresetKind& pk = kinds_[static_cast<size_t>(kind)];
  SetLineColour(pk.line, chosenB ? 32 : 31);
  Int(pk.optSetting) = chosenB ? 1 : 0;
  const bool target = pk.armed == -1 ? !chosenB : chosenB;
  StoreBoxes(kind, target);
  ShowPreset(kind, chosenB);
}

// Keeps the text of the shared label box under the preset now checked. It has to run before the
// radio buttons change: afterwards the text would go to the wrong preset, and ShowPreset would
// replace the box's content.
void fmFieldMarkers::ValidatePresetLabel(int kind) {
  PresetKind& pk = kinds_[static_cast<size_t>(kind)];
  pk.labels[pk.optB->isChecked() ? 1 : 0] = pk.label2->text();
}

// Checks one box against its range. An empty box is accepted as having no value. Text that is no
// number brings a message and stays in the box, while a number out of range brings a message
// naming the limits and is cleared.
void fmFieldMarkers::ValidateBox(QLineEdit* box) {
  if (box->text().isEmpty()) return;
  const auto found = ranges_.find(box);
  if (found == ranges_.end()) return;
  const BoxRange& range = found->second;
  bool ok = false;
  const double v = QLocale().toDouble(box->text().trimmed(), &ok);
  // A guiding value that single precision cannot hold counts as no number.
  if (!ok || !std::isfinite(v) || (!range.limited && !DialogLogic::ReadLocaleNumber(box->text(), QLocale()))) {
    System::ShowMessage(814, 0);
    return;
  }
  if (!range.limited) return;
  // For kApparent, 0 fails here because the low end is not included, while 90 passes below; for
  // kRotation it is the other way round, with 0 accepted and 360 refused.
  const bool lowOk = range.lowIncluded ? v >= range.low : v > range.low;
  const bool highOk = range.highExcluded ? v < range.high : v <= range.high;
  if (lowOk && highOk) return;
  System::ShowMessageWithText(815, QStringLiteral("0 ") + Messages::Text(816) + QLatin1Char(' ') +
                                       QLatin1String(range.limitText), 0);
  box->clear();
}

// Writes the widgets into the settings, then derives the marker table from them. A value that
// ValidateBox clears on the way does not stop OK; it is stored as -1.
void fmFieldMarkers::cmdOkClick() {
  // A box that still has the focus is checked before anything is stored.
  if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
    // The focused line edit may belong to another window of the program, which must not be checked
    // here.
    if (focused->window() == this) {
      ValidateBox(focused);
      for (int k = 0; k < 3; ++k)
        if (focused == kinds_[static_cast<size_t>(k)].label2) ValidatePresetLabel(k);
    }
  }
  using namespace Param;
  Int(Fm_type) = static_cast<int16_t>(CurrentKind());
  Int(Fm_eyepiece_0) = chkEyepiece[0]->isChecked() ? 1 : 0;
  Int(Fm_eyepiece_1) = chkEyepiece[1]->isChecked() ? 1 : 0;
  Int(Fm_finder_0) = chkFinder[0]->isChecked() ? 1 : 0;
  Int(Fm_finder_1) = chkFinder[1]->isChecked() ? 1 : 0;
  Int(Fm_ccd_0) = chkCCD[0]->isChecked() ? 1 : 0;
  Int(Fm_ccd_1) = chkCCD[1]->isChecked() ? 1 : 0;
  Int(Fm_fill_around) = chkFillAround->isChecked() ? 1 : 0;
  for (int k = 0; k < 3; ++k) Int(kinds_[static_cast<size_t>(k)].optSetting) = kinds_[static_cast<size_t>(k)].optB->isChecked() ? 1 : 0;
  // Saves both presets of a kind. The boxes hold only the preset on show, so they are stored into
  // its half first; the other half is already in presets from Activate or the last switch. Only
  // then is the whole list formatted into the one text setting.
  const auto finishPresets = [&](int k) {
    PresetKind& pk = kinds_[static_cast<size_t>(k)];
    pk.armed = 0;
    StoreBoxes(k, pk.optB->isChecked());
    pk.armed = -1;
    Txt(pk.listSetting) = DialogLogic::FormatPresetList(pk.presets);
    Txt(pk.labelA) = pk.labels[0];
    Txt(pk.labelB) = pk.labels[1];
  };
  Sng(Fm_eyepiece_foc) = StoredValue(txtEyepiece[0]);
  Sng(Fm_eyepiece_efoc) = StoredValue(txtEyepiece[1]);
  Sng(Fm_eyepiece_efield) = StoredValue(txtEyepiece[2]);
  finishPresets(0);
  Txt(Fm_eyepiece_label1) = txtLabelEyepiece1->text();
  Int(Fm_barlow) = optBarlow1[0]->isChecked() ? 0 : optBarlow1[1]->isChecked() ? 1 : 2;
  Sng(Fm_finder_foc) = StoredValue(txtFinder[0]);
  Sng(Fm_finder_efoc) = StoredValue(txtFinder[1]);
  Sng(Fm_finder_efield) = StoredValue(txtFinder[2]);
  finishPresets(1);
  Txt(Fm_finder_label1) = txtLabelFinder1->text();
  Sng(Fm_ccd_foc) = StoredValue(txtCCD[0]);
  Sng(Fm_ccd_x) = StoredValue(txtCCD[1]);
  Sng(Fm_ccd_y) = StoredValue(txtCCD[2]);
  Sng(Fm_ccd_rot) = StoredRotation(txtCCD[9]);
  Int(Fm_guide) = chkCCDguide->isChecked() ? 1 : 0;
  Sng(Fm_ccd_g_d_x) = StoredValue(txtCCD[10]);
  Sng(Fm_ccd_g_d_y) = StoredValue(txtCCD[11]);
  Sng(Fm_ccd_g_x) = StoredValue(txtCCD[12]);
  Sng(Fm_ccd_g_y) = StoredValue(txtCCD[13]);
  Sng(Fm_g_rot) = StoredRotation(txtCCD[14]);
  finishPresets(2);
  Txt(Fm_ccd_label1) = txtLabelCCD1->text();
  // The inputs are read back from the settings, so this must follow all the assignments above.
  Tables::FieldMarkers() = DialogLogic::ComputeFieldMarkers(DialogLogic::FieldMarkerInputsFromSettings());
  hide();
  Global::InvalidateChart();
}

// Serves the line edits, on which it is installed: leaving a box checks it, and Return in a label
// box moves on. Apart from that Return the events go on to KivraDialog.
bool fmFieldMarkers::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !validating_) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Only a move between controls of this dialog validates (not a message
    // box or another program taking the focus).
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        // ValidateBox can open a message, which moves the focus again; the flag keeps such a
        // nested focus change from starting a second check.
        validating_ = true;
        for (int k = 0; k < 3; ++k)
          if (box == kinds_[static_cast<size_t>(k)].label2) ValidatePresetLabel(k);
        ValidateBox(box);
        validating_ = false;
      }
    }
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      QWidget* next = nullptr;
      if (watched == txtLabelEyepiece1) next = txtLabelEyepiece2;
      if (watched == txtLabelFinder1) next = txtLabelFinder2;
      if (watched == txtLabelCCD1) next = txtLabelCCD2;
      if (watched == txtLabelEyepiece2 || watched == txtLabelFinder2 || watched == txtLabelCCD2) next = cmdOK;
      if (next) {
        // Return leads from the first label to the second and from there to OK. The Tab reason
        // passes the test above, so leaving the second label this way stores its text. Returning
        // true keeps the key from the box and the base class.
        next->setFocus(Qt::TabFocusReason);
        return true;
      }
    }
  }
  return KivraDialog::eventFilter(watched, event);
}
