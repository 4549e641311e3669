/*
 * Runs the dialog that finds an object by name or number and centres the chart on it. A button
 * handler checks its input, asks the library or a table for a place and hands it to
 * CentreOnFoundObject, which moves the view, draws the arrow and refreshes a visible information
 * window. The quick search classifies free text, sets the same controls as a user would and runs
 * the same handlers, so both ways share their checks and messages. Program-side changes go through
 * the Select and Set helpers, which block the control's signal and then call its handler once.
 * Choices are kept in Param settings, from which Activate restores the lists.
 */
#include "objectinfo/fmFind.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "chart/ChartCompute.h"
#include "chart/ChartHost.h"
#include "chart/ChartTables.h"
#include "chart/DeepSkyFilter.h"
#include "chart/ExtObj.h"
#include "chart/Limits.h"
#include "chart/Markers.h"
#include "chart/Solsys.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "objectinfo/Identify.h"
#include "objectinfo/Info.h"
#include "platform/text/FileText.h"
#include "platform/text/cp1252.h"
#include "settings/CommonDialogs.h"
#include "settings/Constellations.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/ToolWindows.h"
#include "settings/Twips.h"
#include "settings/Util.h"
#include "settings/WindowRegistry.h"

namespace {

constexpr int kFindHelpContext = 5;

QPointer<fmFind>& FindInstance() { return WindowRegistry::Slot<fmFind>(); }

// The library's searches take char strings, so names go over in Windows-1252. Callers keep the
// result in a named string, because the c_str() pointer they pass lives only as long as that
// string.
std::string FindAnsi(const QString& text) { return platform::Utf8ToCp1252(text.toStdString()); }

// The entry chosen from the list: a text typed over it is no selection.
int ListIndex(const QComboBox* box) {
  // An editable box can keep its current index while the text is changed. With row 3 selected and
  // its text edited, the index is still 3 but the texts differ, so the result is -1.
  const int i = box->currentIndex();
  return i >= 0 && box->currentText() == box->itemText(i) ? i : -1;
}

// Sets a control from the program without its signal: the caller runs the
// handler itself, so it runs once whether or not the value changed.
template <typename Widget, typename Setter>
void Quietly(Widget* w, Setter set) {
  // The previous blocking state is put back instead of a plain false, so a call made while the
  // control is already blocked does not unblock it too early.
  const bool was = w->blockSignals(true);
  set();
  w->blockSignals(was);
}

}  // namespace

// The hourglass on the dialog and a status on the main window's status line
// for the length of a search; "Ready" and the normal pointer come back on
// every path out.
class fmFind::Busy {
 public:
  // A status of 0 leaves the status line as it is at the start and sets only the pointer; Done
  // still writes status 1 at the end.
  Busy(fmFind* window, int16_t status) : window_(window) {
    if (status > 0) System::ShowStatus(status);
    window_->setCursor(Qt::WaitCursor);
  }
  ~Busy() { Done(); }
  // Called by hand before a message box or a change of focus, so that the hourglass is gone by
  // then. The destructor calls it again on leaving the scope, and done_ turns that second call
  // into nothing.
  void Done() {
    if (done_) return;
    done_ = true;
    System::ShowStatus(1);
    window_->unsetCursor();
  }
  // A copy would carry its own done_ flag and end the busy state when it was destroyed, while the
  // first guard was still at work.
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  fmFind* window_;
  bool done_ = false;
};

// The order matters: Load fills and reads the controls that BuildLayout creates, and measures the
// window's size to place it.
fmFind::fmFind(QWidget* parent) : KivraDialog(parent, kFindHelpContext) {
  setObjectName("fmFind");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(false);
  BuildLayout();
  NoAutoDefault();
  Load();
}

// The slot is a QPointer, which turns null when the dialog is destroyed, so the next call builds a
// new one instead of returning a dangling reference.
fmFind& fmFind::Instance() {
  QPointer<fmFind>& p = FindInstance();
  if (!p) p = new fmFind(CommonDialogs::MainWindowWidget());
  return *p;
}

bool fmFind::Exists() { return !FindInstance().isNull(); }

