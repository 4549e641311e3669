// The promises every window of the program keeps, checked the same way for
// each of them from the user's side: open it as the program does, read it,
// press F1, leave for another program and come back, close it with its
// title-bar box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOption>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "../MainWindowTestSupport.h"
#include "../TextContrast.h"
#include "asteroids/ToolAC.h"
#include "asteroids/fmToolACRecent.h"
#include "asteroids/fmToolACadd.h"
#include "asteroids/fmToolACexport.h"
#include "asteroids/fmToolACfilter.h"
#include "asteroids/fmToolACimport.h"
#include "asteroids/fmToolACsearch.h"
#include "asteroids/fmToolACselect.h"
#include "asteroids/fmToolACsort.h"
#include "chart/NightVisionToggle.h"
#include "chart/fmObjfilter.h"
#include "chart/fmSyntheticSky.h"
#include "images/fmBkimgAdj.h"
#include "images/fmBrowseTavlo.h"
#include "images/fmIminfo.h"
#include "images/fmTavlopicture.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/Help.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/fmMainWindow.h"
#include "objectinfo/Info.h"
#include "options/OptionsSubDialogs.h"
#include "options/SubDialogs.h"
#include "printing/fmPageSteupText.h"
#include "settings/CommonDialogs.h"
#include "settings/DialogBase.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "solarsystem/Ppos.h"
#include "solarsystem/fmPposOpt.h"
#include "solarsystem/Visibility.h"
#include "telescope/fmAscomChooser.h"
#include "telescope/fmAscomOptions.h"
#include "telescope/fmThcAudecom.h"
#include "telescope/fmThcSetup.h"
#include "telescope/fmThcSwing.h"
#include "telescope/fmThcTracking.h"

namespace {

// One window: how the user opens it, its help context (0: none given), and
// what its title-bar close stores because it acts as the window's Close or
// unload, which store (setting names or name prefixes, file names).
struct WindowRow {
  const char* name;
  std::function<void(fmMainWindow&)> open;
  int helpContext;
  std::vector<const char*> closeStores = {};
};

// Test names and messages show the window's name.
void PrintTo(const WindowRow& row, std::ostream* os) { *os << row.name; }

// The checks of a window, named for the list of known failures.
enum class Check { Texts, Help, ComingBack, Clipping, Placement, TitleBarClose, NightReading, Owner, Names };
const char* CheckName(Check c) {
  switch (c) {
    case Check::Texts: return "texts";
    case Check::Help: return "help";
    case Check::ComingBack: return "coming back";
    case Check::Clipping: return "clipping";
    case Check::Placement: return "placement";
    case Check::TitleBarClose: return "title-bar close";
    case Check::NightReading: return "night reading";
    case Check::Owner: return "owner";
    case Check::Names: return "names";
  }
  return "";
}

// Failures whose mend is made on another line of work; each is removed
// when its mend lands. Window name, check, reason.
struct KnownFailure {
  const char* window;
  Check check;
  const char* reason;
};
const std::vector<KnownFailure> kKnownFailures = {};

const KnownFailure* KnownFailureOf(const QString& window, Check check) {
  for (const KnownFailure& k : kKnownFailures) {
    if (window == QLatin1String(k.window) && k.check == check) return &k;
  }
  return nullptr;
}

void Open(fmMainWindow& main, const char* item) {
  QAction* a = main.findChild<QAction*>(QString::fromLatin1(item));
  ASSERT_NE(a, nullptr) << item;
  a->trigger();
}

// Opens a window class of the program the way its owner does.
template <typename Window>
void ShowNew(fmMainWindow& main) {
  auto* w = new Window(&main);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->show();
}

std::vector<WindowRow> Rows() {
  using M = fmMainWindow;
  const auto item = [](const char* name) { return [name](M& m) { Open(m, name); }; };
  return {
      {"fmMainWindow", [](M&) {}, 2},
      {"fmFind", item("FindMenuItem"), 5, {"Find_displayed_at_launch"}},
      {"fmField", item("FieldMenuItem"), 3, {"Field_displayed_at_launch"}},
      {"fmFieldMarkers", item("FieldBordersMenuItem"), 21},
      {"fmToolbar", item("MainToolbarMenuItem"), 0},
      {"fmAbout", item("AboutMenuItem"), 0},
      {"fmPhoto", item("SnaphotMenuItem"), 0},
      {"fmFileAssociations", item("FileAssociationMenuItem"), 0},
      {"fmDateTime", [](M&) { Dialogs::ShowDateTimePicker(); }, 0},
      {"fmDirectory", [](M&) { Dialogs::ShowDirectoryPicker(); }, 0},
      {"fmHelp", item("HelpMenuItem"), 0},
      {"fmInfo", [](M&) { Info::ShowObjectInfo(-1); }, 9},
      {"fmOptions", item("OptionsMenuItem"), 4},
      {"fmColors", [](M&) { Options::ShowColorSetup(); }, 12, {"Bcm_"}},
      {"fmMapFonts", [](M&) { Options::ShowMapFonts(); }, 80},
      {"fmOptionsStarMag", [](M&) { Options::ShowStarMagnitudeTable(); }, 0},
      {"fmOptionsDeepskyMag", [](M&) { Options::ShowDeepSkyMagnitudeTable(); }, 0},
      {"fmOptionsStarAdvanced", [](M&) { Options::ShowStarAdvanced(); }, 0},
      {"fmOptionsDeepSkyAdvanced", [](M&) { Options::ShowDeepSkyAdvanced(); }, 0},
      {"fmObjfilter", [](M& m) { ShowNew<fmObjfilter>(m); }, 11},
      {"fmSyntheticSky", [](M& m) { ShowNew<fmSyntheticSky>(m); }, 70},
      {"fmPageSetup", item("PageSetupMenuItem"), 16},
      {"fmPageSteupText", [](M& m) { ShowNew<fmPageSteupText>(m); }, 0},
      {"fmEphemeris", item("EphemerisMenuItem"), 20, {"Ephem_"}},
      {"fmMoonPhases", item("MoonPhasesMenuItem"), 74},
      {"fmPpos", item("PposMenuItem"), 77},
      {"fmPposOpt", [](M&) { Ppos::OptionsDialog().show(); }, 78},
      {"fmSsTraj", item("SsTrajMenuItem"), 67},
      {"fmVisibility", [](M&) { Visibility::ShowGraph(); }, 66, {"Visibility_displayed_at_launch"}},
      {"fmToolAC", item("ToolACMenuItem"), 18},
      {"fmToolACRecent", [](M& m) { ToolAC::ShowRecentPicker(&m); }, 0},
      {"fmToolACadd", [](M& m) { ToolAC::ShowAddDialog(&m); }, 0},
      {"fmToolACexport", [](M& m) { ToolAC::ShowExportDialog(&m); }, 18},
      {"fmToolACfilter", [](M& m) { ToolAC::ShowFilterDialog(&m); }, 18},
      {"fmToolACimport", [](M& m) { ToolAC::ShowImportDialog(&m); }, 0},
      {"fmToolACsearch", [](M& m) { ToolAC::ShowSearchDialog(&m); }, 18},
      {"fmToolACselect", [](M& m) { ToolAC::ShowScopeDialog(&m); }, 18},
      {"fmToolACsort", [](M& m) { ToolAC::ShowSortDialog(&m); }, 18},
      {"fmToolACupdate", [](M&) { ToolAC::ShowToolACUpdate(); }, 0},
      {"fmDSS", item("DSSMenuItem"), 71},
      {"fmBrowseTavlo", [](M&) { fmBrowseTavlo::Instance().show(); }, 75},
      {"fmPicture", item("ImageProcessingMenuItem"), 72},
      {"fmIminfo", [](M& m) { ShowNew<fmIminfo>(m); }, 10},
      {"fmTavlopicture", [](M&) { fmTavlopicture::Instance().show(); }, 8},
      {"fmBackImages", item("BackgroundImagesMenuItem"), 76},
      {"fmBkimgAdj", [](M&) { fmBkimgAdj::Instance().show(); }, 0, {"helvo.bil"}},
      {"fmPlanner", item("ObservationPlannerMenuItem"), 83, {"Plnr_"}},
      {"fmUserCatalogue", item("UserCatalogueListMenuItem"), 82},
      {"fmThc", item("TelescopeHandControllerMenuItem"), 81},
      {"fmThcOptions", item("TelescopeOptionsMenuItem"), 79},
      {"fmTrackingTest", item("TrackingDriftAnalysisMenuItem"), 84},
      {"fmThcSetup", [](M& m) { ShowNew<fmThcSetup>(m); }, 0},
      {"fmThcSwing", [](M& m) { ShowNew<fmThcSwing>(m); }, 0},
      {"fmThcTracking", [](M& m) { ShowNew<fmThcTracking>(m); }, 0},
      {"fmThcAudecom", [](M& m) { ShowNew<Telescope::fmThcAudecom>(m); }, 0},
      {"fmAscomOptions", [](M& m) { ShowNew<Telescope::fmAscomOptions>(m); }, 0},
      {"fmAscomChooser",
       [](M& m) {
         auto* w = new Telescope::fmAscomChooser(QStringLiteral("Telescope"), QString(), &m);
         w->setAttribute(Qt::WA_DeleteOnClose);
         w->show();
       },
       0},
  };
}

// Text without the "&" that marks an access key ("&&" stays one "&").
QString Shown(QString text) {
  text.replace(QLatin1String("&&"), QString(QChar(0x1)));
  text.remove(QLatin1Char('&'));
  text.replace(QChar(0x1), QLatin1Char('&'));
  return text;
}

// Every text of `w` a user can read: captions, tool tips, list entries.
QStringList ReadableTexts(QWidget* w) {
  QStringList texts{w->windowTitle()};
  QList<QWidget*> widgets = w->findChildren<QWidget*>();
  widgets << w;
  for (QWidget* c : widgets) {
    texts << c->toolTip() << c->statusTip() << c->whatsThis();
    for (QAction* a : c->actions()) texts << a->text() << a->toolTip();
    if (auto* l = qobject_cast<QLabel*>(c)) texts << l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(c)) texts << b->text();
    if (auto* g = qobject_cast<QGroupBox*>(c)) texts << g->title();
    if (auto* e = qobject_cast<QLineEdit*>(c)) texts << e->text() << e->placeholderText();
    if (auto* t = qobject_cast<QTextBrowser*>(c)) texts << t->toPlainText();
    if (auto* box = qobject_cast<QComboBox*>(c)) {
      for (int i = 0; i < box->count(); ++i) texts << box->itemText(i) << box->itemData(i, Qt::ToolTipRole).toString();
    }
    if (auto* list = qobject_cast<QListWidget*>(c)) {
      for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text() << list->item(i)->toolTip();
    }
    if (auto* tabs = qobject_cast<QTabBar*>(c)) {
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i) << tabs->tabToolTip(i);
    }
    if (auto* table = qobject_cast<QTableWidget*>(c)) {
      for (int col = 0; col < table->columnCount(); ++col) {
        if (auto* h = table->horizontalHeaderItem(col)) texts << h->text() << h->toolTip();
      }
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(c)) {
      if (auto* h = tree->headerItem()) {
        for (int col = 0; col < h->columnCount(); ++col) texts << h->text(col);
      }
    }
  }
  return texts;
}

