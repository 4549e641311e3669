// The two advanced catalogue option dialogs.
#include <QCheckBox>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "options/fmOptionsDeepSkyAdvanced.h"
#include "options/fmOptionsStarAdvanced.h"
#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/WindowRegistry.h"

namespace {

// Qt::CustomizeWindowHint drops the default title-bar buttons, so only the title and the close
// button named here are shown.
constexpr Qt::WindowFlags kFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;

// The QVBoxLayout created with the frame as its parent installs itself as the frame's layout. Add
// depends on that, because it reaches the layout through frame->layout().
QGroupBox* Frame(QWidget* owner, QVBoxLayout* layout, const char* name, const QString& caption) {
  auto* f = new QGroupBox(caption, owner);
  f->setObjectName(name);
  f->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
  new QVBoxLayout(f);
  layout->addWidget(f);
  return f;
}

// Works on a frame made by Frame, since a group box without a layout would give a null pointer
// here. Control needs a constructor taking a caption and a parent, which check boxes and radio
// buttons both have.
template <typename Control>
Control* Add(QGroupBox* frame, const char* name, const QString& caption) {
  auto* c = new Control(caption, frame);
  c->setObjectName(name);
  frame->layout()->addWidget(c);
  return c;
}

// OK and Cancel at the bottom right.
void Buttons(QWidget* owner, QVBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  ok = new QPushButton(QStringLiteral("OK"), owner);
  ok->setObjectName("cmdOk");
  cancel = new QPushButton(Messages::Text(297), owner);
  cancel->setObjectName("cmdCancel");
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  // The window takes its size from the contents, so longer translated captions widen it, and the
  // user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Gives the 1 or 0 that the settings hold, so a box can be compared with its setting directly.
int16_t Checked(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

}  // namespace

fmOptionsStarAdvanced::fmOptionsStarAdvanced(QWidget* parent) : KivraDialog(parent, 0) {
  setObjectName("fmOptionsStarAdvanced");
  setWindowFlags(kFlags);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  QGroupBox* gsc = Frame(this, layout, "fraGsc", QStringLiteral("Guide Star"));
  chkGscDisplayNso = Add<QCheckBox>(gsc, "chkGscDisplayNso", Messages::Text(756));
  QGroupBox* usno = Frame(this, layout, "fraUsno", QStringLiteral("USNO"));
  chkUsnoMagRB = Add<QCheckBox>(usno, "chkUsnoMagRB", Messages::Text(705));
  QGroupBox* tycho = Frame(this, layout, "fraTycho2", QStringLiteral("Tycho-2"));
  chkTycho2MagBV = Add<QCheckBox>(tycho, "chkTycho2MagBV", Messages::Text(706));
  chkTycho2ProperMotions = Add<QCheckBox>(tycho, "chkTycho2ProperMotions", Messages::Text(5702));
  QGroupBox* ucac = Frame(this, layout, "fraUCAC", QStringLiteral("UCAC1 / UCAC2"));
  chkUCACproperMotions = Add<QCheckBox>(ucac, "chkUCACproperMotions", Messages::Text(5702));
  Buttons(this, layout, cmdOk, cmdCancel);
  setWindowTitle(Messages::Text(704));
  connect(cmdOk, &QPushButton::clicked, this, &fmOptionsStarAdvanced::cmdOkClick);
  connect(cmdCancel, &QPushButton::clicked, this, &fmOptionsStarAdvanced::cmdCancelClick);
  NoAutoDefault();
}

fmOptionsStarAdvanced& fmOptionsStarAdvanced::Instance() {
  QPointer<fmOptionsStarAdvanced>& p = WindowRegistry::Slot<fmOptionsStarAdvanced>();
  // The QPointer turns null when the dialog is destroyed, for instance together with its parent
  // window. The next call then builds a new dialog instead of returning a dangling reference.
  if (!p) p = new fmOptionsStarAdvanced(CommonDialogs::MainWindowWidget());
  return *p;
}

// Refills the boxes from the settings, which drops ticks left over from a cancelled opening. A box
// is ticked only for the value 1, the same value that cmdOkClick writes for a ticked box.
void fmOptionsStarAdvanced::Activate() {
  using namespace Param;
  chkGscDisplayNso->setChecked(Int(Staradv_gscnso) == 1);
  chkUsnoMagRB->setChecked(Int(Staradv_usnomagrb) == 1);
  chkTycho2MagBV->setChecked(Int(Staradv_tycmagbv) == 1);
  chkTycho2ProperMotions->setChecked(Int(Staradv_tycho2pm) == 1);
  chkUCACproperMotions->setChecked(Int(Staradv_ucacpm) == 1);
  const bool on = Int(Display_tooltips_help) != 0;
  const std::pair<QWidget*, int> tips[] = {{chkGscDisplayNso, 1115}, {chkUsnoMagRB, 1116},
                                           {chkTycho2MagBV, 1117},   {chkTycho2ProperMotions, 1791},
                                           {chkUCACproperMotions, 1783}, {cmdOk, 1118},
                                           {cmdCancel, 1119}};
  // An empty text removes a tool tip, so turning Display_tooltips_help off takes effect at the
  // next activation without rebuilding the dialog.
  for (const auto& [w, m] : tips) w->setToolTip(on ? Messages::Text(m) : QString());
}

// Compares all five boxes with their settings first, then stores them. The flag is raised only for
// a real difference, so OK without an edit asks for no recomputation.
void fmOptionsStarAdvanced::cmdOkClick() {
  using namespace Param;
  const std::pair<IntegerSetting, const QCheckBox*> pairs[] = {{Staradv_usnomagrb, chkUsnoMagRB},
                                                               {Staradv_tycmagbv, chkTycho2MagBV},
                                                               {Staradv_gscnso, chkGscDisplayNso},
                                                               {Staradv_ucacpm, chkUCACproperMotions},
                                                               {Staradv_tycho2pm, chkTycho2ProperMotions}};
  bool changed = false;
  for (const auto& [setting, box] : pairs) changed = changed || Int(setting) != Checked(box);
  // The flag belongs to the caller and may not have been set, hence the null test. It is only
  // raised here, so a request made elsewhere survives an OK without changes.
  if (changed && recomputeNeeded_) *recomputeNeeded_ = -1;
  // This loop must stay after the comparison: once the settings are written, no box would differ
  // from its setting any more.
  for (const auto& [setting, box] : pairs) Int(setting) = Checked(box);
  hide();
}

fmOptionsDeepSkyAdvanced::fmOptionsDeepSkyAdvanced(QWidget* parent) : KivraDialog(parent, 0) {
  setObjectName("fmOptionsDeepSkyAdvanced");
  setWindowFlags(kFlags);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  QGroupBox* rngcic = Frame(this, layout, "fraRNGCIC", QStringLiteral("Revised NGC / IC"));
  // Both buttons share the frame as parent, so Qt makes them exclusive and checking one unchecks
  // the other.
  optRngcicMag[0] = Add<QRadioButton>(rngcic, "optRngcicMag0", Messages::Text(5474));
  optRngcicMag[1] = Add<QRadioButton>(rngcic, "optRngcicMag1", Messages::Text(5475));
  Buttons(this, layout, cmdOk, cmdCancel);
  setWindowTitle(Messages::Text(5473));
  connect(cmdOk, &QPushButton::clicked, this, &fmOptionsDeepSkyAdvanced::cmdOkClick);
  connect(cmdCancel, &QPushButton::clicked, this, &fmOptionsDeepSkyAdvanced::cmdCancelClick);
  NoAutoDefault();
}

fmOptionsDeepSkyAdvanced& fmOptionsDeepSkyAdvanced::Instance() {
  QPointer<fmOptionsDeepSkyAdvanced>& p = WindowRegistry::Slot<fmOptionsDeepSkyAdvanced>();
  if (!p) p = new fmOptionsDeepSkyAdvanced(CommonDialogs::MainWindowWidget());
  return *p;
}

void fmOptionsDeepSkyAdvanced::Activate() {
  // Any value other than 0 selects the second button, so one of the two is chosen whatever the
  // setting holds.
  optRngcicMag[Param::Int(Param::Dsadv_visual_magnitude) != 0 ? 1 : 0]->setChecked(true);
}

void fmOptionsDeepSkyAdvanced::cmdOkClick() {
  // The setting's name does not follow its value: 0 is the visual magnitudes.
  const int16_t chosen = optRngcicMag[0]->isChecked() ? 0 : 1;
  // The old value is compared before the next statement overwrites it. Going from 0 to the second
  // button gives 1 != 0 and raises the flag, while confirming 0 again leaves it alone.
  if (Param::Int(Param::Dsadv_visual_magnitude) != chosen && recomputeNeeded_) *recomputeNeeded_ = -1;
  Param::Int(Param::Dsadv_visual_magnitude) = chosen;
  hide();
}