// Fills the texts and lists that do not depend on the last constellation or body; Activate
// restores those. Setting loaded_ to -1 first keeps the first activation from loading a second
// time after the constructor.
void fmFind::Load() {
  loaded_ = -1;
  Global::ToolWindowLoaded(Global::ToolWindow::Find, this);
  if (parentWidget()) setWindowIcon(parentWidget()->windowIcon());
  // A stored place off every screen (a screen since removed) comes back onto
  // the main window's screen.
  const QPoint place(Twips::ToPixelsX(static_cast<int>(Param::Sng(Param::Find_left))),
                     Twips::ToPixelsY(static_cast<int>(Param::Sng(Param::Find_top))));
  const QRect wanted(place, size());
  bool onScreen = false;
  for (QScreen* s : QGuiApplication::screens()) onScreen = onScreen || s->availableGeometry().intersects(wanted);
  // Without any screen the stored place is taken as it is, since the other branch needs a screen
  // to read its available area from.
  if (onScreen || QGuiApplication::screens().isEmpty()) {
    move(place);
  } else {
    QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = s->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }

  frmFindSolsys->setTitle(Messages::Text(400));
  frmFindStars->setTitle(Messages::Text(125));
  frmFindConstellation->setTitle(Messages::Text(126));
  frmFindTavloAtlas->setTitle(Messages::Text(127));
  frmFindDeepSky->setTitle(Messages::Text(253));
  for (QPushButton* b : {cmdFindSolsys, cmdFindStar, cmdFindConstellation, cmdFindTavloatlas, cmdFindDeepSky,
                         cmdFindQuickSearch}) {
    b->setText(Messages::Text(128));
  }
  cmdFindClose->setText(Messages::Text(129));
  lblQuickSearch->setText(Messages::Text(933));
  optConstellBF[0]->setText(QStringLiteral("Bayer"));
  optConstellBF[1]->setText(QStringLiteral("Flamsteed"));
  setWindowTitle(Messages::Text(130));

  System::ShowStatus(8);
  Global::Host().SetBusyPointer(true);
  ClearingStarText = 0;
  ClearingStarName = 0;
  cbFindTavlopredef->setEnabled(false);

  Quietly(cbSolsysName, [&] {
    cbSolsysName->clear();
    cbSolsysName->addItems(Find::SolarSystemBodyNames());
    cbSolsysName->setCurrentIndex(0);
  });
  // No atlas catalogue is chosen at first. In that state the number box takes a free designation,
  // which cmdFindTavloatlasClick passes on without a catalogue name.
  Quietly(cbTavloName, [&] {
    cbTavloName->clear();
    cbTavloName->addItems(Find::AtlasCatalogueNames());
    cbTavloName->setCurrentIndex(-1);
  });
  Quietly(lstFindStar, [&] {
    lstFindStar->clear();
    lstFindStar->addItems(Find::StarSearchKinds());
  });
  SelectStarKind(0);
  cbStarName->setEnabled(false);
  Quietly(cbStarName, [&] {
    cbStarName->clear();
    cbStarName->addItems(Find::ProperStarNames());
  });
  SelectStarName(-1);
  Quietly(cbDeepSkyName, [&] {
    cbDeepSkyName->clear();
    cbDeepSkyName->addItems(Find::DeepSkyCatalogueNames());
    cbDeepSkyName->setCurrentIndex(0);
  });
  // Makes the next Activate put the focus in the quick search box, once per load; later
  // activations leave the focus where it is. The flag below is cleared here too, so a load allows
  // another attempt at the Bayer list.
  FirstActivationPending = -1;
  BayerListFailed = 0;

  Global::Host().SetBusyPointer(false);
  System::ShowStatus(1);
}

// Runs on every activation, so a changed tooltip setting shows the next time the dialog comes to
// the front. An empty string removes a tooltip set earlier.
void fmFind::SetToolTips() {
  const bool on = Param::Int(Param::Display_tooltips_help) == 1;
  const std::pair<QWidget*, int> tips[] = {
      {cbSolsysName, 1107},     {cmdFindSolsys, 1108},       {lstFindStar, 1031},
      {cbStarName, 1032},       {txtStarData, 1033},         {cbConstellationBayerFlams, 1034},
      {cbConstellationName, 1035}, {cmdFindStar, 1036},      {cmdFindConstellation, 1037},
      {cbTavloName, 1038},      {txtTavloNumber, 1039},      {cbFindTavlopredef, 1040},
      {cmdFindTavloatlas, 1041}, {cmdFindClose, 1042},       {cbDeepSkyName, 1109},
      {txtDeepSkyNumber, 1110}, {cmdFindDeepSky, 1111},      {cmdFindQuickSearch, 1573},
      {txtQuickSearch, 1405}};
  for (const auto& [control, message] : tips) control->setToolTip(on ? Messages::Text(message) : QString());
}