// The controls of `w` whose text does not fit: "name: text".
QStringList ClippedTexts(QWidget* w) {
  QStringList clipped;
  QList<QWidget*> widgets = w->findChildren<QWidget*>();
  for (QWidget* c : widgets) {
    if (!c->isVisibleTo(w) || c->width() <= 0) continue;
    const QFontMetrics fm = c->fontMetrics();
    const auto report = [&clipped, c](const QString& text) {
      clipped << (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName()) +
                     QStringLiteral(": ") + text;
    };
    if (auto* l = qobject_cast<QLabel*>(c)) {
      if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
        continue;
      const QStringList lines = Shown(l->text()).split(QLatin1Char('\n'));
      int wide = 0;
      for (const QString& line : lines) wide = std::max(wide, fm.horizontalAdvance(line));
      const QRect room = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
      if (wide > room.width() + 1 || fm.height() > room.height() + 3) report(l->text());
    } else if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)) {
      auto* b = static_cast<QAbstractButton*>(c);
      if (b->text().isEmpty()) continue;
      if (b->sizeHint().width() > b->width() + 1 || fm.height() > b->height() + 3) report(b->text());
    } else if (auto* p = qobject_cast<QPushButton*>(c)) {
      if (p->text().isEmpty()) continue;
      const int iconRoom = p->icon().isNull() ? 0 : p->iconSize().width() + 4;
      if (fm.horizontalAdvance(Shown(p->text())) + iconRoom + 4 > p->width() || fm.height() > p->height())
        report(p->text());
    } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
      if (!g->title().isEmpty() && fm.horizontalAdvance(Shown(g->title())) + 8 > g->width()) report(g->title());
    }
  }
  // The caption beside the window icon and the title-bar buttons.
  QFont titleFont = QApplication::font();
  titleFont.setBold(true);
  if (QFontMetrics(titleFont).horizontalAdvance(w->windowTitle()) + 64 > w->frameGeometry().width())
    clipped << QStringLiteral("caption: ") + w->windowTitle();
  return clipped;
}

// The texts of `w` that read worse than 3:1 (the W3C's least contrast for
// large text and for the parts of a control) against what they are drawn on,
// measured on the pixels the style paints: "name: text 2.1:1". Labels, text
// boxes, buttons, check boxes, radio buttons, tab headers and group-box titles;
// disabled controls are left out, as the W3C leaves them out.
QStringList UnreadableTexts(QWidget* w) {
  // Drawn three times as fine, so that the strokes of a small glyph ("°",
  // "'") cover whole pixels in the text's own colour, not only shades
  // blended with the ground.
  constexpr qreal ratio = 3;
  QImage shown((QSizeF(w->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  shown.setDevicePixelRatio(ratio);
  shown.fill(Qt::transparent);
  w->render(&shown);
  shown.setDevicePixelRatio(1);
  QStringList unreadable;
  const auto measure = [&](QWidget* c, const QString& text, QRect area, int margin) {
    if (Shown(text).trimmed().isEmpty()) return;
    area = QRect(c->mapTo(w, area.topLeft()), area.size());
    const QRect pixels = QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toRect();
    const QRect seen = pixels & shown.rect();
    if (seen.width() <= 2 * margin || seen.height() <= 2 * margin) return;
    const double contrast = mainwindowtest::TextContrast(shown.copy(seen), margin);
    if (contrast < 3.0)
      unreadable << (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName()) +
                        QStringLiteral(": ") + Shown(text) + QStringLiteral(" %1:1").arg(contrast, 0, 'f', 2);
  };
  for (QWidget* c : w->findChildren<QWidget*>()) {
    if (!c->isVisibleTo(w) || !c->isEnabled() || c->width() <= 0) continue;
    if (auto* l = qobject_cast<QLabel*>(c)) {
      if (l->pixmap().isNull()) measure(l, l->text(), l->contentsRect(), 0);
    } else if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)) {
      auto* b = static_cast<QAbstractButton*>(c);
      QStyleOptionButton option;
      option.initFrom(b);
      option.text = b->text();
      const QRect text = c->style()->subElementRect(
          qobject_cast<QCheckBox*>(c) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, b);
      measure(b, b->text(), text, 0);
    } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
      measure(e, e->text(), e->rect(), 3);
    } else if (auto* p = qobject_cast<QPushButton*>(c)) {
      if (p->icon().isNull()) measure(p, p->text(), p->rect(), 3);
    } else if (auto* tabs = qobject_cast<QTabBar*>(c)) {
      for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->isTabVisible(i) && tabs->isTabEnabled(i)) measure(tabs, tabs->tabText(i), tabs->tabRect(i), 3);
      }
    } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
      if (!g->isCheckable()) measure(g, g->title(), QRect(0, 0, g->width(), g->fontMetrics().height() + 2), 0);
    } else if (auto* header = qobject_cast<QHeaderView*>(c)) {
      if (header->orientation() != Qt::Horizontal || !header->model()) continue;
      for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i) || header->sectionSize(i) <= 0) continue;
        const QRect section(header->sectionViewportPosition(i), 0, header->sectionSize(i), header->height());
        measure(header->viewport(), header->model()->headerData(i, Qt::Horizontal).toString(), section, 3);
      }
    }
  }
  return unreadable;
}

// The pictures of a window's buttons and labels that break the night rule:
// anything but black and red.
QStringList DayPictures(QWidget* w) {
  QStringList day;
  const auto offRule = [](const QImage& picture) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      for (int x = 0; x < argb.width(); ++x) {
        if (qAlpha(line[x]) > 0 && NightVision::NightColour(line[x]) != line[x]) ++count;
      }
    }
    return count;
  };
  const auto name = [](const QWidget* c) {
    return c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
  };
  for (QWidget* c : w->findChildren<QWidget*>()) {
    if (!c->isVisibleTo(w)) continue;
    if (auto* b = qobject_cast<QAbstractButton*>(c)) {
      if (b->icon().isNull()) continue;
      const int n = offRule(b->icon().pixmap(b->iconSize()).toImage());
      if (n > 0) day << name(b) + QStringLiteral(": picture with %1 pixels in day colours").arg(n);
    } else if (auto* l = qobject_cast<QLabel*>(c)) {
      // Every picture a label shows: the pad's picture buttons, the Moon's
      // phases, the lamps, the program's own picture.
      if (l->pixmap().isNull()) continue;
      const int n = offRule(l->pixmap().toImage());
      if (n > 0) day << name(l) + QStringLiteral(": picture with %1 pixels in day colours").arg(n);
    }
  }
  return day;
}

