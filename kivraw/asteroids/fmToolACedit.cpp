// The asteroid tool's editing of the selected records and its command
// buttons.
#include "asteroids/fmToolAC.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "asteroids/AcEdit.h"
#include "asteroids/AcList.h"
#include "asteroids/ToolAC.h"
#include "asteroids/ToolACHost.h"
#include "asteroids/TwoStateClickBox.h"
#include "asteroids/fmToolACadd.h"
#include "asteroids/fmToolACexport.h"
#include "asteroids/fmToolACfilter.h"
#include "asteroids/fmToolACsearch.h"
#include "asteroids/fmToolACselect.h"
#include "asteroids/fmToolACsort.h"
#include "chart/ChartTables.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "settings/DialogGuards.h"
#include "settings/MainServices.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/ToolWindows.h"
#include "settings/Twips.h"

// ---- editing of the selection ----------------------------------------------

namespace {

ToolAC::ACrepository& Repo() { return ToolAC::Repository(); }

// An element the readers of element files would refuse: not stored.
constexpr int kRefusedElementMessage = 5997;

void WarnEdit(int title, int text) {
  System::MessageBox box;
  box.title = Messages::Text(title);
  box.text = Messages::Text(text);
  box.icon = System::Icon::Warning;
  System::Show(box);
}

bool AskYesNo(int title, int text, bool defaultNo) {
  System::MessageBox box;
  box.title = Messages::Text(title);
  box.text = Messages::Text(text);
  box.icon = System::Icon::Warning;
  box.buttons = System::Buttons::YesNo;
  box.defaultNo = defaultNo;
  return System::Show(box) == System::Answer::Yes;
}

double ChartJulianDay() { return Date2JulianDay(&SiteDate::Date()); }

// The record's place at `jd` with the Sun at `sunDistance`; false when the
// library cannot compute it.
bool ComputePlace(const ToolAC::AcRecord& r, double jd, double sunDistance, const QByteArray& path, float* ra,
                  float* dec, float* x, float* y, float* magnitude) {
  const auto& view = Global::ViewState();
  double distance = 0;
  // A negative return means failure, and the output values must then not be used. The computed
  // distance is needed for the call only and is dropped.
  return ToolAC::CurrentLibraryHost().Position(r.asteroid, Param::Int(Param::Solsys_topo), r.elements, r.h, r.g,
                                               r.magnitudeLaw, jd, &SiteDate::Site(), view.CentreRA, view.CentreDec,
                                               view.FieldLarger, view.Rotation, view.Mirror, sunDistance,
                                               path.constData(), ra, dec, x, y, magnitude, &distance) >= 0;
}

}  // namespace

// Translates selected list rows into table record numbers, in list order. With AcListMap {5, 9,
// 12} and rows 0 and 2 selected the result is {5, 12}. Rows beyond AcListCount have no valid map
// entry and are left out.
std::vector<int32_t> fmToolAC::SelectedRecords() const {
  const auto& state = ToolAC::State();
  std::vector<int32_t> out;
  for (int k = 0; k < lstAC->count() && k < state.AcListCount; ++k) {
    if (lstAC->item(k)->isSelected()) out.push_back(state.AcListMap[static_cast<size_t>(k)]);
  }
  return out;
}

void fmToolAC::BoxGotFocus(QWidget* box) {
  auto* line = qobject_cast<QLineEdit*>(box);
  if (!line) return;
  // FocusText is the text Refuse puts back, so it must be taken before the user types. The three
  // boxes left out have no check in ValidateBox and must not overwrite it.
  if (line != txtRA && line != txtDE && line != txtMag) FocusText = line->text();
  QTimer::singleShot(0, line, &QLineEdit::selectAll);
}