// Rebuilds the constellation lists from the settings on each activation, since the mode or the
// noted name may have changed meanwhile. EnableFrames has to come last: the handlers run before it
// enable controls without looking at the display settings.
void fmFind::Activate() {
  if (loaded_ == 0) Load();
  SetToolTips();
  if (FirstActivationPending == -1) {
    txtQuickSearch->setFocus(Qt::OtherFocusReason);
    FirstActivationPending = 0;
  }

  Quietly(cbConstellationBayerFlams, [&] { cbConstellationBayerFlams->clear(); });
  cbConstellationBayerFlams->setEnabled(false);
  // The names are emptied before the mode is set. The mode's handler goes on to
  // cbConstellationNameClick, which returns at once on an empty name and so leaves the noted
  // constellation and designation untouched.
  Quietly(cbConstellationName, [&] { cbConstellationName->clear(); });
  SelectConstellationMode(Param::Int(Param::Constellation_BF) != 0 ? 1 : 0);
  int noted = 0;
  Quietly(cbConstellationName, [&] {
    // The upper bound is inclusive: with a count of n the list gets n + 1 rows, 0 to n, and the
    // row number equals the index in ConstellationList. A noted name that is not found leaves row
    // 0.
    for (int k = 0; k <= Global::kConstellationCount; ++k) {
      cbConstellationName->addItem(Global::ConstellationList()[k]);
      if (Global::ConstellationList()[k] == Param::Txt(Param::Constellation_find_name)) noted = k;
    }
    cbConstellationName->setCurrentIndex(0);
  });
  // After a failed Bayer list the selection is skipped, otherwise each activation would repeat the
  // failing read and its message 929.
  if (BayerListFailed != -1) SelectConstellation(noted);

  // findText gives -1 for a body no longer in the list; the present selection then stays.
  const int body = cbSolsysName->findText(Param::Txt(Param::Solsys_find_object), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (body >= 0) Quietly(cbSolsysName, [&] { cbSolsysName->setCurrentIndex(body); });
  EnableFrames();
}

void fmFind::EnableFrames() {
  using namespace Param;
  const bool solsys = Int(Solsys_display) == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{frmFindSolsys, cbSolsysName, cmdFindSolsys}) w->setEnabled(solsys);

  const std::initializer_list<QWidget*> atlas = {frmFindTavloAtlas, cmdFindTavloatlas, cbTavloName,
                                                  cbFindTavlopredef, txtTavloNumber};
  const std::initializer_list<QWidget*> deep = {frmFindDeepSky, cbDeepSkyName, txtDeepSkyNumber, cmdFindDeepSky};
  // Three cases: deep-sky display off disables both groups, database 5 enables the atlas group,
  // and any other database enables the catalogue group. At most one of the two is therefore usable
  // at a time.
  if (Int(Display_deepsky) != 1) {
    for (QWidget* w : atlas) w->setEnabled(false);
    for (QWidget* w : deep) w->setEnabled(false);
  } else if (Int(Deepsky_database) == 5) {
    // The whole group is enabled first and then narrowed by the catalogue: NGC keeps the number
    // box and the list, another catalogue keeps only the list, and no catalogue keeps only the
    // number box.
    for (QWidget* w : atlas) w->setEnabled(true);
    for (QWidget* w : deep) w->setEnabled(false);
    const QString catalogue = cbTavloName->currentText();
    if (catalogue != Find::kAtlasNgc) {
      // Not a number box for this catalogue (the empty entry types into it).
      if (!catalogue.isEmpty()) {
        Quietly(txtTavloNumber, [&] { txtTavloNumber->clear(); });
        txtTavloNumber->setEnabled(false);
      }
    }
    if (catalogue.isEmpty()) cbFindTavlopredef->setEnabled(false);
  } else {
    for (QWidget* w : atlas) w->setEnabled(false);
    for (QWidget* w : deep) w->setEnabled(true);
  }

  const bool stars = Int(Display_stars) == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{frmFindStars, frmFindConstellation, cmdFindConstellation,
                                                    cbConstellationName, cbConstellationBayerFlams, cmdFindStar,
                                                    txtStarData, cbStarName, lstFindStar}) {
    w->setEnabled(stars);
  }
}

// ---- program-side selections ----------------------------------------------------

void fmFind::SelectStarKind(int row) {
  // The handler runs even if the row was already current. It compares the row's text with message
  // 203, the kind searched by name, to decide whether the name box is usable.
  Quietly(lstFindStar, [&] { lstFindStar->setCurrentRow(row); });
  lstFindStarClick();
}

// An index of -1 also clears the edit text, as an editable box could otherwise keep a typed name
// that cmdFindStarClick would read.
void fmFind::SelectStarName(int index) {
  Quietly(cbStarName, [&] {
    cbStarName->setCurrentIndex(index);
    if (index < 0) cbStarName->setEditText(QString());
  });
  cbStarNameClick();
}

void fmFind::SetStarText(const QString& text) {
  Quietly(txtStarData, [&] { txtStarData->setText(text); });
  txtStarDataChange();
}

void fmFind::SelectConstellation(int index) {
  Quietly(cbConstellationName, [&] { cbConstellationName->setCurrentIndex(index); });
  cbConstellationNameClick();
}

void fmFind::SelectConstellationMode(int item) {
  Quietly(optConstellBF[item], [&] { optConstellBF[item]->setChecked(true); });
  optConstellBFClick(item);
}

void fmFind::SelectDesignation(int index) {
  Quietly(cbConstellationBayerFlams, [&] { cbConstellationBayerFlams->setCurrentIndex(index); });
  cbConstellationBayerFlamsClick();
}

void fmFind::SelectAtlasCatalogue(int index) {
  Quietly(cbTavloName, [&] { cbTavloName->setCurrentIndex(index); });
  cbTavloNameClick();
}

void fmFind::SetAtlasNumber(const QString& text) {
  Quietly(txtTavloNumber, [&] { txtTavloNumber->setText(text); });
  txtTavloNumberChange();
}