// What a window must leave as it found when closed by its title bar: the
// settings (window places excepted: a window keeps where the user left it),
// every file of the settings store and the data folder, and the chart.
std::map<QString, QByteArray> StateOf(const QTemporaryDir& dir, const fmMainWindow& main) {
  std::map<QString, QByteArray> state;
  for (Param::Table t : Param::kWalkOrder) {
    for (int i = 1; i <= Param::Count(t); ++i) {
      const QString name = QString::fromLatin1(Param::Name(t, i));
      if (name.endsWith(QLatin1String("_top")) || name.endsWith(QLatin1String("_left")) ||
          name.endsWith(QLatin1String("_width")) || name.endsWith(QLatin1String("_height")))
        continue;
      state[name] = Param::ValueText(t, i).toUtf8();
    }
  }
  QDirIterator files(dir.path(), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) state[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }
  const QImage chart = main.picMap->image();
  state[QStringLiteral("the chart")] = QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char*>(chart.constBits()), chart.sizeInBytes()), QCryptographicHash::Sha256);
  return state;
}

// What differs between two states: the names of the settings, files or chart.
QStringList Changed(const std::map<QString, QByteArray>& before, const std::map<QString, QByteArray>& after) {
  QStringList changed;
  for (const auto& [name, value] : after) {
    const auto it = before.find(name);
    if (it == before.end() || it->second != value)
      changed << name + QStringLiteral(" = ") + QString::fromUtf8(value.size() < 64 ? value : QByteArray("..."));
  }
  for (const auto& [name, value] : before) {
    if (!after.count(name)) changed << name + QStringLiteral(" removed");
  }
  return changed;
}

// The boxes shown and the pointer each was shown under.
class PointerRecordingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    texts << box.text;
    if (QCursor* c = QGuiApplication::overrideCursor(); c && c->shape() == Qt::WaitCursor) underBusyPointer << box.text;
    return box.buttons == System::Buttons::Ok ? System::Answer::Ok : System::Answer::No;
  }
  QStringList texts;
  QStringList underBusyPointer;
};

// File, colour and font dialogs: cancelled, with the pointer they came under.
class PointerRecordingChooser : public CommonDialogs::FileChooser {
 public:
  QString Choose(const CommonDialogs::FileRequest&) override {
    Record(QStringLiteral("file"));
    return {};
  }
  int32_t ChooseColor(int32_t start) override {
    Record(QStringLiteral("colour"));
    return start;
  }
  bool ChooseFont(CommonDialogs::FontChoice&) override {
    Record(QStringLiteral("font"));
    return false;
  }
  QStringList underBusyPointer;

 private:
  void Record(const QString& what) {
    if (QCursor* c = QGuiApplication::overrideCursor(); c && c->shape() == Qt::WaitCursor) underBusyPointer << what;
  }
};

// The window a row opened: the modal one, else the newest visible top level.
QWidget* OpenedWindow(const std::set<QWidget*>& before) {
  if (QWidget* modal = QApplication::activeModalWidget(); modal && !before.count(modal)) return modal;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && !before.count(w) && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip &&
        w->windowType() != Qt::Desktop)
      return w;
  }
  return nullptr;
}

std::set<QWidget*> VisibleWindows() {
  std::set<QWidget*> visible;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) visible.insert(w);
  }
  return visible;
}

// The offscreen main window on the 1600 x 1000 screen, with tool tips on,
// every box and common dialog answered and the pointer under each recorded.
class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    previousSink_ = System::SetMessageSink(&sink_);
    previousChooser_ = CommonDialogs::SetFileChooser(&chooser_);
    KivraDialog::SetHelpHandler([this](int context, QWidget*) { helpAsked_ << context; });
    mainwindowtest::UseFreshSettings(dir_);
    Param::Int(Param::Display_tooltips_help) = 1;
    Param::Int(Param::Field_displayed_at_launch) = 0;
    Param::Sng(Param::Mainwin_left) = 0;
    Param::Sng(Param::Mainwin_top) = 0;
    Param::Sng(Param::Mainwin_width) = 1600 * 15.0f;
    Param::Sng(Param::Mainwin_height) = 960 * 15.0f;
    StartMainWindow();
  }
  // Starts the main window (again) with the settings as they are now.
  void StartMainWindow() {
    main_.reset();
    mainwindowtest::StoreSettings();
    main_ = std::make_unique<fmMainWindow>();
    main_->FormLoad();
    main_->show();
    main_->PaintChartIfPending();
    QApplication::processEvents();
  }
  // The inspection leaves a redraw of the chart pending (night vision on and
  // off): it is drawn before the state is taken, or it would land during
  // the close and show as a change the close made.
  // The main window's clocks are stopped from then on: a tick that comes
  // during the close on a busy machine draws the chart for a new moment.
  void FinishChartDrawing() {
    for (QTimer* clock : {main_->tmrSecond, main_->tmrMinute, main_->tmrFastPlanet}) {
      if (clock) clock->stop();
    }
    QApplication::processEvents();
    main_->PaintChartIfPending();
  }
  void TearDown() override {
    main_.reset();
    KivraDialog::SetHelpHandler(nullptr);
    CommonDialogs::SetFileChooser(previousChooser_);
    System::SetMessageSink(previousSink_);
  }

  QTemporaryDir dir_;
  PointerRecordingSink sink_;
  PointerRecordingChooser chooser_;
  System::MessageSink* previousSink_ = nullptr;
  CommonDialogs::FileChooser* previousChooser_ = nullptr;
  std::unique_ptr<fmMainWindow> main_;
  QList<int> helpAsked_;
};

class WindowContract : public MainWindowFixture, public ::testing::WithParamInterface<WindowRow> {
 protected:

  // Records `failures` of `check`, or skips them when their mend is made elsewhere.
  void Expect(Check check, const QStringList& failures) {
    if (failures.isEmpty()) return;
    const QString window = QString::fromLatin1(GetParam().name);
    if (const KnownFailure* known = KnownFailureOf(window, check)) {
      skipped_ << QStringLiteral("%1 (%2): %3").arg(QLatin1String(CheckName(check)), QLatin1String(known->reason),
                                                      failures.join(QStringLiteral("; ")));
      return;
    }
    ADD_FAILURE() << CheckName(check) << ": " << failures.join(QStringLiteral("; ")).toStdString();
  }

  void Inspect(QWidget* w, const WindowRow& row) {
    QApplication::processEvents();
    // No text reads as a missing string.
    QStringList missing;
    for (const QString& t : ReadableTexts(w)) {
      if (t.contains(QLatin1String("Message ID not found"))) missing << t;
    }
    Expect(Check::Texts, missing);

    // F1 asks for the window's own page.
    if (row.helpContext != 0) {
      helpAsked_.clear();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
      QWidget* focus = w->focusWidget() ? w->focusWidget() : w;
      QApplication::sendEvent(focus, &press);
      // The main window opens its page itself.
      if (helpAsked_.isEmpty() && fmHelp::Instance().isVisible() &&
          fmHelp::Instance().txtHelp->source() == Help::PageOfContext(row.helpContext)) {
        helpAsked_ << row.helpContext;
        fmHelp::Instance().hide();
      }
      Expect(Check::Help, helpAsked_ == QList<int>{row.helpContext}
                              ? QStringList()
                              : QStringList{QStringLiteral("F1 asked for %1, not %2")
                                                .arg(QString::number(helpAsked_.value(0, 0)),
                                                     QString::number(row.helpContext))});
    }

    // Inside the screen, and off the main window's menu bar.
    if (w != main_.get()) {
      QStringList misplaced;
      const QRect frame = w->frameGeometry();
      const QRect screen = w->screen()->availableGeometry();
      if (!screen.contains(frame))
        misplaced << QStringLiteral("frame %1,%2 %3x%4 outside the screen")
                         .arg(frame.x())
                         .arg(frame.y())
                         .arg(frame.width())
                         .arg(frame.height());
      const QRect menu(main_->menuBar()->mapToGlobal(QPoint(0, 0)), main_->menuBar()->size());
      if (frame.intersects(menu)) misplaced << QStringLiteral("over the menu bar");
      Expect(Check::Placement, misplaced);
    }

    // A button that shows only a picture is named, for a screen reader, by
    // the text of its tool tip.
    QStringList unnamed;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
      if (!b->isVisibleTo(w) || b->icon().isNull()) continue;
      const auto* tool = qobject_cast<QToolButton*>(b);
      const bool pictureOnly = tool ? tool->toolButtonStyle() == Qt::ToolButtonIconOnly : Shown(b->text()).isEmpty();
      if (!pictureOnly) continue;
      QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(b);
      const QString name = shown ? shown->text(QAccessible::Name) : QString();
      const QString tip = b->toolTip();
      if (tip.isEmpty() ? name.isEmpty() : name != tip)
        unnamed << b->objectName() + QStringLiteral(": \"") + name + QStringLiteral("\" for \"") + tip + QLatin1Char('"');
    }
    Expect(Check::Names, unnamed);

    // Owned by the window that opened it (its parent's), else by the main
    // window, and of a kind the window manager keeps above its owner: a
    // window without an owner falls behind the main window at the first
    // click on the chart.
    if (w != main_.get()) {
      QStringList unowned;
      const QWindow* owner = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
      const QWidget* opener = w->parentWidget() ? w->parentWidget()->window() : main_.get();
      if (!owner) {
        unowned << QStringLiteral("owned by no window");
      } else if (owner != opener->windowHandle()) {
        unowned << QStringLiteral("owned by \"%1\", not by \"%2\"").arg(owner->title(), opener->windowTitle());
      }
      if (w->windowType() != Qt::Dialog && w->windowType() != Qt::Tool)
        unowned << QStringLiteral("an ordinary window, which no window manager keeps above its owner");
      Expect(Check::Owner, unowned);
    }