// Sends a box to the check that stores its value; any other widget is ignored. `tell` matters for
// elements only: with false a refused element stays held without a message, so that the caller can
// report it once.
void fmToolAC::ValidateBox(QObject* box, bool tell) {
  for (int i = 0; i < 9; ++i) {
    if (box == txtACOE[static_cast<size_t>(i)]) return ValidateElement(i, tell);
  }
  for (int i = 0; i < 2; ++i) {
    if (box == txtMagElts[static_cast<size_t>(i)]) return ValidateMagnitude(i);
    if (box == txtACTrajectory[static_cast<size_t>(i)]) return ValidateTrajectoryDate(i);
  }
  if (box == txtACNbSteps) return ValidateSteps();
  if (box == cmbACTypesStep) return ValidateUnit();
}

// Restores the text the box had when it got the focus. Code that changes a box without the focus
// has to set FocusText first, or another box's text would land here.
void fmToolAC::Refuse(QLineEdit* box, int message) {
  WarnEdit(514, message);
  box->setText(FocusText);
}

// Judges an element box in two stages. Text that is no number is refused at once and the old text
// comes back. A number is marked as held and then tried together with the other held values.
// Nothing happens unless exactly one record is selected, because the boxes could not be matched to
// a record otherwise.
void fmToolAC::ValidateElement(int index, bool tell) {
  if (index < 0 || index >= ToolAC::kElementCount) return;
  QLineEdit* box = txtACOE[static_cast<size_t>(index)];
  const int record = FocusedRecord();
  if (record < 1 || SelectedRecords().size() != 1) return;
  double value = 0;
  if (!ToolAC::ReadElementText(box->text(), &value)) return Refuse(box, 513);
  const ToolAC::AcRecord& r = Repo().Table()[record];
  // A box left as it was is not judged again: leaving it must not repeat a
  // refusal of another element.
  if (!heldElements_[static_cast<size_t>(index)] && value == r.elements[index]) return;
  // Held means that the box shows a number which is not yet in the record. If one element is
  // refused, it stays held, and changing a second one later tries both again, so a pair that is
  // only valid together can still be entered.
  heldElements_[static_cast<size_t>(index)] = true;
  heldRecord_ = record;
  const int refused = StoreHeldElements(record);
  if (refused != ToolAC::kNothingRefused && tell) TellRefused(refused);
}

// Stores all held elements or none. They are laid over a copy of the record's elements and the
// copy is tested as a whole; on a refusal the record and the held marks stay untouched, and the
// code of the refused value is returned.
int fmToolAC::StoreHeldElements(int record) {
  ToolAC::AcRecord& r = Repo().Table()[record];
  double elements[ToolAC::kElementCount];
  std::copy(std::begin(r.elements), std::end(r.elements), elements);
  for (int i = 0; i < ToolAC::kElementCount; ++i) {
    // A held box holds a number: it passed the number test when it was left.
    if (heldElements_[static_cast<size_t>(i)]) {
      ToolAC::ReadElementText(txtACOE[static_cast<size_t>(i)]->text(), &elements[i]);
    }
  }
  // H and g take part in the test, so the code returned can also name a magnitude parameter
  // instead of an element.
  const int refused = ToolAC::RefusedElement(r.asteroid == 1, elements, r.h, r.g);
  if (refused != ToolAC::kNothingRefused) return refused;
  for (int i = 0; i < ToolAC::kElementCount; ++i) {
    // Only a real difference marks the database as changed, so a number typed again as it was does
    // not lead to a question about saving.
    if (elements[i] != r.elements[i]) {
      r.elements[i] = elements[i];
      Repo().HasChanged = true;
    }
  }
  heldElements_ = {};
  return ToolAC::kNothingRefused;
}

// Codes below kElementCount are indexes into the element boxes; kRefusedH means the first
// magnitude box and any other code the second. The message quotes the box text, which is what the
// user typed, as the record still has the old value.
void fmToolAC::TellRefused(int refused) {
  const int record = FocusedRecord();
  const int16_t law = record > 0 ? Repo().Table()[record].magnitudeLaw : 0;
  QLineEdit* box = refused < ToolAC::kElementCount ? txtACOE[static_cast<size_t>(refused)]
                                                   : txtMagElts[refused == ToolAC::kRefusedH ? 0 : 1];
  System::MessageBox message;
  message.title = Messages::Text(514);
  message.text = Messages::Text(kRefusedElementMessage) + QStringLiteral("\n") + ToolAC::ElementName(refused, law) +
                 QStringLiteral(" = ") + box->text();
  message.icon = System::Icon::Warning;
  System::Show(message);
}