// ---- handlers of the controls -------------------------------------------------

void fmFind::lstFindStarClick() {
  // With no current row the pointer is null, and the name box is disabled.
  const QListWidgetItem* item = lstFindStar->currentItem();
  cbStarName->setEnabled(item && item->text() == Messages::Text(203));
}

// The name box and the text box exclude each other: choosing a name empties the text, and typing a
// text empties the name. ClearingStarText is -1 during the clear, so a change handler set off by
// it returns at once and does not wipe the name just chosen.
void fmFind::cbStarNameClick() {
  ClearingStarText = -1;
  if (ClearingStarName != -1) txtStarData->clear();
  ClearingStarText = 0;
}

// The counterpart of cbStarNameClick. ClearingStarName is -1 while the name is reset, which keeps
// a click handler running in that time from clearing the text being typed.
void fmFind::txtStarDataChange() {
  if (ClearingStarText == -1) return;
  ClearingStarName = -1;
  Quietly(cbStarName, [&] {
    cbStarName->setCurrentIndex(-1);
    cbStarName->setEditText(QString());
  });
  ClearingStarName = 0;
}

// Lists the designations the library has for the constellation, Flamsteed numbers or Bayer letters
// by the mode setting, and selects the remembered one. The library marks them in a flag array,
// where 1 means present.
void fmFind::cbConstellationNameClick() {
  const QString name = cbConstellationName->currentText();
  if (name.isEmpty()) {
    cbConstellationBayerFlams->setEnabled(false);
    return;
  }
  Param::Txt(Param::Constellation_find_name) = name;
  const std::string ansi = FindAnsi(name);
  QStringList entries;
  int noted = -1;
  int16_t message = 0;
  if (Param::Int(Param::Constellation_BF) != 0) {
    int16_t flags[200] = {};
    if (ConstellationFlamsRef(ansi.c_str(), flags, &message) < 0) {
      System::ShowMessage(930, 0);
      return;
    }
    const int remembered = Param::Txt(Param::Constellation_find_flamsteed).toInt();
    // Flag n - 1 belongs to number n. If only flags 0, 1 and 60 are set, the entries are 1, 2 and
    // 61; a remembered 61 gives noted = 2, its row in the box and not its number.
    for (int n = 1; n <= 200; ++n) {
      if (flags[n - 1] != 1) continue;
      if (n == remembered) noted = static_cast<int>(entries.size());
      entries << QString::number(n);
    }
  } else {
    int16_t flags[24] = {};
    if (ConstellationBayerRef(ansi.c_str(), flags, &message) < 0) {
      BayerListFailed = -1;
      System::ShowMessage(929, 0);
      return;
    }
    for (int i = 0; i < 24; ++i) {
      if (flags[i] != 1) continue;
      // The size is read before the letter is appended, so it is the row that letter is about to
      // get.
      if (Find::GreekLetterNames()[i] == Param::Txt(Param::Constellation_find_bayer)) noted = static_cast<int>(entries.size());
      entries << Find::GreekLetterNames()[i];
    }
  }
  Quietly(cbConstellationBayerFlams, [&] {
    cbConstellationBayerFlams->clear();
    cbConstellationBayerFlams->addItems(entries);
    cbConstellationBayerFlams->setCurrentIndex(-1);
  });
  // Without a remembered match the first row is taken. SelectDesignation runs the handler that
  // stores the choice, so this row then replaces the remembered designation.
  if (!entries.isEmpty()) SelectDesignation(noted >= 0 ? noted : 0);
  cbConstellationBayerFlams->setEnabled(true);
}

void fmFind::optConstellBFClick(int item) {
  // The setting is written first because the handler called next reads it to decide which kind of
  // designation to list.
  Param::Int(Param::Constellation_BF) = item == 0 ? 0 : 1;
  cbConstellationNameClick();
}

void fmFind::cbConstellationBayerFlamsClick() {
  // Text typed over an entry gives -1 and is not stored, so the settings hold only designations
  // taken from the list.
  const int i = ListIndex(cbConstellationBayerFlams);
  if (i < 0) return;
  const QString text = cbConstellationBayerFlams->itemText(i);
  if (Param::Int(Param::Constellation_BF) != 0) {
    // The number is remembered as text. A 0 matches none of the numbers 1 to 200, so the next fill
    // falls back to the first row.
    Param::Txt(Param::Constellation_find_flamsteed) = Util::IsIntegerText(text) ? text : QStringLiteral("0");
  } else {
    Param::Txt(Param::Constellation_find_bayer) = text;
  }
}