    // Texts fit at the screen's resolution.
    Expect(Check::Clipping, ClippedTexts(w));

    // At night every text reads on what it is drawn on, and the day comes
    // back afterwards.
    const auto colours = [w] {
      std::map<QWidget*, std::pair<QPalette, QString>> shown;
      for (QWidget* c : w->findChildren<QWidget*>()) shown[c] = {c->palette(), c->styleSheet()};
      shown[w] = {w->palette(), w->styleSheet()};
      return shown;
    };
    const auto byDay = colours();
    const auto pictures = [w] {
      std::map<QWidget*, QImage> shown;
      for (QWidget* c : w->findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && !b->icon().isNull())
          shown[c] = b->icon().pixmap(b->iconSize()).toImage();
        else if (auto* l = qobject_cast<QLabel*>(c); l && !l->pixmap().isNull())
          shown[c] = l->pixmap().toImage();
      }
      return shown;
    };
    const auto picturesByDay = pictures();
    // The font each control is drawn in: a style sheet taken away may leave
    // a control with the program's font in place of its window's.
    const auto fonts = [w] {
      std::map<QWidget*, QString> shown;
      for (QWidget* c : w->findChildren<QWidget*>()) {
        const QFontInfo font(c->font());
        shown[c] = font.family() + QStringLiteral(" %1px").arg(font.pixelSize());
      }
      return shown;
    };
    const auto fontsByDay = fonts();
    NightVision::ToggleNightVision(main_.get());
    QApplication::processEvents();
    QStringList night = UnreadableTexts(w);
    night << DayPictures(w);
    NightVision::ToggleNightVision(main_.get());
    QApplication::processEvents();
    for (const auto& [c, day] : pictures()) {
      const auto before = picturesByDay.find(c);
      if (before != picturesByDay.end() && before->second != day)
        night << (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName()) +
                     QStringLiteral(": day picture not given back");
    }
    for (const auto& [c, day] : colours()) {
      // The date's colour is the one-second timer's; leaving night vision
      // gives it the legend table's "off" colour until the next tick.
      if (c->objectName() == QLatin1String("lblDate")) continue;
      const auto before = byDay.find(c);
      if (before != byDay.end() && before->second != day)
        night << (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName()) +
                     QStringLiteral(": day colours not given back");
    }
    for (const auto& [c, day] : fonts()) {
      const auto before = fontsByDay.find(c);
      if (before != fontsByDay.end() && before->second != day)
        night << (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName()) +
                     QStringLiteral(": font ") + before->second + QStringLiteral(" became ") + day;
    }
    Expect(Check::NightReading, night);

    // Leaving for another program and coming back keeps what was typed.
    std::map<QLineEdit*, QString> typed;
    for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
      if (!box->isVisibleTo(w) || !box->isEnabled() || box->isReadOnly()) continue;
      if (qobject_cast<QAbstractSpinBox*>(box->parentWidget())) continue;
      box->setText(box->text() == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"));
    }
    w->activateWindow();
    QApplication::processEvents();
    {
      QWidget other;
      other.setWindowTitle(QStringLiteral("another program"));
      other.show();
      other.activateWindow();
      QApplication::processEvents();
      other.hide();
      QApplication::processEvents();
    }
    for (QLineEdit* box : w->findChildren<QLineEdit*>()) typed[box] = box->text();
    const int activationsBefore = kivraActivations(w);
    QStringList reset;
    if (QGuiApplication::focusWindow() != nullptr) reset << QStringLiteral("another program never had the focus");
    w->activateWindow();
    QApplication::processEvents();
    if (QApplication::activeWindow() != w) reset << QStringLiteral("the window did not come back to the front");
    for (const auto& [box, text] : typed) {
      if (box->text() != text) reset << box->objectName() + QStringLiteral(": \"") + text + QStringLiteral("\" became \"") +
                                         box->text() + QLatin1Char('"');
    }
    if (kivraActivations(w) != activationsBefore) reset << QStringLiteral("the window ran its activation");
    Expect(Check::ComingBack, reset);
  }
  static int kivraActivations(QWidget* w) {
    auto* k = qobject_cast<KivraDialog*>(w);
    return k ? k->ActivationCount() : 0;
  }

  QStringList skipped_;
};

TEST_P(WindowContract, KeepsItsPromises) {
  const WindowRow& row = GetParam();
  std::set<QWidget*> before;
  if (row.open) before = VisibleWindows();
  if (QLatin1String(row.name) == QLatin1String("fmMainWindow")) {
    Inspect(main_.get(), row);
  } else {
    std::map<QString, QByteArray> stateBefore;
    bool inspected = false;
    // A modal window is inspected and closed from inside its own loop.
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (inspected) return;
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || before.count(modal) || !qobject_cast<QDialog*>(modal)) return;
      inspected = true;
      stateBefore = StateOf(dir_, *main_);
      Inspect(modal, row);
      FinishChartDrawing();
      stateBefore = StateOf(dir_, *main_);
      modal->close();
    });
    watcher.start();
    stateBefore = StateOf(dir_, *main_);
    row.open(*main_);
    QApplication::processEvents();
    watcher.stop();
    if (!inspected) {
      QPointer<QWidget> w = OpenedWindow(before);
      ASSERT_NE(w, nullptr) << "the window did not open";
      Inspect(w, row);
      FinishChartDrawing();
      stateBefore = StateOf(dir_, *main_);
      w->close();
      QApplication::processEvents();
    }
    QStringList changed = Changed(stateBefore, StateOf(dir_, *main_));
    changed.removeIf([&row](const QString& entry) {
      const QString name = entry.section(QLatin1Char(' '), 0, 0);
      for (const char* stored : row.closeStores) {
        if (name.startsWith(QLatin1String(stored)) || name.endsWith(QLatin1Char('/') + QLatin1String(stored))) return true;
      }
      return false;
    });
    Expect(Check::TitleBarClose, changed);
  }
  // No box and no file dialog came under the busy pointer.
  EXPECT_TRUE(sink_.underBusyPointer.isEmpty()) << sink_.underBusyPointer.join(QStringLiteral("; ")).toStdString();
  EXPECT_TRUE(chooser_.underBusyPointer.isEmpty()) << chooser_.underBusyPointer.join(QStringLiteral("; ")).toStdString();
  if (!skipped_.isEmpty()) GTEST_SKIP() << "known failures: " << skipped_.join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowContract, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<WindowRow>& info) { return std::string(info.param.name); });

// Under a window manager a window gets its frame only after it is shown,
// while the main window's frame is known by then. The offscreen platform has
// no window manager: the frames come through the placement's seam, with the
// margins of a frame with a title bar.
constexpr QMargins kTitledFrame(4, 30, 4, 4);

class FramedPlacement : public MainWindowFixture, public ::testing::WithParamInterface<WindowRow> {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    // The main window's menu bar where the tool windows open (a tenth of the
    // screen down), as a user's main window may well be.
    main_->move(0, 60);
    QApplication::processEvents();
    WindowPlacement::SetFrameMarginsSource(
        [this](const QWidget* w) { return framed_.count(w) ? kTitledFrame : QMargins(); });
  }
  void TearDown() override {
    WindowPlacement::SetFrameMarginsSource(nullptr);
    MainWindowFixture::TearDown();
  }

  // Opens the row's window, still without a frame of its own.
  QWidget* OpenRow(const WindowRow& row) {
    const std::set<QWidget*> before = VisibleWindows();
    row.open(*main_);
    QApplication::processEvents();
    return OpenedWindow(before);
  }
  // The window manager frames `w` and exposes it.
  void Frame(QWidget* w) {
    framed_.insert(w);
    QExposeEvent expose(QRegion(QRect(QPoint(), w->size())));
    QApplication::sendEvent(w->windowHandle(), &expose);
    QApplication::processEvents();
  }
  // What is wrong with the place of `w` in its frame.
  QStringList Misplaced(const QWidget* w) const {
    QStringList wrong;
    const QRect frame = w->geometry().marginsAdded(kTitledFrame);
    const QString at = QStringLiteral(" (frame %1,%2 %3x%4)")
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(frame.width())
                           .arg(frame.height());
    if (!w->screen()->availableGeometry().contains(frame)) wrong << QStringLiteral("outside the screen") + at;
    if (frame.intersects(MenuBar())) wrong << QStringLiteral("title bar over the menu bar") + at;
    return wrong;
  }
  QRect MenuBar() const { return QRect(main_->menuBar()->mapToGlobal(QPoint(0, 0)), main_->menuBar()->size()); }

  std::set<const QWidget*> framed_;
};

// The main window is framed: a window shown takes the same frame into
// account before it has its own.
TEST_P(FramedPlacement, OpensInsideTheScreenAndOffTheMenuBarWithItsFrame) {
  framed_.insert(main_.get());
  QWidget* w = OpenRow(GetParam());
  ASSERT_NE(w, nullptr) << "the window did not open";
  EXPECT_EQ(Misplaced(w), QStringList()) << "as shown";
  Frame(w);
  EXPECT_EQ(Misplaced(w), QStringList()) << "once framed";
  w->close();
}