// Gives the held values a last try before Apply or Close goes on. True means that one was refused
// and reported, and the caller must stop. Without held values, or once they could be stored, it
// returns false.
bool fmToolAC::HeldElementsRefused() {
  if (std::none_of(heldElements_.begin(), heldElements_.end(), [](bool held) { return held; })) return false;
  const int record = FocusedRecord();
  // With no single record selected the held values belong to nothing that could take them, so they
  // are dropped and do not block the caller.
  if (record < 1 || SelectedRecords().size() != 1) {
    heldElements_ = {};
    return false;
  }
  const int refused = StoreHeldElements(record);
  if (refused == ToolAC::kNothingRefused) return false;
  TellRefused(refused);
  QLineEdit* box = refused < ToolAC::kElementCount ? txtACOE[static_cast<size_t>(refused)]
                                                   : txtMagElts[refused == ToolAC::kRefusedH ? 0 : 1];
  // The box named by the refusal gets the focus, which need not be the one edited last.
  box->setFocus();
  box->selectAll();
  return true;
}

// Unlike an element, a magnitude parameter is never held: it goes into the record at once and is
// part of the next test in StoreHeldElements. An empty box is valid and is stored as kNoValue.
void fmToolAC::ValidateMagnitude(int index) {
  if (index < 0 || index > 1) return;
  QLineEdit* box = txtMagElts[static_cast<size_t>(index)];
  const int record = FocusedRecord();
  if (record < 1 || SelectedRecords().size() != 1) return;
  ToolAC::AcRecord& r = Repo().Table()[record];
  float& parameter = index == 0 ? r.h : r.g;
  float value = 0;
  switch (ToolAC::ReadMagnitudeText(box->text(), &value)) {
    case ToolAC::MagnitudeText::Refused: return Refuse(box, 639);
    case ToolAC::MagnitudeText::Empty: value = ToolAC::kNoValue; break;
    case ToolAC::MagnitudeText::Value: break;
  }
  if (value != parameter) {
    parameter = value;
    Repo().HasChanged = true;
  }
}

// The date goes to every selected record, not just the focused one. A text that cannot be read is
// refused before any record is touched.
void fmToolAC::ValidateTrajectoryDate(int index) {
  if (index < 0 || index > 1) return;
  QLineEdit* box = txtACTrajectory[static_cast<size_t>(index)];
  double value = 0;
  if (!ToolAC::ReadTrajectoryDateText(box->text(), &value)) return Refuse(box, 539);
  ToolAC::AcTable& table = Repo().Table();
  for (int32_t i : SelectedRecords()) {
    double& stored = index == 0 ? table[i].trajectoryStart : table[i].trajectoryEnd;
    if (stored != value) {
      stored = value;
      Repo().HasChanged = true;
    }
  }
  ShowTrajectoryDate(static_cast<int16_t>(index));
}

// Writes the step count to the whole selection, in the same way as the trajectory dates.
void fmToolAC::ValidateSteps() {
  int16_t value = 0;
  if (!ToolAC::ReadStepText(txtACNbSteps->text(), &value)) return Refuse(txtACNbSteps, 540);
  ToolAC::AcTable& table = Repo().Table();
  for (int32_t i : SelectedRecords()) {
    if (table[i].trajectorySteps != value) {
      table[i].trajectorySteps = value;
      Repo().HasChanged = true;
    }
  }
}

void fmToolAC::ValidateUnit() {
  // No unit shown (the selected records differ): nothing to write.
  const int position = cmbACTypesStep->currentIndex();
  if (position < 0) return;
  ToolAC::AcTable& table = Repo().Table();
  for (int32_t i : SelectedRecords()) {
    // The position in the combo box is itself the stored unit, so the order of its entries must
    // not change without converting saved records.
    if (table[i].trajectoryUnit != position) {
      table[i].trajectoryUnit = static_cast<int16_t>(position);
      Repo().HasChanged = true;
    }
  }
}