// Asks the library for a catalogue's designations, narrowed by `prefix`, and shows them with the
// first one selected. The library writes into one shared buffer of fixed capacity, which
// SplitDesignations cuts into `count` texts, so the buffer's content lasts only until the next
// query. On a failed query the box keeps its old entries.
void fmFind::FillDesignations(const QString& catalogue, const QString& prefix, bool enableWhenEmpty) {
  int16_t count = 0;
  const std::string name = FindAnsi(catalogue);
  const std::string filter = FindAnsi(prefix);
  const int16_t result = QueryTavloObjectList(name.c_str(), Find::LanguageIsEnglish(), &count,
                                              Find::AtlasDesignationList().data(), Find::kAtlasDesignationCapacity,
                                              filter.c_str());
  if (result < 0) return;  // the caller's guard restores the pointer and "Ready"
  const QStringList designations =
      Find::SplitDesignations(Find::AtlasDesignationList().data(), Find::kAtlasDesignationCapacity, count);
  Quietly(cbFindTavlopredef, [&] {
    cbFindTavlopredef->clear();
    for (const QString& d : designations) cbFindTavlopredef->addItem(d);
    cbFindTavlopredef->setCurrentIndex(designations.isEmpty() ? -1 : 0);
  });
  // The NGC filter passes false, so a number without matches leaves the list disabled; the search
  // then sends the focus to the number box instead.
  if (designations.isEmpty() && !enableWhenEmpty) cbFindTavlopredef->setEnabled(false);
}

void fmFind::cbTavloNameClick() {
  // Paints the window now, because the query below runs in this call and no paint event is handled
  // until it returns.
  repaint();
  const QString name = cbTavloName->currentText();
  // NGC is not listed at once: the list stays empty until txtTavloNumberChange filters it by a
  // typed number. Without a catalogue the same box takes the whole designation.
  if (name == Find::kAtlasNgc || name.isEmpty()) {
    Quietly(cbFindTavlopredef, [&] { cbFindTavlopredef->clear(); });
    cbFindTavlopredef->setEnabled(false);
    txtTavloNumber->setEnabled(true);
    txtTavloNumber->setFocus(Qt::OtherFocusReason);
    return;
  }
  Busy busy(this, 6);
  cbFindTavlopredef->setEnabled(true);
  Quietly(txtTavloNumber, [&] { txtTavloNumber->clear(); });
  txtTavloNumber->setEnabled(false);
  FillDesignations(name, QString(), true);
}

void fmFind::txtTavloNumberChange() {
  // Only the NGC number filters the list. With no catalogue chosen the text is a free designation,
  // and nothing is looked up before the search button.
  if (cbTavloName->currentText() != Find::kAtlasNgc) return;
  if (txtTavloNumber->text().isEmpty()) {
    Quietly(cbFindTavlopredef, [&] { cbFindTavlopredef->clear(); });
    cbFindTavlopredef->setEnabled(false);
    return;
  }
  Busy busy(this, 6);
  cbFindTavlopredef->setEnabled(true);
  FillDesignations(Find::kAtlasNgc, txtTavloNumber->text(), false);
}

// ---- the searches ---------------------------------------------------------------

void fmFind::cmdFindSolsysClick() {
  // The row is used directly as the index into the RA and Dec tables, so SolarSystemBodyNames must
  // keep the order of those tables.
  const int body = ListIndex(cbSolsysName);
  if (body < 0) {
    System::ShowStatus(1);
    unsetCursor();
    System::ShowMessage(426, 0);
    cbSolsysName->setFocus(Qt::OtherFocusReason);
    return;
  }
  Param::Txt(Param::Solsys_find_object) = cbSolsysName->itemText(body);
  Busy busy(this, 10);
  CentreOnFoundObject(Solsys::SolarSystemBodies().RA[body], Solsys::SolarSystemBodies().Dec[body]);
}

// Branches on the text of the chosen kind: an SAO number, a Tycho-2 identifier, or a proper name
// for message 203. Input is checked before the hourglass appears, and a refusal puts the focus
// back in the text box.
void fmFind::cmdFindStarClick() {
  const QListWidgetItem* item = lstFindStar->currentItem();
  const QString kind = item ? item->text() : QString();
  const QString text = txtStarData->text();
  const auto refuse = [&](int16_t message) {
    System::ShowMessage(message, 0);
    txtStarData->setFocus(Qt::OtherFocusReason);
  };
  double ra = 0, dec = 0;
  int16_t message = 0;
  if (kind == QLatin1String("SAO")) {
    int32_t sao = 0;
    switch (Find::ReadSaoNumber(text, sao)) {
      case Find::NumberReading::Empty: return refuse(82);
      case Find::NumberReading::NotNumber:
      case Find::NumberReading::OutOfRange: return refuse(81);
      case Find::NumberReading::Ok: break;
    }
    Busy busy(this, 10);
    if (SearchSaoNum(sao, &ra, &dec, &message) < 0) {
      // Ends the busy state before the message box. The guard would otherwise last until after the
      // return expression, with the hourglass still showing behind the box.
      busy.Done();
      return refuse(83);
    }
    CentreOnFoundObject(ra, dec);
  } else if (kind == QLatin1String("Tycho-2")) {
    if (text.isEmpty()) return refuse(753);
    int16_t t1 = 0, t2 = 0, t3 = 0;
    if (!Find::ReadTycho2Identifier(text, t1, t2, t3)) return refuse(755);
    Busy busy(this, 10);
    if (SearchTycho2(Param::Int(Param::Staradv_tycho2pm), t1, t2, t3, &ra, &dec, &message) < 0) {
      busy.Done();
      return refuse(754);
    }
    CentreOnFoundObject(ra, dec);
  } else if (kind == Messages::Text(203)) {
    if (text.isEmpty() && cbStarName->currentText().isEmpty()) return refuse(86);
    Busy busy(this, 10);
    // Typed text goes before the chosen name; the name box is read only when the text box is
    // empty.
    const std::string name = FindAnsi(text.isEmpty() ? cbStarName->currentText() : text);
    if (SearchSaoName(name.c_str(), &ra, &dec, &message) < 0) {
      busy.Done();
      System::ShowMessage(87, 0);
      return;
    }
    CentreOnFoundObject(ra, dec);
  }
}