// No frame known when the window is shown: it is placed again once the
// window manager has framed it.
TEST_P(FramedPlacement, IsPlacedAgainOnceFramed) {
  QWidget* w = OpenRow(GetParam());
  ASSERT_NE(w, nullptr) << "the window did not open";
  Frame(w);
  EXPECT_EQ(Misplaced(w), QStringList());
  w->close();
}

std::vector<WindowRow> RowsNamed(const std::set<std::string>& names) {
  std::vector<WindowRow> rows;
  for (const WindowRow& row : Rows()) {
    if (names.count(row.name)) rows.push_back(row);
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(ToolWindows, FramedPlacement,
                         ::testing::ValuesIn(RowsNamed({"fmFind", "fmField", "fmToolAC", "fmEphemeris", "fmPpos",
                                                        "fmThc", "fmPlanner"})),
                         [](const ::testing::TestParamInfo<WindowRow>& info) { return std::string(info.param.name); });

// A window the user moves stays where the user puts it, over the menu bar or
// partly off the screen.
TEST_F(MainWindowFixture, AWindowTheUserMovesStaysWhereTheUserPutsIt) {
  const std::set<QWidget*> before = VisibleWindows();
  Open(*main_, "EphemerisMenuItem");
  QApplication::processEvents();
  QWidget* w = OpenedWindow(before);
  ASSERT_NE(w, nullptr);
  const int menuTop = main_->menuBar()->mapToGlobal(QPoint(0, 0)).y();
  const QPoint places[] = {{300, menuTop}, {1500, 900}};
  for (const QPoint& place : places) {
    SCOPED_TRACE(::testing::Message() << place.x() << "," << place.y());
    // The window system reports the user's move.
    w->windowHandle()->setPosition(place);
    QApplication::processEvents();
    EXPECT_EQ(w->geometry().topLeft(), place);
  }
  w->close();
}

// A box or question the program does not place itself stands centred over
// the window it belongs to, whatever window manager frames it: the
// placement rule once pinned every such dialog to the screen's top-left
// corner, far from the window it spoke of.
TEST_F(MainWindowFixture, ABoxStandsCentredOverItsWindow) {
  main_->setGeometry(300, 200, 1000, 700);
  QApplication::processEvents();
  struct Case {
    const char* name;
    QMargins frame;
  };
  const Case kCases[] = {{"no frame known", QMargins()}, {"framed", kTitledFrame}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WindowPlacement::SetFrameMarginsSource([&c](const QWidget*) { return c.frame; });
    QPoint centre;
    QTimer::singleShot(50, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      centre = box->geometry().center();
      box->close();
    });
    System::MessageBox note{QStringLiteral("Kivra"), QStringLiteral("A message."), System::Icon::Warning,
                            System::Buttons::Ok};
    System::MessageSink* installed = System::SetMessageSink(nullptr);
    System::Show(note);
    System::SetMessageSink(installed);
    EXPECT_LE((centre - main_->geometry().center()).manhattanLength(), 40)
        << "box centred at " << centre.x() << "," << centre.y();
  }
  WindowPlacement::SetFrameMarginsSource(nullptr);
}

// The box that says the atlas is missing, asked for from the Images menu,
// stands over the main window, not in the screen's corner.
TEST_F(MainWindowFixture, TheAtlasMissingBoxStandsOverTheMainWindow) {
  main_->setGeometry(300, 200, 1000, 700);
  QApplication::processEvents();
  QTemporaryDir noAtlas;
  Param::Txt(Param::Catalog_path) = noAtlas.path();
  QRect shown;
  QString text;
  QTimer::singleShot(50, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    shown = box->geometry();
    if (auto* message = qobject_cast<QMessageBox*>(box)) text = message->text();
    box->close();
  });
  System::MessageSink* installed = System::SetMessageSink(nullptr);
  Open(*main_, "BrowseTavloMenuItem");
  System::SetMessageSink(installed);
  EXPECT_TRUE(text.startsWith(QLatin1String("The Tavlo-Atlas is not installed"))) << text.toStdString();
  EXPECT_LE((shown.center() - main_->geometry().center()).manhattanLength(), 40)
      << "box at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
}

// A tool window the user minimised comes back on its own command (menu item,
// shortcut or toolbar button): shown, out of the minimised state, and the
// active window. The Ephemeris, Moon Phases, Find and Asteroids and Comets
// windows once stayed minimised, their commands looking dead.
TEST_F(MainWindowFixture, AMinimisedToolWindowComesBackOnItsCommand) {
  struct Case {
    const char* item;
    bool onTop;  // kept above every window by its setting
  };
  const Case kCases[] = {
      {"EphemerisMenuItem", false},
      {"MoonPhasesMenuItem", false},
      {"FindMenuItem", false},
      {"FindMenuItem", true},
      {"FieldMenuItem", false},
      {"PposMenuItem", false},
      {"SnaphotMenuItem", false},
      {"DSSMenuItem", false},
      {"BackgroundImagesMenuItem", false},
      {"TelescopeHandControllerMenuItem", false},
      {"TelescopeHandControllerMenuItem", true},
      {"ObservationPlannerMenuItem", false},
      {"TrackingDriftAnalysisMenuItem", false},
      {"HelpMainScreenMenuItem", false},
      {"ToolACMenuItem", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.item) + (c.onTop ? " (on top)" : ""));
    Param::Int(Param::Find_on_top) = c.onTop ? 1 : 0;
    Param::Int(Param::Thc_on_top) = c.onTop ? 1 : 0;
    const std::set<QWidget*> before = VisibleWindows();
    Open(*main_, c.item);
    QApplication::processEvents();
    QPointer<QWidget> window = OpenedWindow(before);
    ASSERT_NE(window, nullptr) << "not opened";
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
    main_->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(window->isMinimized());
    Open(*main_, c.item);
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), window.data())
        << window->windowTitle().toStdString() << "; active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    window->close();
    QApplication::processEvents();
  }
}

// A window opened from a tool belongs to that tool, not to the main window:
// it stands over the tool and is centred on it (the colour table and the
// fonts once came up over the main window, owned by it, behind Options).
TEST_F(MainWindowFixture, AWindowOpenedFromAToolIsOwnedByItAndCentredOnIt) {
  main_->setGeometry(0, 40, 1600, 940);
  QApplication::processEvents();
  struct Case {
    const char* name;
    const char* menuItem;  // opens the tool
    const char* tool;      // the tool's class
    const char* button;    // the tool's button, by object name or text
    QPoint toolAt{60, 120};  // where the tool is moved first
  };
  // Each of Options' own dialogs twice, Options moved in between: a dialog
  // that kept the place of its first showing once came up away from it.
  const Case kCases[] = {
      {"Color Setup from Options", "OptionsMenuItem", "fmOptions", "cmdOptionsMiscColors"},
      {"Map Fonts from Options", "OptionsMenuItem", "fmOptions", "cmdOptionsMiscFonts"},
      {"the magnitude table from Options", "OptionsMenuItem", "fmOptions", "cmdOptionsStarMagAuto"},
      {"the magnitude table from Options moved", "OptionsMenuItem", "fmOptions", "cmdOptionsStarMagAuto", {700, 300}},
      {"Star Databases Advanced Options", "OptionsMenuItem", "fmOptions", "cmdOptionsStarAdvancedOptions"},
      {"Star Databases Advanced Options, Options moved", "OptionsMenuItem", "fmOptions",
       "cmdOptionsStarAdvancedOptions", {700, 300}},
      {"Telescope Options from the hand controller", "TelescopeHandControllerMenuItem", "fmThc", "Options..."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The tool may be modal itself (Options): everything is done from a
    // timer that runs inside whichever window's loop is running.
    QPointer<QWidget> tool;
    QPointer<QWidget> opened;
    QWidget* parent = nullptr;
    const QWindow* owner = nullptr;
    QPoint centre, toolCentre;
    bool clicked = false, done = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (done) return;
      if (!tool) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w->isVisible() && w->inherits(c.tool)) tool = w;
        }
        if (!tool) return;
        // Away from the main window's centre, so that centred on the tool
        // and centred on the main window differ.
        tool->move(c.toolAt);
        for (QPushButton* b : tool->findChildren<QPushButton*>()) {
          if (b->objectName() == QLatin1String(c.button) || b->text() == QLatin1String(c.button)) {
            clicked = true;
            QTimer::singleShot(0, b, &QPushButton::click);
          }
        }
        return;
      }
      QWidget* modal = QApplication::activeModalWidget();
      if (!clicked || !modal || modal == tool) return;
      opened = modal;
      parent = modal->parentWidget();
      owner = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
      centre = modal->geometry().center();
      toolCentre = tool->geometry().center();
      done = true;
      modal->close();
      tool->close();
    });
    poll.start();
    Open(*main_, c.menuItem);
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 30000) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(10);
    }
    poll.stop();
    if (!done) {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      if (tool) tool->close();
    }
    ASSERT_TRUE(clicked) << "the tool or its button was not found";
    ASSERT_TRUE(done) << "no window opened";
    EXPECT_EQ(parent, tool.data());
    EXPECT_EQ(owner, tool ? tool->windowHandle() : nullptr);
    EXPECT_LE((centre - toolCentre).manhattanLength(), 40)
        << "centred at " << centre.x() << "," << centre.y() << ", the tool's centre " << toolCentre.x() << ","
        << toolCentre.y();
    QApplication::processEvents();
  }
}