// Ticking computes the place of each selected record for the chart date; unticking removes it.
// When the computation fails the flag stays 1 but the place becomes kNoValue, which is how Goto
// recognises the failure.
void fmToolAC::PositionClick() {
  const bool on = chkACDisplayPosition->checkState() == Qt::Checked;
  // Date, path and Sun distance are the same for all records and are fetched once, ahead of the
  // loop.
  const double jd = ChartJulianDay();
  const QByteArray path = QFile::encodeName(Solsys::EphemerisPath());
  const double sunDistance = Solsys::SolarSystemBodies().SunDistance;
  ToolAC::AcTable& table = Repo().Table();
  for (int32_t i : SelectedRecords()) {
    ToolAC::AcRecord& r = table[i];
    r.showPosition = on ? 1 : 0;
    float ra = 0, dec = 0, x = 0, y = 0, magnitude = 0;
    if (on && ComputePlace(r, jd, sunDistance, path, &ra, &dec, &x, &y, &magnitude)) {
      r.ra = ra;
      r.dec = dec;
      r.x = x;
      r.y = y;
      r.magnitude = magnitude;
    } else {
      r.ra = r.dec = r.magnitude = ToolAC::kNoValue;
    }
  }
  SelectionDisplay();
  Repo().HasChanged = true;
}

void fmToolAC::TrajectoryClick() {
  const bool on = chkACDisplayTrajectory->checkState() == Qt::Checked;
  ToolAC::AcTable& table = Repo().Table();
  const std::vector<int32_t> selected = SelectedRecords();
  for (int32_t i : selected) table[i].showTrajectory = on ? 1 : 0;
  // Going to a trajectory needs one definite record, so two selected records disable the button
  // even when the box is ticked.
  cmdACTrajectorygoto->setEnabled(on && selected.size() == 1);
  Repo().HasChanged = true;
}

void fmToolAC::NumbersClick() {
  Param::Int(Param::Ac_display_num) = chkACdisplayNum->isChecked() ? 1 : 0;
  BuildList();
}

// Only the kT and kEpoch boxes hold dates; a call for any other box, or for a disabled one, does
// nothing.
void fmToolAC::ElementDateClick(int box) {
  if (box != ToolAC::kT && box != ToolAC::kEpoch) return;
  QLineEdit* edit = txtACOE[static_cast<size_t>(box)];
  if (!edit->isEnabled()) return;
  // A box that has the focus already had its text kept by BoxGotFocus. Otherwise it is taken now,
  // so that a refusal restores this box's own text.
  if (QApplication::focusWidget() != edit) FocusText = edit->text();
  // A box without a number starts the picker on the chart date.
  double jd = 0;
  if (!ToolAC::ReadElementText(edit->text(), &jd)) jd = ChartJulianDay();
  if (ToolAC::CurrentToolHost().PickDate(jd, this)) edit->setText(ToolAC::JulianDayText(jd));
  // Runs also when the picker was cancelled, as the box may hold a typed text that has not been
  // judged yet.
  ValidateElement(box);
  edit->setFocus();
}

// Works like ElementDateClick for the trajectory's start (0) and end (1), but the result is stored
// in every selected record.
void fmToolAC::TrajectoryDateClick(int index) {
  if (index < 0 || index > 1) return;
  QLineEdit* edit = txtACTrajectory[static_cast<size_t>(index)];
  if (!edit->isEnabled()) return;
  if (QApplication::focusWidget() != edit) FocusText = edit->text();
  double jd = 0;
  if (!ToolAC::ReadElementText(edit->text(), &jd)) jd = ChartJulianDay();
  if (ToolAC::CurrentToolHost().PickDate(jd, this)) edit->setText(ToolAC::JulianDayText(jd));
  ValidateTrajectoryDate(index);
}

void fmToolAC::CurrentDateClick(int index) {
  if (index < 0 || index > 1) return;
  QLineEdit* edit = txtACTrajectory[static_cast<size_t>(index)];
  // Only the box is filled here; the records are written by ValidateTrajectoryDate. As the box
  // ends up with the focus, TakeFocusedBox also finds it on Apply or Close.
  edit->setText(ToolAC::JulianDayText(ToolAC::TodayJulianDay()));
  ShowTrajectoryDate(static_cast<int16_t>(index));
  edit->setFocus();
}