void fmFind::cmdFindConstellationClick() {
  const QString name = cbConstellationName->currentText();
  if (name.isEmpty()) {
    System::ShowMessage(84, 0);
    cbConstellationName->setFocus(Qt::OtherFocusReason);
    return;
  }
  Busy busy(this, 10);
  // Without a chosen designation the search still runs, with -1 as the number or an empty letter.
  // The argument that the mode does not use is likewise passed as an empty letter or -1.
  const int chosen = ListIndex(cbConstellationBayerFlams);
  const std::string ansi = FindAnsi(name);
  double ra = 0, dec = 0;
  int16_t message = 0;
  int16_t result = 0;
  if (Param::Int(Param::Constellation_BF) != 0) {
    const int16_t number =
        chosen >= 0 ? static_cast<int16_t>(cbConstellationBayerFlams->itemText(chosen).toInt()) : int16_t{-1};
    result = SearchConstellation(ansi.c_str(), "", number, &ra, &dec, &message);
  } else {
    const std::string greek = chosen >= 0 ? FindAnsi(cbConstellationBayerFlams->itemText(chosen)) : std::string();
    result = SearchConstellation(ansi.c_str(), greek.c_str(), -1, &ra, &dec, &message);
  }
  if (result < 0) {
    busy.Done();
    System::ShowMessage(85, 0);
    cbConstellationName->setFocus(Qt::OtherFocusReason);
    return;
  }
  CentreOnFoundObject(ra, dec);
}

// Three forms of input lead to one library call: a free designation without a catalogue, an NGC
// entry from the filtered list, or an entry of another catalogue. The strings a form does not use
// stay empty.
void fmFind::cmdFindTavloatlasClick() {
  const QString catalogue = cbTavloName->currentText();
  const QString designation = cbFindTavlopredef->currentText();
  const auto focusList = [&] {
    // A disabled widget cannot take the focus, so the box is tested first.
    if (cbFindTavlopredef->isEnabled()) cbFindTavlopredef->setFocus(Qt::OtherFocusReason);
  };
  std::string free, name, number;
  int16_t status = 0;
  if (catalogue.isEmpty()) {
    if (txtTavloNumber->text().isEmpty()) {
      System::ShowMessage(91, 0);
      return focusList();
    }
    free = FindAnsi(txtTavloNumber->text());
  } else if (catalogue == Find::kAtlasNgc) {
    if (designation.isEmpty()) {
      // An empty list has two causes here: 89 when no number was typed, 90 when the typed number
      // has no listed entry.
      System::ShowMessage(txtTavloNumber->text().isEmpty() ? 89 : 90, 0);
      if (cbFindTavlopredef->isEnabled()) {
        cbFindTavlopredef->setFocus(Qt::OtherFocusReason);
      } else {
        txtTavloNumber->setFocus(Qt::OtherFocusReason);
      }
      return;
    }
    name = FindAnsi(catalogue);
    number = FindAnsi(designation);
    status = 10;
  } else {
    if (designation.isEmpty()) {
      System::ShowMessage(91, 0);
      return focusList();
    }
    name = FindAnsi(catalogue);
    number = FindAnsi(designation);
  }
  WarnDeepSkyFilters();
  Busy busy(this, status);
  double ra = 0, dec = 0;
  int16_t message = 0;
  if (SearchTavloobject(free.c_str(), name.c_str(), number.c_str(), Find::LanguageIsEnglish(), &ra, &dec,
                        &message) < 0) {
    busy.Done();
    System::ShowMessage(92, 0);
    return focusList();
  }
  CentreOnFoundObject(ra, dec);
}