// Under a real window manager: an X server and openbox started for the test,
// the test itself run again inside them. Every tool window is opened from its
// menu item, the chart is clicked through the X server (the window manager
// raises the window clicked), and the stacking order the window manager
// keeps is read from the root window: every tool window must still be above
// the main window, and every modal window above every other window of the
// program. A window owned by no window, or by Qt's hidden leader window,
// falls behind the main window there; a tool owned by the whole program (the
// root window) stands above the program's modal boxes.
namespace framed {

constexpr char kChildVariable[] = "KIVRA_FRAMED_CHILD";

// Limits sized for a loaded two-core machine, where starting the X server
// and openbox, or mapping a window, can take many seconds; every wait ends
// as soon as what it waits for holds.
constexpr int kStartMs = 90000;    // the X server names its display; openbox manages the screen
constexpr int kManageMs = 60000;   // a window shown is managed and mapped by openbox
constexpr int kAnswerMs = 30000;   // openbox carries out one request (a click, a minimise)
constexpr int kChildMs = 540000;   // the whole run inside the X server
constexpr int kProgramMs = 30000;  // xprop or xdotool

// The output of a program run to its end, or an empty text.
QByteArray Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, arguments);
  if (!p.waitForFinished(kProgramMs) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput();
}

QByteArray Xprop(const QStringList& arguments) {
  return Run(QStringLiteral("xprop"), arguments, QProcessEnvironment::systemEnvironment());
}

void Xdotool(const QStringList& arguments) {
  Run(QStringLiteral("xdotool"), arguments, QProcessEnvironment::systemEnvironment());
}

// The windows a window-list property of the root window names, in its order.
std::vector<WId> RootList(const QString& property) {
  const QByteArray text = Xprop({QStringLiteral("-root"), property});
  std::vector<WId> ids;
  const int hash = text.indexOf('#');
  if (hash < 0) return ids;
  for (const QByteArray& id : text.mid(hash + 1).split(',')) ids.push_back(id.trimmed().toULongLong(nullptr, 16));
  return ids;
}

// The X windows bottom to top, as the window manager stacks them.
std::vector<WId> Stacking() { return RootList(QStringLiteral("_NET_CLIENT_LIST_STACKING")); }

// The window the window manager has made active; 0 for none.
WId ActiveWindow() {
  const std::vector<WId> active = RootList(QStringLiteral("_NET_ACTIVE_WINDOW"));
  return active.empty() ? 0 : active.front();
}

// Waits with the events flowing until `done` holds, for at most `ms`
// milliseconds; whether it holds.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return true;
}

// Says on the run's output what it does now: when the outer limit ends a
// run, its output then shows where it stood.
void Step(const QString& what) {
  std::printf("[ step     ] %s\n", qPrintable(what));
  std::fflush(stdout);
}

// Whether the window manager keeps `id` minimised (hidden).
bool HiddenByTheWindowManager(WId id) {
  return Xprop({QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_WM_STATE")})
      .contains("_NET_WM_STATE_HIDDEN");
}

// Whether the window manager manages `id` and shows it: listed as one of its
// clients and in the normal (mapped, not minimised) state.
bool ManagedAndShown(WId id) {
  const std::vector<WId> clients = RootList(QStringLiteral("_NET_CLIENT_LIST"));
  if (std::find(clients.begin(), clients.end(), id) == clients.end()) return false;
  const QByteArray state =
      Xprop({QStringLiteral("-id"), QString::number(id), QStringLiteral("WM_STATE"), QStringLiteral("_NET_WM_STATE")});
  return state.contains("window state: Normal") && !state.contains("_NET_WM_STATE_HIDDEN");
}

// The shown windows of `windows` that the window manager stacks at or above
// `id` (their titles), read once.
QStringList AtOrAbove(WId id, const QList<QPointer<QWidget>>& windows) {
  const std::vector<WId> order = Stacking();
  const auto place = [&order](WId w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
  QStringList above;
  if (place(id) == static_cast<long>(order.size())) return {QStringLiteral("(the window itself is not stacked)")};
  for (const QPointer<QWidget>& w : windows) {
    if (w && w->isVisible() && w->winId() != id && place(w->winId()) >= place(id)) above << w->windowTitle();
  }
  return above;
}

}  // namespace framed

class UnderAWindowManager : public MainWindowFixture {
 protected:
  // The place of the chart that no other window covers, global.
  std::optional<QPoint> FreeChartPoint() const {
    QWidget* chart = main_->picMap;
    for (int y = 10; y < chart->height(); y += 20) {
      for (int x = 10; x < chart->width(); x += 20) {
        const QPoint at = chart->mapToGlobal(QPoint(x, y));
        bool covered = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w != main_.get() && w->isVisible() && w->frameGeometry().contains(at)) covered = true;
        }
        if (!covered) return at;
      }
    }
    return std::nullopt;
  }

  // The open windows of the program but the main window, tool tips and
  // popups left out.
  QList<QPointer<QWidget>> OpenWindows() const {
    QList<QPointer<QWidget>> open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == main_.get() || !w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
        continue;
      open << w;
    }
    return open;
  }

  // The open windows the window manager stacks below the main window (their
  // titles), read once.
  QStringList Behind() const {
    const std::vector<WId> order = framed::Stacking();
    const auto place = [&order](WId id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    const auto mainPlace = place(main_->winId());
    if (mainPlace == static_cast<long>(order.size())) return {QStringLiteral("the main window is not stacked")};
    QStringList behind;
    for (const QPointer<QWidget>& w : OpenWindows()) {
      if (place(w->winId()) <= mainPlace) behind << w->windowTitle();
    }
    return behind;
  }

  // Clicks the chart through the X server and says which open windows the
  // window manager then stacks below the main window: what it still says
  // once the click has reached the chart and the window manager has had its
  // time to restack.
  QString BehindAfterAClick() {
    if (!presses_.chart) {
      presses_.chart = main_->picMap;
      qApp->installEventFilter(&presses_);
    }
    // A loaded machine may not yet have told the program where openbox put
    // every window, and a point free by the program's reckoning may be under
    // one: the click is tried again at a point reckoned afresh.
    const qsizetype straysBefore = strays_.size();
    bool reached = false;
    for (int attempt = 0; attempt < 3 && !reached; ++attempt) {
      const std::optional<QPoint> at = FreeChartPoint();
      if (!at) return QStringLiteral("the tool windows cover the whole chart");
      const int pressesBefore = presses_.count;
      SingleClick(*at);
      // A modal window takes the click for itself; else the chart has it.
      reached = framed::WaitUntil(
          [&] { return QApplication::activeModalWidget() || presses_.count > pressesBefore; }, framed::kAnswerMs / 3);
    }
    if (!reached) return QStringLiteral("the click did not reach the chart");
    QStringList behind;
    const bool restacked = framed::WaitUntil([&] { return (behind = Behind()).isEmpty(); }, framed::kAnswerMs);
    if (strays_.size() > straysBefore)
      return QStringLiteral("the click opened a modal window: ") + strays_.mid(straysBefore).join(QStringLiteral("; "));
    return restacked ? QString() : behind.join(QStringLiteral("; "));
  }

  // One click of the left button at `at`, global. The X server's clock
  // stamps each press; two presses at one place within the double-click
  // time are a double click to the program (at the chart's corner it asks
  // for the rotation in a box of its own), so each click waits out that
  // time after the one before. xdotool ends only once the server has taken
  // its events, so the time counts from its end.
  void SingleClick(QPoint at) {
    const qint64 apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200;
    if (lastClick_.isValid() && lastClick_.elapsed() < apart) QTest::qWait(static_cast<int>(apart - lastClick_.elapsed()));
    framed::Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    framed::Xdotool({QStringLiteral("click"), QStringLiteral("1")});
    lastClick_.start();
  }

  // Waits until openbox manages and shows `w`; false, with the reason
  // recorded for the failure message, when it does not in time.
  [[nodiscard]] bool WaitManaged(QWidget* w) {
    if (framed::WaitUntil([w] { return w->isVisible() && framed::ManagedAndShown(w->winId()); }, framed::kManageMs))
      return true;
    lost_ = QStringLiteral("openbox did not manage and show \"%1\" within %2 s")
                .arg(w->windowTitle())
                .arg(framed::kManageMs / 1000);
    return false;
  }

  // Closes a modal window as its user would, with the button that answers
  // No (or Cancel) where it has one.
  static void Dismiss(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      for (QMessageBox::StandardButton b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) {
        if (QAbstractButton* button = box->button(b)) {
          button->click();
          return;
        }
      }
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
      return;
    }
    modal->close();
  }

  // Runs `open` and, from inside the loop of the modal window it opens, once
  // openbox shows it, `check` on it; then closes it. False, with the reason
  // recorded, when no modal window comes up or openbox does not show it.
  [[nodiscard]] bool WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& check) {
    bool seen = false;
    bool shown = false;
    const qsizetype straysBefore = strays_.size();
    QTimer watcher;
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || seen) return;
      seen = true;
      awaiting_ = false;
      awaited_ = modal;
      shown = WaitManaged(modal);
      if (shown) check(modal);
      Dismiss(modal);
    });
    awaiting_ = true;
    watcher.start();
    open();
    watcher.stop();
    awaiting_ = false;
    awaited_ = nullptr;
    if (strays_.size() > straysBefore) {
      lost_ = QStringLiteral("another modal window came up: ") + strays_.mid(straysBefore).join(QStringLiteral("; "));
      return false;
    }
    if (!seen) lost_ = QStringLiteral("no modal window came up");
    return seen && shown;
  }

  // From here on, any modal window the run did not open on purpose (one a
  // stray click opened, a second box inside a first one's loop) is told and
  // closed: a modal loop nobody answers would hold the run, idle, until the
  // outer limit kills it without a word of where it stood.
  void GuardAgainstStrayModals() {
    strayGuard_.setInterval(50);
    QObject::connect(&strayGuard_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // While WithModal waits for the window it opens, the first one is its own.
      if (!modal || awaiting_ || modal == awaited_) return;
      const auto* box = qobject_cast<QMessageBox*>(modal);
      strays_ << modal->windowTitle() + QStringLiteral(": ") + (box ? box->text() : modal->objectName());
      Dismiss(modal);
    });
    strayGuard_.start();
  }

  void TearDown() override {
    MainWindowFixture::TearDown();
    strayGuard_.stop();
    EXPECT_EQ(strays_.join(QStringLiteral("; ")).toStdString(), "") << "modal windows came up that the run did not open";
  }

  // The mouse presses the chart (or a control on it) has had.
  struct Presses : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() != QEvent::MouseButtonPress || !chart || !watched->isWidgetType()) return false;
      auto* w = static_cast<QWidget*>(watched);
      if (w == chart || chart->isAncestorOf(w)) ++count;
      return false;
    }
    int count = 0;
    QPointer<QWidget> chart;
  } presses_;
  // What the last wait that ran out waited for.
  QString lost_;
  // The modal windows the guard closed, each "title: text".
  QStringList strays_;
  QTimer strayGuard_;
  // WithModal waits for the modal window it opens; the window once up.
  bool awaiting_ = false;
  QPointer<QWidget> awaited_;
  // When the last click was sent.
  QElapsedTimer lastClick_;
};