// Each control is emptied and then checked explicitly, so the cleared values take the same way
// into the selected records as typed ones. The unit goes back to position 3 of the combo box.
void fmToolAC::TrajectoryReset() {
  for (int i = 0; i < 2; ++i) {
    txtACTrajectory[static_cast<size_t>(i)]->clear();
    ValidateTrajectoryDate(i);
  }
  txtACNbSteps->clear();
  ValidateSteps();
  cmbACTypesStep->setCurrentIndex(3);
  ValidateUnit();
}

void fmToolAC::TrajectoryNone() {
  auto& state = ToolAC::State();
  // One scope dialog serves several commands and the mode tells it which: Clear passes 1,
  // DisplayAll 2, DisplayNone 3 and this one 4. A result of -1 means accepted.
  state.AcScopeDialogMode = 4;
  ToolAC::ShowScopeDialog(this);
  if (state.AcScopeDialogResult != -1) return;
  ToolAC::AcTable& table = Repo().Table();
  bool changed = false;
  for (int32_t i : ToolAC::ScopeRecords(table, state.AcScopeChoice, state.AcListMap.data(), state.AcListCount)) {
    // Records whose trajectory is already hidden do not count, so a scope without a shown
    // trajectory leaves the database unchanged.
    if (table[i].showTrajectory != 0) {
      table[i].showTrajectory = 0;
      changed = true;
    }
  }
  if (!changed) return;
  Repo().HasChanged = true;
  SelectionDisplay();
}

void fmToolAC::ShowPositionFailure() { WarnEdit(573, 891); }

// Centres the chart on the place the object has at the start date of its trajectory. A record
// whose trajectory data is not usable gets a warning, and the chart stays where it is.
void fmToolAC::TrajectoryGoto() {
  const int record = FocusedRecord();
  if (record < 1) return;
  ToolAC::AcRecord& r = Repo().Table()[record];
  if (!ToolAC::TrajectoryUsable(r)) {
    WarnEdit(504, 685);
    return;
  }
  System::ShowStatus(10);
  Busy(true);
  const QByteArray path = QFile::encodeName(Solsys::EphemerisPath());
  double sunRa = 0, sunDec = 0, sunDistance = 0;
  float ra = 0, dec = 0, x = 0, y = 0, magnitude = 0;
  // The record keeps its stored place: only the chart moves.
  const bool placed = ToolAC::CurrentLibraryHost().Sun(r.trajectoryStart, path.constData(), &sunRa, &sunDec, &sunDistance) &&
                      ComputePlace(r, r.trajectoryStart, sunDistance, path, &ra, &dec, &x, &y, &magnitude);
  if (placed) {
    const auto& view = Global::ViewState();
    ToolAC::CurrentToolHost().CentreChart(ra, dec, view.FieldWidth, view.FieldHeight);
  }
  System::ShowStatus(1);
  // The busy state ends before the failure box opens, which waits for the user.
  Busy(false);
  if (!placed) ShowPositionFailure();
}

// Offers to switch on the chart's display of objects or of paths when it is off although a listed
// record asks for it. Returns true when something was switched on, so that Close knows the chart
// must be computed again. Records that are not in the list do not trigger a question.
bool fmToolAC::OfferDisplayOptions() {
  const auto& state = ToolAC::State();
  const ToolAC::AcTable& table = Repo().Table();
  const auto listed = [&](auto wanted) {
    for (int32_t k = 0; k < state.AcListCount; ++k) {
      if (wanted(table[state.AcListMap[static_cast<size_t>(k)]])) return true;
    }
    return false;
  };
  bool result = false;
  // The question stands last in the condition, so it is asked only when the option is off and a
  // listed record has the flag.
  if (Param::Int(Param::Solsys_ac) == 0 && listed([](const ToolAC::AcRecord& r) { return r.showPosition == 1; }) &&
      AskYesNo(5283, 5284, false)) {
    Param::Int(Param::Solsys_ac) = 1;
    Global::MainWindowServices().SetMainButton("ac", true);
    result = true;
  }
  // The paths are asked about independently of the first answer; `result` carries that answer
  // through the early return.
  if (Param::Int(Param::Solsys_paths) != 0) return result;
  if (listed([](const ToolAC::AcRecord& r) { return r.showTrajectory == 1; }) && AskYesNo(5283, 5282, false)) {
    Param::Int(Param::Solsys_paths) = 1;
    Global::MainWindowServices().SetMainButton("solsyspaths", true);
    return true;
  }
  return result;
}