// Database 11 needs the input split into number, extension and component; the other databases take
// the designation as text after a range check.
void fmFind::cmdFindDeepSkyClick() {
  const QString catalogue = cbDeepSkyName->currentText();
  const int16_t kind = Find::DeepSkyKind(catalogue);
  const QString number = txtDeepSkyNumber->text();
  const auto focusBox = [&] { txtDeepSkyNumber->setFocus(Qt::OtherFocusReason); };
  if (!Find::DeepSkyInputAccepted(catalogue, number)) {
    System::ShowMessage(254, 0);
    return focusBox();
  }
  WarnDeepSkyFilters();
  Busy busy(this, 10);
  double ra = 0, dec = 0;
  int16_t message = 0;
  int16_t result = 0;
  if (Param::Int(Param::Deepsky_database) == 11) {
    int16_t n = 0, component = 0;
    QString extension;
    if (!Find::RngcicReferenceOfInput(kind, number, n, extension, component)) {
      busy.Done();
      System::ShowMessage(979, 0);
      return focusBox();
    }
    const std::string ext = FindAnsi(extension);
    result = SearchRngcicObject(kind, n, ext.c_str(), component, &ra, &dec, &message);
  } else if (Find::DeepSkyNumberOutOfRange(kind, number)) {
    // Shares the library's own code for this case, so both ways end in message 255 below. Testing
    // -2 has to come before the general test for negative results, which would show 256 with the
    // library's message.
    result = -2;
  } else {
    const std::string designation = FindAnsi(number);
    result = SearchDeepSkyObject(kind, designation.c_str(), &ra, &dec, &message);
  }
  if (result == -2) {
    busy.Done();
    System::ShowMessage(255, 0);
    return focusBox();
  }
  if (result < 0) {
    busy.Done();
    System::ShowTwoMessages(256, message, -1);
    return focusBox();
  }
  CentreOnFoundObject(ra, dec);
}

// ---- the ending and the filter warning ------------------------------------------

namespace {
// Steps 1 to 4 of the ending: the chart centred with its field, the arrow
// in the middle, "Ready".
void CentreAndMark(QWidget* window, float ra, float dec) {
  // The view is set before the arrow is drawn, because the marker is placed at the centre that the
  // chart scale holds after the move. Width and height are passed back unchanged, so the search
  // never zooms.
  View::SetView(ra, dec, Global::ViewState().FieldWidth, Global::ViewState().FieldHeight);
  Global::DrawArrowMarker(Global::ChartScale().CentreX, Global::ChartScale().CentreY);
  System::ShowStatus(1);
  window->unsetCursor();
}
}  // namespace

// The common ending of a successful search. The information window is refreshed only when it is
// loaded and visible; it gets 0 when an object was identified at the place and -1 when not.
// Activating this dialog afterwards brings it back to the front.
void fmFind::CentreOnFoundObject(double ra, double dec) {
  const float r = static_cast<float>(ra);
  const float d = static_cast<float>(dec);
  CentreAndMark(this, r, d);
  QWidget* info = Global::LoadedToolWindow(Global::ToolWindow::Info);
  if (!info || !info->isVisible()) return;
  Info::ShowObjectInfo(Info::SelectObjectAtCoordinates(r, d) != 0 ? 0 : -1);
  activateWindow();
}

void fmFind::WarnDeepSkyFilters() {
  // Silent only if no filter is on. A limit of 1000 with the Messier setting at 0 and no kind
  // filter returns here; a limit of 12, or the Messier setting at 1, brings the warning. The exact
  // comparison holds because a float represents 1000 exactly. The search goes on after the box.
  if (Global::ChartLimitingMagnitudes().DeepSkyLimit == 1000.0f && Param::Int(Param::Deepsky_messier_only) <= 0 &&
      Global::DeepSkyKindFilterActive() != 1) {
    return;
  }
  System::Show({Messages::Text(258), Messages::Text(257), System::Icon::Warning, System::Buttons::Ok});
}

// ---- the quick search -----------------------------------------------------------

void fmFind::NotFoundBox() {
  System::Show({Messages::Text(931), Messages::Text(932), System::Icon::Warning, System::Buttons::Ok});
}

void fmFind::QuickSearch() {
  const QString text = txtQuickSearch->text();
  if (text.isEmpty()) return;
  Find::QuickSearchInput in;
  in.text = text;
  in.solsysDisplay = Param::Int(Param::Solsys_display);
  in.displayStars = Param::Int(Param::Display_stars);
  in.displayDeepsky = Param::Int(Param::Display_deepsky);
  in.constellationNameType = Param::Int(Param::Constellation_name_type);
  // The classifier gets the rows as the boxes hold them, since the index it returns is used to
  // select a row in the same box.
  for (int i = 0; i < cbSolsysName->count(); ++i) in.bodies << cbSolsysName->itemText(i);
  for (int i = 0; i < cbStarName->count(); ++i) in.starNames << cbStarName->itemText(i);
  for (int i = 0; i < cbConstellationName->count(); ++i) in.constellationList << cbConstellationName->itemText(i);
  const Find::QuickDecision decision = Find::ClassifyQuickSearch(in);
  // A false result means that nothing was shown yet and the later sources may still try. Selecting
  // the text afterwards lets the next search be typed straight over it.
  if (!RunQuickDecision(decision)) QuickSearchLater(text.toLower());
  txtQuickSearch->selectAll();
}