TEST_F(UnderAWindowManager, EveryToolWindowStaysAboveTheMainWindowAfterAClickOnTheChart) {
  if (qEnvironmentVariableIsSet(framed::kChildVariable)) {
    GuardAgainstStrayModals();
    ASSERT_TRUE(WaitManaged(main_.get())) << lost_.toStdString();
    // Inside the X server: open every tool window, then click the chart.
    const char* items[] = {"FindMenuItem", "FieldMenuItem", "EphemerisMenuItem", "ToolACMenuItem", "PposMenuItem",
                           "MoonPhasesMenuItem", "TelescopeHandControllerMenuItem", "TrackingDriftAnalysisMenuItem",
                           "BackgroundImagesMenuItem", "ObservationPlannerMenuItem", "SnaphotMenuItem",
                           "FieldBordersMenuItem", "SsTrajMenuItem"};
    for (const char* item : items) {
      SCOPED_TRACE(item);
      framed::Step(QStringLiteral("open %1").arg(QLatin1String(item)));
      const std::set<QWidget*> before = VisibleWindows();
      QAction* action = main_->findChild<QAction*>(QString::fromLatin1(item));
      ASSERT_NE(action, nullptr);
      // A modal window is checked from inside its own loop, then closed.
      bool modal = false;
      const bool managed = WithModal([&] { action->trigger(); },
                                     [&](QWidget*) {
                                       modal = true;
                                       EXPECT_EQ(BehindAfterAClick().toStdString(), "") << "behind the main window";
                                     });
      if (modal) {
        ASSERT_TRUE(managed) << lost_.toStdString();
        continue;
      }
      QWidget* opened = OpenedWindow(before);
      ASSERT_NE(opened, nullptr) << "no window came up";
      ASSERT_TRUE(WaitManaged(opened)) << lost_.toStdString();
    }
    EXPECT_EQ(BehindAfterAClick().toStdString(), "") << "behind the main window";

    QWidget* ephemeris = nullptr;
    for (const QPointer<QWidget>& w : OpenWindows()) {
      if (w->objectName() == QLatin1String("fmEphemeris")) ephemeris = w;
    }
    ASSERT_NE(ephemeris, nullptr) << "the Ephemeris window is not open";
    const QList<QPointer<QWidget>> tools = OpenWindows();

    // The main window minimised takes every tool window down with it, and
    // brings them back when it comes back.
    const auto missing = [&] {
      QStringList titles;
      for (const QPointer<QWidget>& w : tools) {
        if (w && !framed::ManagedAndShown(w->winId())) titles << w->windowTitle();
      }
      if (!framed::ManagedAndShown(main_->winId())) titles << main_->windowTitle();
      return titles.join(QStringLiteral("; "));
    };
    framed::Step(QStringLiteral("the main window minimised and back"));
    framed::Xdotool({QStringLiteral("windowminimize"), QString::number(main_->winId())});
    ASSERT_TRUE(framed::WaitUntil([&] { return main_->isMinimized(); }, framed::kAnswerMs))
        << "openbox did not minimise the main window within " << framed::kAnswerMs / 1000 << " s";
    const auto shown = [&] {
      QStringList titles;
      for (const QPointer<QWidget>& w : tools) {
        if (w && w->isVisible() && !framed::HiddenByTheWindowManager(w->winId())) titles << w->windowTitle();
      }
      return titles.join(QStringLiteral("; "));
    };
    ASSERT_TRUE(framed::WaitUntil([&] { return shown().isEmpty(); }, framed::kAnswerMs))
        << "still shown with the main window minimised: " << shown().toStdString();
    framed::Xdotool({QStringLiteral("windowactivate"), QString::number(main_->winId())});
    ASSERT_TRUE(framed::WaitUntil([&] { return !main_->isMinimized() && main_->isVisible(); }, framed::kAnswerMs))
        << "the main window did not come back within " << framed::kAnswerMs / 1000 << " s";
    ASSERT_TRUE(framed::WaitUntil([&] { return missing().isEmpty(); }, framed::kAnswerMs))
        << "not back with the main window: " << missing().toStdString();

    // A minimised tool window comes back on its own command: shown, active
    // and in front of the main window. Minimising it is the window manager's
    // own affair (openbox takes the main window and the other tools with it).
    framed::Step(QStringLiteral("the Ephemeris window minimised and back on its command"));
    framed::Xdotool({QStringLiteral("windowminimize"), QString::number(ephemeris->winId())});
    ASSERT_TRUE(framed::WaitUntil(
        [&] { return framed::HiddenByTheWindowManager(ephemeris->winId()) && ephemeris->isMinimized(); },
        framed::kAnswerMs))
        << "openbox did not minimise the Ephemeris window within " << framed::kAnswerMs / 1000 << " s";
    Open(*main_, "EphemerisMenuItem");
    const auto ephemerisState = [&] {
      QStringList wrong;
      if (!ephemeris->isVisible() || ephemeris->isMinimized() || !framed::ManagedAndShown(ephemeris->winId()))
        wrong << QStringLiteral("not shown");
      if (framed::ActiveWindow() != ephemeris->winId()) wrong << QStringLiteral("not active");
      if (!framed::AtOrAbove(ephemeris->winId(), {main_.get()}).isEmpty()) wrong << QStringLiteral("under the main window");
      return wrong.join(QStringLiteral(", "));
    };
    QString wrong;
    ASSERT_TRUE(framed::WaitUntil([&] { return (wrong = ephemerisState()).isEmpty(); }, framed::kAnswerMs))
        << "the Ephemeris window after its command: " << wrong.toStdString();
    ASSERT_TRUE(framed::WaitUntil([&] { return missing().isEmpty(); }, framed::kAnswerMs))
        << "not back with the Ephemeris window: " << missing().toStdString();

    // A tool over the middle of the main window, the main window in use: each
    // modal window comes up above the tool and every other window of the
    // program (the program's own boxes and file dialog, not the test's).
    framed::Step(QStringLiteral("the Ephemeris window over the middle of the main window"));
    const QPoint middle = main_->frameGeometry().center();
    ephemeris->move(middle - QPoint(ephemeris->width() / 2, ephemeris->height() / 2));
    ASSERT_TRUE(framed::WaitUntil([&] { return ephemeris->frameGeometry().contains(middle); }, framed::kAnswerMs))
        << "openbox did not move the Ephemeris window over the middle of the main window";
    EXPECT_EQ(BehindAfterAClick().toStdString(), "") << "behind the main window";
    System::SetMessageSink(nullptr);
    CommonDialogs::SetFileChooser(nullptr);
    QTemporaryDir noAtlas;
    const QString catalogues = Param::Txt(Param::Catalog_path);
    struct Modal {
      const char* name;
      const char* item;  // the menu item that opens it
      std::function<void()> before;
    };
    const Modal kModals[] = {
        // The catalogue folder without the atlas for this row only: the
        // charts drawn meanwhile keep their catalogues.
        {"the F9 box: the atlas is missing", "BrowseTavloMenuItem",
         [&] { Param::Txt(Param::Catalog_path) = noAtlas.path(); }},
        {"Ctrl+S: the file dialog", "SaveConfigMenuItem", {}},
        {"F7: Options", "OptionsMenuItem", {}},
        // Last: the exit goes on once the question is answered.
        {"File > Exit: the unsaved asteroid database", "ExitMenuItem",
         [] { ToolAC::Repository().HasChanged = true; }},
    };
    for (const Modal& m : kModals) {
      SCOPED_TRACE(m.name);
      framed::Step(QString::fromLatin1(m.name));
      if (m.before) m.before();
      const auto restore = qScopeGuard([&] { Param::Txt(Param::Catalog_path) = catalogues; });
      QStringList above;
      QString title;
      const QList<QPointer<QWidget>> others = OpenWindows() << main_.get();
      ASSERT_TRUE(WithModal([&] { Open(*main_, m.item); },
                            [&](QWidget* modal) {
                              title = modal->windowTitle();
                              const auto over = [&] { return (above = framed::AtOrAbove(modal->winId(), others)).isEmpty(); };
                              (void)framed::WaitUntil(over, framed::kAnswerMs);
                            }))
          << lost_.toStdString();
      EXPECT_EQ(above.join(QStringLiteral("; ")).toStdString(), "")
          << "above the modal window \"" << title.toStdString() << "\"";
    }
    return;
  }
  // The X server has a resolution of its own: one run is enough.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen->logicalDotsPerInch() != 96 || screen->devicePixelRatio() != 1.0)
    GTEST_SKIP() << "run at the ordinary resolution only";
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (xvfb.isEmpty() || openbox.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
    GTEST_SKIP() << "needs Xvfb, openbox, xdotool and xprop";
  // The server picks a free display and names it on its output.
  QProcess server;
  server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  QByteArray number;
  QElapsedTimer waited;
  waited.start();
  while (!number.contains('\n') && waited.elapsed() < framed::kStartMs && server.state() != QProcess::NotRunning) {
    server.waitForReadyRead(200);
    number += server.readAllStandardOutput();
  }
  const auto stop = [](QProcess& p) {
    p.terminate();
    if (!p.waitForFinished(10000)) p.kill();
    p.waitForFinished(10000);
  };
  if (!number.contains('\n')) {
    stop(server);
    FAIL() << "the X server did not name its display within " << framed::kStartMs / 1000 << " s";
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(number.trimmed()));
  QProcess wm;
  wm.setProcessEnvironment(env);
  wm.start(openbox, {});
  // Openbox names its check window on the root window once it manages the
  // screen; the program's windows shown before would stay unmanaged.
  waited.restart();
  while (!framed::Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, env)
              .contains('#') &&
         waited.elapsed() < framed::kStartMs && wm.state() != QProcess::NotRunning)
    QThread::msleep(100);
  if (waited.elapsed() >= framed::kStartMs || wm.state() == QProcess::NotRunning) {
    stop(wm);
    stop(server);
    FAIL() << "openbox did not come up on the X server within " << framed::kStartMs / 1000
           << " s (no _NET_SUPPORTING_WM_CHECK on the root window)";
  }
  QProcess child;
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QString::fromLatin1(framed::kChildVariable), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(me->test_suite_name()), QLatin1String(me->name()))});
  const bool started = child.waitForStarted(framed::kStartMs);
  const bool finished = started && (child.waitForFinished(framed::kChildMs) || child.state() == QProcess::NotRunning);
  const QString failure = child.errorString();
  if (!finished) stop(child);
  const QByteArray output = child.readAll();
  stop(wm);
  stop(server);
  ASSERT_TRUE(started) << "the test did not start again inside the X server: " << failure.toStdString();
  ASSERT_TRUE(finished) << "the run under openbox did not end within " << framed::kChildMs / 1000 << " s ("
                        << failure.toStdString() << ")\n"
                        << output.toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// A placement saved on a larger screen, or at a smaller text scale, comes
