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
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <map>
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

#include "ContractFixture.h"

namespace {

using namespace contracttest;

// The checks of a window, named for the list of known failures.
enum class Check {
  Texts,
  Help,
  ComingBack,
  Minimising,
  Clipping,
  Placement,
  TitleBarClose,
  NightReading,
  Owner,
  Names
};
const char* CheckName(Check c) {
  switch (c) {
    case Check::Texts: return "texts";
    case Check::Help: return "help";
    case Check::ComingBack: return "coming back";
    case Check::Minimising: return "minimising";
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

class WindowContract : public MainWindowFixture, public ::testing::WithParamInterface<WindowRow> {
 protected:
  // A row run under a sans-serif of its own (--kivra-sans-serif) checks
  // what the font decides, which it checks under each of the desktops'
  // fonts: the window's place, texts that fit and read by night. What
  // no font changes (help, coming back, minimising, the title-bar close)
  // it leaves to the rows under the machine's font.
  static bool UnderAFontOfItsOwn() { return qEnvironmentVariableIsSet("KIVRA_TEST_SANS_SERIF"); }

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
    // click on the chart. A dialog to the window system, not a utility
    // window: openbox passes utility windows over when it gives the focus
    // back after a window closes, and gives it to the main window instead.
    if (w != main_.get()) {
      QStringList unowned;
      const QWindow* owner = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
      const QWidget* opener = w->parentWidget() ? w->parentWidget()->window() : main_.get();
      if (!owner) {
        unowned << QStringLiteral("owned by no window");
      } else if (owner != opener->windowHandle()) {
        unowned << QStringLiteral("owned by \"%1\", not by \"%2\"").arg(owner->title(), opener->windowTitle());
      }
      if (w->windowType() == Qt::Tool)
        unowned << QStringLiteral("a utility window, which the window manager passes over when a dialog of it closes");
      else if (w->windowType() != Qt::Dialog)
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

    // The rest is the same in any font: checked in the rows under the
    // machine's font only.
    if (UnderAFontOfItsOwn()) return;

    // Leaving for another program and coming back keeps what was typed.
    std::map<QLineEdit*, QString> typed;
    for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
      if (!box->isVisibleTo(w) || !box->isEnabled() || box->isReadOnly()) continue;
      if (qobject_cast<QAbstractSpinBox*>(box->parentWidget())) continue;
      box->setText(box->text() == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"));
    }
    w->activateWindow();
    QApplication::processEvents();
    ActivateAnotherProgram();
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

    Expect(Check::Minimising, LostToAMinimise(w));
  }

  // What a minimise and restore of the program takes from what the user
  // typed, ticked or chose in `w` (boxes, spin boxes, lists, check boxes,
  // options, list selections): nothing, and the window runs no activation
  // (it is no return from another window of the program). The window
  // manager takes the main window and its tool windows down together, and
  // the focus goes to another program. The user restores the program as a
  // taskbar does, through the main window, its only entry there: every
  // window comes back and the window manager gives the focus to the main
  // window. Then the user clicks back into the window he was in.
  QStringList LostToAMinimise(QWidget* w) {
    for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
      if (!box->isVisibleTo(w) || !box->isEnabled() || box->isReadOnly()) continue;
      if (qobject_cast<QAbstractSpinBox*>(box->parentWidget()) || qobject_cast<QComboBox*>(box->parentWidget()))
        continue;
      box->setText(box->text() == QLatin1String("3") ? QStringLiteral("4") : QStringLiteral("3"));
    }
    for (QAbstractSpinBox* box : w->findChildren<QAbstractSpinBox*>()) {
      if (!box->isVisibleTo(w) || !box->isEnabled() || box->isReadOnly()) continue;
      const QString was = box->text();
      box->stepBy(1);
      if (box->text() == was) box->stepBy(-1);
    }
    for (QComboBox* box : w->findChildren<QComboBox*>()) {
      if (!box->isVisibleTo(w) || !box->isEnabled() || box->count() < 2) continue;
      box->setCurrentIndex((box->currentIndex() + 1) % box->count());
    }
    for (QCheckBox* box : w->findChildren<QCheckBox*>()) {
      if (box->isVisibleTo(w) && box->isEnabled()) box->setChecked(!box->isChecked());
    }
    for (QRadioButton* option : w->findChildren<QRadioButton*>()) {
      if (option->isVisibleTo(w) && option->isEnabled() && !option->isChecked()) option->setChecked(true);
    }
    for (QListWidget* list : w->findChildren<QListWidget*>()) {
      if (!list->isVisibleTo(w) || !list->isEnabled() || list->count() == 0 ||
          list->selectionMode() == QAbstractItemView::NoSelection)
        continue;
      list->item(0)->setSelected(!list->item(0)->isSelected());
    }
    QApplication::processEvents();
    const auto shown = [w] {
      std::map<QString, QString> texts;
      for (QLineEdit* box : w->findChildren<QLineEdit*>())
        texts[box->objectName() + QStringLiteral(" (text)")] = box->text();
      for (QAbstractSpinBox* box : w->findChildren<QAbstractSpinBox*>())
        texts[box->objectName() + QStringLiteral(" (spin box)")] = box->text();
      for (QComboBox* box : w->findChildren<QComboBox*>())
        texts[box->objectName() + QStringLiteral(" (list)")] = box->currentText();
      for (QAbstractButton* box : w->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box))
          texts[box->objectName() + QStringLiteral(" (tick)")] =
              box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
      }
      for (QListWidget* list : w->findChildren<QListWidget*>()) {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i) {
          if (list->item(i)->isSelected()) rows << QString::number(i);
        }
        texts[list->objectName() + QStringLiteral(" (selection)")] = rows.join(QLatin1Char(','));
      }
      return texts;
    };
    const std::map<QString, QString> typed = shown();
    w->activateWindow();
    QApplication::processEvents();
    const int activationsBefore = kivraActivations(w);
    const bool own = w != main_.get();
    const Qt::WindowStates state = w->windowState();
    QStringList lost;
    main_->setWindowState(main_->windowState() | Qt::WindowMinimized);
    if (own) w->setWindowState(state | Qt::WindowMinimized);
    QApplication::processEvents();
    ActivateAnotherProgram();
    if (QGuiApplication::focusWindow() != nullptr) lost << QStringLiteral("another program never had the focus");
    main_->setWindowState(main_->windowState() & ~Qt::WindowMinimized);
    if (own) w->setWindowState(state);
    main_->activateWindow();
    QApplication::processEvents();
    ClickInto(w);
    if (QApplication::activeWindow() != w) lost << QStringLiteral("the window did not come back to the front");
    for (const auto& [name, now] : shown()) {
      const auto it = typed.find(name);
      if (it != typed.end() && it->second != now)
        lost << name + QStringLiteral(": \"") + it->second + QStringLiteral("\" became \"") + now + QLatin1Char('"');
    }
    if (kivraActivations(w) != activationsBefore) lost << QStringLiteral("the window ran its activation");
    return lost;
  }
  // The user clicks in another program, which takes the focus, and goes
  // away again. It stands in our own process here, so the click is what
  // tells the program that the focus moved by the user's hand, as the
  // window manager's move to another program does in a real session.
  static void ActivateAnotherProgram() {
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.show();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), other.mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&other, &click);
    other.activateWindow();
    QApplication::processEvents();
    other.hide();
    QApplication::processEvents();
  }
  // The user clicks into `w`, which the window manager activates.
  static void ClickInto(QWidget* w) {
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &click);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    w->activateWindow();
    QApplication::processEvents();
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
    // What the title-bar close leaves (nothing, under a font of its own).
    const auto stateOf = [this] {
      return UnderAFontOfItsOwn() ? std::map<QString, QByteArray>() : StateOf(dir_, *main_);
    };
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
      stateBefore = stateOf();
      Inspect(modal, row);
      FinishChartDrawing();
      stateBefore = stateOf();
      modal->close();
    });
    watcher.start();
    stateBefore = stateOf();
    row.open(*main_);
    QApplication::processEvents();
    watcher.stop();
    if (!inspected) {
      QPointer<QWidget> w = OpenedWindow(before);
      ASSERT_NE(w, nullptr) << "the window did not open";
      Inspect(w, row);
      FinishChartDrawing();
      stateBefore = stateOf();
      w->close();
      QApplication::processEvents();
    }
    QStringList changed = Changed(stateBefore, stateOf());
    // A file's entry is its whole path, which may hold spaces (a temporary
    // folder "My Files"), then " = " or " removed".
    changed.removeIf([&row](const QString& entry) {
      for (const char* stored : row.closeStores) {
        const QString file = QLatin1Char('/') + QLatin1String(stored);
        if (entry.startsWith(QLatin1String(stored)) || entry.contains(file + QLatin1String(" = ")) ||
            entry.contains(file + QLatin1String(" removed")))
          return true;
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