// ---- command buttons ---------------------------------------------------------

void fmToolAC::Add() {
  auto& state = ToolAC::State();
  state.AcAddDialogMode = -1;
  // Set beforehand, because closing the dialog from its title bar runs neither its Ok nor its
  // Cancel, and a -1 from an earlier use would count as accepted.
  state.AcAddDialogResult = 0;
  ToolAC::ShowAddDialog(this);
  if (state.AcAddDialogResult != -1) return;
  double elements[ToolAC::kElementCount];
  // The new record starts with elements made for today and is meant to be edited afterwards.
  ToolAC::NewObjectElements(ToolAC::TodayJulianDay(), elements);
  Repo().Add(state.AcAddDialogAsteroid != 0, state.AcAddDialogName, state.AcAddDialogNumber, elements,
             ToolAC::kNoValue, ToolAC::kNoValue, 0, 0, 0, 3);
  Repo().HasChanged = true;
  BuildList();
}

void fmToolAC::Delete() {
  System::MessageBox box;
  box.title = Messages::Text(512);
  box.text = Messages::Text(511);
  box.icon = System::Icon::Warning;
  if (System::AskYesNoCancel(box, System::Answer::No) != System::Answer::Yes) return;
  ToolAC::AcTable& table = Repo().Table();
  // Records are only marked as unused, not taken out, so the record numbers of the selection stay
  // valid through the loop.
  for (int32_t i : SelectedRecords()) table[i].inUse = 0;
  Repo().HasChanged = true;
  BuildList();
}

void fmToolAC::Clear() {
  auto& state = ToolAC::State();
  state.AcScopeDialogMode = 1;
  ToolAC::ShowScopeDialog(this);
  if (state.AcScopeDialogResult != -1) return;
  const int16_t scope = state.AcScopeChoice;
  // The table is packed below: a held value's record may no longer be where it was.
  heldElements_ = {};
  // One question for each scope from 0 to 3, so scope 2 asks with text 598. A scope outside that
  // range asks nothing and marks nothing.
  const int questions[4] = {560, 597, 598, 599};
  if (scope >= 0 && scope <= 3 && AskYesNo(512, questions[scope], true)) {
    ToolAC::AcTable& table = Repo().Table();
    for (int32_t i : ToolAC::ScopeRecords(table, scope, state.AcListMap.data(), state.AcListCount)) {
      table[i].inUse = 0;
    }
  }
  // Whatever the answer: pending changes reach helvo.ac and the table is
  // compacted.
  Repo().Pack(ToolAC::DatabasePath());
  BuildList();
}

void fmToolAC::DisplayAll() {
  auto& state = ToolAC::State();
  state.AcScopeDialogMode = 2;
  ToolAC::ShowScopeDialog(this);
  // Cancelled: every flag stays as it was.
  if (state.AcScopeDialogResult != -1) return;
  ToolAC::AcTable& table = Repo().Table();
  // The flags are kept from before the reset, so the comparison below can see what changed.
  // Records count from 1 and the vector from 0: record 1 is in before[0].
  std::vector<uint8_t> before(static_cast<size_t>(table.Count()));
  for (int32_t i = 1; i <= table.Count(); ++i) {
    before[static_cast<size_t>(i - 1)] = table[i].showPosition;
    table[i].showPosition = 0;
  }
  // Every record of the scope gets the flag anew: that alone is a change.
  bool changed = false;
  for (int32_t i : ToolAC::ScopeRecords(table, state.AcScopeChoice, state.AcListMap.data(), state.AcListCount)) {
    table[i].showPosition = 1;
    changed = true;
  }
  // Finds records outside the scope that lost their flag. With flags 1, 0 before and an empty
  // scope both end at 0, and record 1 makes this a change.
  for (int32_t i = 1; i <= table.Count(); ++i) changed |= before[static_cast<size_t>(i - 1)] != table[i].showPosition;
  if (!changed) return;
  Repo().HasChanged = true;
  // Places are computed before the display is refreshed, so that it shows the new ones.
  ToolAC::ComputeChartPositions();
  SelectionDisplay();
}