// back inside the screen: 1700 x 1100 pixels from (200, 100) on this
// 1600 x 1000 screen once ended 300 pixels past its right edge and 200 past
// its bottom, the legend row out of reach.
TEST_F(MainWindowFixture, ARestoredPlacementFitsTheScreen) {
  Param::Sng(Param::Mainwin_left) = 200 * 15.0f;
  Param::Sng(Param::Mainwin_top) = 100 * 15.0f;
  Param::Sng(Param::Mainwin_width) = 1700 * 15.0f;
  Param::Sng(Param::Mainwin_height) = 1100 * 15.0f;
  StartMainWindow();
  const QRect screen = main_->screen()->availableGeometry();
  const QRect frame = main_->frameGeometry();
  EXPECT_TRUE(screen.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height();
}

// With tool tips off, a screen reader still reads a name for the picture
// buttons of the toolbar and of the Ephemeris window: their tool tip's text,
// not the first three letters of a key ("zoo", "gri") or nothing.
TEST_F(MainWindowFixture, PictureButtonsKeepTheirNamesWithToolTipsOff) {
  Param::Int(Param::Display_tooltips_help) = 0;
  StartMainWindow();
  const std::set<QWidget*> before = VisibleWindows();
  Open(*main_, "EphemerisMenuItem");
  QApplication::processEvents();
  QWidget* ephemeris = OpenedWindow(before);
  ASSERT_NE(ephemeris, nullptr);
  struct Case {
    QWidget* window;
    const char* button;
    const char* name;
  };
  const Case kCases[] = {{main_.get(), "zoomIn", "Zoom In"},
                         {main_.get(), "grid", "Display grid"},
                         {main_.get(), "telescope", nullptr},
                         {ephemeris, "cmdApply", "Start ephemeris production"},
                         {ephemeris, "imgEphRange(0)",
                          "Access to calendar in order to specify the start date for ephemeris"}};
  for (const Case& c : kCases) {
    auto* b = c.window->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
    ASSERT_NE(b, nullptr) << c.button;
    EXPECT_TRUE(b->toolTip().isEmpty()) << c.button;
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(b);
    ASSERT_NE(shown, nullptr) << c.button;
    const QString name = shown->text(QAccessible::Name);
    if (c.name) {
      EXPECT_EQ(name.toStdString(), c.name) << c.button;
    } else {
      EXPECT_GT(name.size(), 3) << c.button << ": \"" << name.toStdString() << '"';
    }
  }
  ephemeris->close();
}

// Help > Product Upgrades opens the page that tells how the program and its
// data are brought up to date, not only the contents.
TEST_F(MainWindowFixture, ProductUpgradesOpensItsOwnPage) {
  Open(*main_, "ProductUpgradesMenuItem");
  EXPECT_EQ(fmHelp::Instance().txtHelp->source(), Help::UpgradesPage());
  EXPECT_NE(Help::UpgradesPage(), Help::IndexPage());
  EXPECT_EQ(fmHelp::Instance().windowTitle(), QStringLiteral("Product Upgrades"));
  fmHelp::Instance().hide();
}

// Every help context a window or menu item uses reaches a page of its own.
TEST(HelpContexts, EveryContextHasItsPage) {
  const int contexts[] = {2,  3,  4,  5,  8,  9,  10, 11, 12, 14, 16, 18, 20, 21, 30, 66,
                          67, 70, 71, 72, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84};
  for (int context : contexts) {
    SCOPED_TRACE(context);
    const QUrl page = Help::PageOfContext(context);
    EXPECT_NE(page, Help::IndexPage());
    QFile file(QLatin1Char(':') + page.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toString().toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QLatin1String("<title>"))) << page.toString().toStdString();
  }
}

// A box or a file dialog shown while the program is busy comes with the
// ordinary pointer, whoever shows it.
TEST(BusyPointer, NeverOverABoxOrAFileDialog) {
  PointerRecordingSink sink;
  PointerRecordingChooser chooser;
  System::MessageSink* previousSink = System::SetMessageSink(&sink);
  CommonDialogs::FileChooser* previousChooser = CommonDialogs::SetFileChooser(&chooser);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  System::ShowMessage(7, 0);
  System::Show({QStringLiteral("t"), QStringLiteral("question"), System::Icon::Question, System::Buttons::YesNo});
  CommonDialogs::ChooseFile({});
  CommonDialogs::ChooseColor(0);
  CommonDialogs::FontChoice font;
  CommonDialogs::ChooseFont(font);
  // The busy pointer is back once the box is gone.
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QGuiApplication::restoreOverrideCursor();
  CommonDialogs::SetFileChooser(previousChooser);
  System::SetMessageSink(previousSink);
  EXPECT_EQ(sink.texts.size(), 2);
  EXPECT_TRUE(sink.underBusyPointer.isEmpty()) << sink.underBusyPointer.join(QStringLiteral("; ")).toStdString();
  EXPECT_TRUE(chooser.underBusyPointer.isEmpty()) << chooser.underBusyPointer.join(QStringLiteral("; ")).toStdString();
}

}  // namespace