// Returns true once the decision is dealt with, even if that ended in a message box, and false to
// pass the text on to QuickSearchLater. The settings behind the selected controls change along
// with them.
bool fmFind::RunQuickDecision(const Find::QuickDecision& d) {
  using K = Find::QuickDecision::Kind;
  using M = Find::QuickDecision::Mode;
  switch (d.kind) {
    case K::Nothing: return true;
    case K::Later: return false;
    case K::SolarSystem:
      Quietly(cbSolsysName, [&] { cbSolsysName->setCurrentIndex(d.index); });
      cmdFindSolsysClick();
      return true;
    case K::StarName:
      SelectStarKind(0);
      // Selecting the name also empties the text box, which cmdFindStarClick would otherwise
      // prefer. For an SAO number SetStarText does the reverse.
      SelectStarName(d.index);
      cmdFindStarClick();
      return true;
    case K::Sao:
      SelectStarKind(1);
      SetStarText(d.argument);
      cmdFindStarClick();
      return true;
    case K::Constellation: {
      SelectConstellation(d.index);
      // Refills the designations for the wanted mode, so the rows must be searched after this
      // line. A bare constellation name uses the Bayer list and takes its first row.
      SelectConstellationMode(d.mode == M::Flamsteed ? 1 : 0);
      int entry = -1;
      if (d.mode == M::Bare) {
        // A constellation without a listed designation is not found.
        entry = cbConstellationBayerFlams->count() > 0 ? 0 : -1;
      } else {
        for (int i = 0; i < cbConstellationBayerFlams->count() && entry < 0; ++i) {
          const QString item = cbConstellationBayerFlams->itemText(i);
          // Only the list's side is lowered, so a Bayer argument has to arrive in lower case;
          // Flamsteed numbers are compared as they are.
          if (d.mode == M::Flamsteed ? item == d.argument : item.toLower() == d.argument) entry = i;
        }
      }
      if (entry < 0) {
        NotFoundBox();
        return true;
      }
      SelectDesignation(entry);
      cmdFindConstellationClick();
      return true;
    }
    case K::Messier:
    case K::Ngc:
    case K::Ic: break;
  }
  if (Param::Int(Param::Deepsky_database) == 5) {
    // The atlas lists plain designations: blanks around the number are no part of them.
    const QString number = d.argument.trimmed();
    const QString catalogue = d.kind == K::Messier ? Find::kAtlasMessier
                              : d.kind == K::Ngc   ? Find::kAtlasNgc
                                                   : Find::kAtlasIc;
    const int entry = cbTavloName->findText(catalogue, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry < 0) return false;
    // The handler fills the designation list before it returns, so the lookup below already sees
    // the new catalogue's entries.
    SelectAtlasCatalogue(entry);
    if (d.kind == K::Ngc) {
      SetAtlasNumber(number);
      // The filter leaves its first entry selected, and that entry must equal the number exactly.
      // If 224 were typed and the list began with 2240, the search would go on to the later
      // sources instead of centring on the wrong object.
      if (number.isEmpty() || cbFindTavlopredef->currentText() != number) return false;
    } else {
      const int designation = cbFindTavlopredef->findText(number, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (designation < 0) return false;
      Quietly(cbFindTavlopredef, [&] { cbFindTavlopredef->setCurrentIndex(designation); });
    }
    cmdFindTavloatlasClick();
    return true;
  }
  const QString catalogue = d.kind == K::Messier ? QStringLiteral("Messier")
                            : d.kind == K::Ngc   ? QStringLiteral("NGC")
                                                 : QStringLiteral("IC");
  const int entry = cbDeepSkyName->findText(catalogue, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (entry >= 0) Quietly(cbDeepSkyName, [&] { cbDeepSkyName->setCurrentIndex(entry); });
  txtDeepSkyNumber->setText(d.argument);
  cmdFindDeepSkyClick();
  return true;
}

// The last sources, in order: the user catalogues if their display is on, then the extended
// objects, and the first hit ends the search. The text arrives in lower case from QuickSearch.
void fmFind::QuickSearchLater(const QString& search) {
  if (Param::Int(Param::Display_user_catalogues) == 1) {
    Busy busy(this, 10);
    const QByteArray list = Util::LibraryPath(Global::UserCatalogueListPath());
    // In Windows-1252 where it holds the name, else UTF-8: the library reads
    // it as it reads the catalogues' own names.
    const QByteArray name = platform::FileTextBytes(search);
    double ra = 0, dec = 0;
    const int16_t result = SearchUserCatalogues(list.constData(), name.constData(), &ra, &dec);
    busy.Done();
    if (result == 0) {
      CentreOnFoundObject(ra, dec);
      activateWindow();
      return;
    }
  }
  const int extended = Find::ExtendedObjectIndex(search);
  if (extended >= 0) {
    // Goes to the place of the object's label. CentreAndMark is called directly, so a visible
    // information window is not refreshed here, unlike after a find in a user catalogue.
    CentreAndMark(this, ExtObj::ExtendedObjects().LabelRA[extended], ExtObj::ExtendedObjects().LabelDec[extended]);
    activateWindow();
    return;
  }
  NotFoundBox();
}