void fmToolAC::DisplayNone() {
  auto& state = ToolAC::State();
  state.AcScopeDialogMode = 3;
  ToolAC::ShowScopeDialog(this);
  if (state.AcScopeDialogResult != -1) return;
  const int16_t scope = state.AcScopeChoice;
  ToolAC::AcTable& table = Repo().Table();
  bool changed = false;
  for (int32_t i : ToolAC::ScopeRecords(table, scope, state.AcListMap.data(), state.AcListCount)) {
    ToolAC::AcRecord& r = table[i];
    // A hidden record is skipped, so hiding what is already hidden does not mark the database as
    // changed.
    if (r.showPosition == 0) continue;
    r.showPosition = 0;
    r.ra = r.dec = ToolAC::kNoValue;
    if (scope == 0) r.magnitude = ToolAC::kNoValue;
    changed = true;
  }
  if (!changed) return;
  Repo().HasChanged = true;
  SelectionDisplay();
}

// Centres the chart on the focused record and switches its position display on first if needed.
// `r` refers to the table's own record, so the place PositionClick stores during that step is seen
// in the test below.
void fmToolAC::Goto() {
  const int record = FocusedRecord();
  if (record < 1) return;
  ToolAC::AcRecord& r = Repo().Table()[record];
  if (r.showPosition != 1) {
    // Ticked by code with the box armed: its click computes the place.
    PositionClickArmed = true;
    static_cast<ToolAC::TwoStateClickBox*>(chkACDisplayPosition)->SetTicked(true);
  }
  // A place the library could not compute is no place to go to.
  if (r.ra <= ToolAC::kNoValue) return ShowPositionFailure();
  System::ShowStatus(10);
  Busy(true);
  const auto& view = Global::ViewState();
  ToolAC::CurrentToolHost().CentreChart(r.ra, r.dec, view.FieldWidth, view.FieldHeight);
  System::ShowStatus(1);
  Busy(false);
}

void fmToolAC::Import() {
  ToolAC::CurrentToolHost().ShowImport(this);
  // The list is rebuilt whatever happened in the import, as no result is asked for.
  BuildList();
}

void fmToolAC::Export() {
  // The dialog opens on the kind the list shows, so that "displayed in the
  // list" means the objects the user sees.
  Param::Int(Param::Ac_mem_exp_asteroid) = ToolAC::State().AcShownKind == 1 ? 1 : 0;
  ToolAC::ShowExportDialog(this);
}

void fmToolAC::Filter() {
  const int16_t kind = ToolAC::State().AcShownKind;
  // The settings themselves are compared, not a dialog result, so confirming without a change
  // neither rebuilds the list nor shows the message.
  const ToolAC::FilterSettings before = ToolAC::ReadFilterSettings(kind);
  ToolAC::ShowFilterDialog(this);
  if (ToolAC::ReadFilterSettings(kind) == before) return;
  // This only informs the user; the filter is applied all the same.
  if (ToolAC::FilterMissesMagnitudes(Repo().Table(), kind)) {
    System::MessageBox box;
    box.title = Messages::Text(664);
    box.text = Messages::Text(663);
    box.icon = System::Icon::Information;
    System::Show(box);
  }
  BuildList();
}

void fmToolAC::Search() {
  ToolAC::State().AcSearchDialogResult = 0;
  ToolAC::ShowSearchDialog(this);
  if (ToolAC::State().AcSearchDialogResult == -1) SearchList();
}

void fmToolAC::Sort() {
  auto& state = ToolAC::State();
  // Asteroids and comets have separate sort settings. The lambda reads the one for the shown kind,
  // once before the dialog and once after it.
  const auto key = [&state] {
    return state.AcShownKind == 1 ? Param::Int(Param::AC_a_sort) : Param::Int(Param::Ac_c_sort);
  };
  const int16_t before = key();
  state.AcSortDialogResult = 0;
  ToolAC::ShowSortDialog(this);
  if (state.AcSortDialogResult == -1 && key() != before) BuildList();
}

// Copies what the controls show, not what the records hold. With differing units in the selection
// no entry is shown and the copied unit is -1.
void fmToolAC::Copy() {
  CopiedTrajectory.start = txtACTrajectory[0]->text();
  CopiedTrajectory.end = txtACTrajectory[1]->text();
  CopiedTrajectory.steps = txtACNbSteps->text();
  CopiedTrajectory.unit = static_cast<int16_t>(cmbACTypesStep->currentIndex());
}

void fmToolAC::Paste() {
  // A negative unit means there is no complete set to paste, so the dates and the step count are
  // left alone as well.
  if (CopiedTrajectory.unit < 0) return;
  const Copied copied = CopiedTrajectory;
  txtACTrajectory[0]->setText(copied.start);
  // Each box is checked right after it is filled, which writes the value to every selected record.
  ValidateTrajectoryDate(0);
  txtACTrajectory[1]->setText(copied.end);
  ValidateTrajectoryDate(1);
  txtACNbSteps->setText(copied.steps);
  ValidateSteps();
  cmbACTypesStep->setCurrentIndex(copied.unit);
  ValidateUnit();
}

void fmToolAC::TakeFocusedBox() {
  // The focus may be in another window of the program; only a box of this window is taken.
  if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == this) {
    ValidateBox(focused, false);
  }
}

void fmToolAC::Apply() {
  // A box that still has the focus (Apply reached without a click on it) is
  // taken first; a refusal is told once, below.
  TakeFocusedBox();
  if (HeldElementsRefused()) return;
  // The answer is not needed here, because the chart is recomputed below in any case.
  OfferDisplayOptions();
  if (Repo().HasChanged) Repo().Save(ToolAC::DatabasePath());
  SelectionDisplay();
  ToolAC::CurrentToolHost().RecomputeChart(-1);
  ToolAC::CurrentToolHost().RestartAutoRefresh();
}

void fmToolAC::Close() {
  // Esc reaches Close with the focus still in the box being edited: its
  // text is judged as if the box had been left, and a refused value keeps
  // the window open in front of the user (HeldElementsRefused says so).
  TakeFocusedBox();
  if (HeldElementsRefused()) return;
  // Nothing else in Close needs a new chart, so it is recomputed only when a display option was
  // just switched on.
  if (OfferDisplayOptions()) ToolAC::CurrentToolHost().RecomputeChart(-1);
  if (Repo().HasChanged) {
    System::MessageBox box;
    box.title = Messages::Text(531);
    box.text = Messages::Text(712);
    box.icon = System::Icon::Warning;
    // Cancel is the preset answer, so a careless Enter keeps the window and the changes.
    switch (System::AskYesNoCancel(box, System::Answer::Cancel)) {
      case System::Answer::Yes:
        // A failed save (its message shown) keeps the changes pending and
        // the window open, so they can still be saved.
        if (!Repo().Save(ToolAC::DatabasePath())) return;
        break;
      case System::Answer::No: break;
      default: return;  // Cancel
    }
  }
  // Reached after a successful save or when the user declined one; in both cases the same changes
  // must not be asked about again.
  Repo().HasChanged = false;
  hide();
}

void fmToolAC::closeEvent(QCloseEvent* event) {
  // The title bar and Alt+F4 close the window as Close does: a refused value
  // still in its box is told again and keeps the window open, and unsaved
  // changes are asked about. Close hides the window when it goes on.
  if (!isVisible()) return KivraDialog::closeEvent(event);
  // Ignored first, since Close may return early and an accepted event would hide the window all
  // the same.
  event->ignore();
  Close();
}
