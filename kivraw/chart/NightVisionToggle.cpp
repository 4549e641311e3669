#include "chart/NightVisionToggle.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "chart/ChartCompute.h"
#include "chart/ChartHost.h"
#include "chart/ChartTables.h"
#include "chart/Solsys.h"
#include "settings/NightVision.h"
#include "settings/SettingTables.h"

namespace NightVision {
namespace {

QPalette savedPalette;

// The brightest green or blue a night colour carries: light red (255, 64, 64)
// and the dark grey (64, 64, 64) of the night palette.
constexpr int kNightGreenBlue = 64;

const QColor kToggleBlack(0, 0, 0);
const QColor kToggleDarkRed(128, 0, 0);
const QColor kToggleRed(192, 48, 48);

void SetTextColour(QWidget* w, const QColor& c) {
  if (!w) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Text, c);
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}

// The legend boxes whose text turns red at night (the status box too: its
// day text is black, which the night's black ground would hide); each gets
// its own day palette back afterwards.
constexpr const char* kLegendBoxes[] = {"txtLegend", "txtLgdRAh", "txtLgdRAm", "txtLgdRAs", "txtLgdDEd",
                                        "txtLgdDEm", "txtLgdDEs", "txtLgdFDd", "txtLgdFDm", "txtLgdFDs",
                                        "txtLgdField", "txtLgdPos", "lblLoc"};
constexpr const char* kDayPalette = "kivraDayPalette";

void KeepDayPalette(QWidget* w) { w->setProperty(kDayPalette, QVariant::fromValue(w->palette())); }

void RestoreDayPalette(QWidget* w) {
  if (const QVariant day = w->property(kDayPalette); day.isValid()) w->setPalette(day.value<QPalette>());
}

void LegendColours(QWidget* main, bool night) {
  if (!main) return;
  const QColor windowText = NightPalette().color(QPalette::WindowText);
  for (const char* n : kLegendBoxes) {
    QWidget* w = main->findChild<QWidget*>(QString::fromLatin1(n));
    if (!w) continue;
    if (night) {
      KeepDayPalette(w);
      SetTextColour(w, windowText);
    } else {
      RestoreDayPalette(w);
    }
  }
  QWidget* date = main->findChild<QWidget*>(QStringLiteral("lblDate"));
  if (!date) return;
  if (night) {
    // The date is black at night; it stands on a red ground of its own, or
    // it could not be read on the black window.
    KeepDayPalette(date);
    QPalette p = date->palette();
    p.setColor(QPalette::Window, kToggleRed);
    date->setPalette(p);
    date->setAutoFillBackground(true);
    SetTextColour(date, kToggleBlack);
  } else {
    RestoreDayPalette(date);
    date->setAutoFillBackground(false);
    const bool pcTime = Param::Int(Param::Date_PC_time) == 1;
    SetTextColour(date, pcTime ? kToggleDarkRed : QColor(64, 64, 64));
  }
}

// The toolbars' pictures are drawn in their day colours; at night each is
// shown through the night rule, every form of it (the greyed one of a
// disabled button included), and the day picture comes back afterwards.
constexpr const char* kDayIcon = "kivraDayIcon";

QIcon NightIcon(const QIcon& day, const QSize& size, qreal pixelRatio) {
  QIcon night;
  for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
    for (QIcon::State state : {QIcon::Off, QIcon::On}) {
      const QPixmap picture = day.pixmap(size, pixelRatio, mode, state);
      if (picture.isNull()) continue;
      QPixmap shown = QPixmap::fromImage(NightPicture(picture.toImage(), picture.rect()));
      shown.setDevicePixelRatio(picture.devicePixelRatio());
      night.addPixmap(shown, mode, state);
    }
  }
  return night;
}

// The night picture shown, so that a picture the window sets while it is
// night is not taken back for the day one.
constexpr const char* kNightIconKey = "kivraNightIconKey";

template <typename Holder>
void ShowPicture(Holder* holder, bool night, const QSize& size, qreal pixelRatio) {
  if (night) {
    const QIcon day = holder->icon();
    if (day.isNull() || holder->property(kDayIcon).isValid()) return;
    holder->setProperty(kDayIcon, QVariant::fromValue(day));
    holder->setIcon(NightIcon(day, size, pixelRatio));
    holder->setProperty(kNightIconKey, holder->icon().cacheKey());
  } else if (const QVariant day = holder->property(kDayIcon); day.isValid()) {
    if (holder->icon().cacheKey() == holder->property(kNightIconKey).toLongLong()) holder->setIcon(day.value<QIcon>());
    holder->setProperty(kDayIcon, QVariant());
    holder->setProperty(kNightIconKey, QVariant());
  }
}

// A label's day picture, kept while it shows the night form.
constexpr const char* kDayPicture = "kivraDayPicture";

QPixmap NightPixmap(const QPixmap& day) {
  if (day.isNull()) return day;
  QPixmap night = QPixmap::fromImage(NightPicture(day.toImage(), day.rect()));
  night.setDevicePixelRatio(day.devicePixelRatio());
  return night;
}

void LabelPictures(bool night) {
  for (QWidget* w : QApplication::allWidgets()) {
    auto* label = qobject_cast<QLabel*>(w);
    if (!label) continue;
    const QVariant day = label->property(kDayPicture);
    if (day.isValid()) label->setPixmap(night ? NightPixmap(day.value<QPixmap>()) : day.value<QPixmap>());
  }
}

// A button outside the toolbars shows its picture through the night rule
// too (the ephemeris window's Sun and disc, the planner's commands, the
// hand controller's stop).
void ShowButtonPicture(QWidget* w, bool night) {
  auto* button = qobject_cast<QAbstractButton*>(w);
  if (!button || qobject_cast<QToolBar*>(button->parentWidget())) return;
  ShowPicture(button, night, button->iconSize(), button->devicePixelRatioF());
}

void ToolbarPictures(QWidget* main, bool night) {
  if (!main) return;
  for (QToolBar* bar : main->findChildren<QToolBar*>()) {
    for (QAction* a : bar->actions()) {
      // A button placed on the bar as a widget holds its own picture; the
      // bar's other buttons show their action's.
      auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
      if (button && button->defaultAction() != a) {
        ShowPicture(button, night, bar->iconSize(), bar->devicePixelRatioF());
      } else {
        ShowPicture(a, night, bar->iconSize(), bar->devicePixelRatioF());
      }
    }
  }
}

// A window's own style sheet sets colours the palette does not reach, and a
// widget polished with a sheet keeps the palette of that moment. At night
// every sheet is applied again with its colours in night form: a text colour
// as night vision shows it, at least as bright as the night's text red (a
// day's dark text would vanish on the black), a ground the night's black.
// The day sheet comes back afterwards.
constexpr const char* kDaySheet = "kivraDaySheet";
// The control's font by day. A control with a sheet of its own takes its
// window's font only through the sheet's polish, and a sheet set again gives
// it the program's font in its place (larger: a date no longer fits its
// box): the day's font is kept at night and given back by day.
constexpr const char* kDayFont = "kivraDayFont";

// A window's own text colour as night vision shows it: its night form, at
// least as bright as the night's text red, for a day's dark text would
// vanish on the black.
QColor NightText(const QColor& day) {
  const QColor textRed = NightPalette().color(QPalette::WindowText);
  const QColor shown = QColor::fromRgb(NightColour(day.rgb()));
  return shown.red() < textRed.red() ? textRed : shown;
}

QColor SheetColour(const QString& text) {
  static const QRegularExpression rgb(QStringLiteral(R"(^rgb\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\)$)"));
  if (const QRegularExpressionMatch m = rgb.match(text); m.hasMatch())
    return QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  return QColor::fromString(text);
}

QString NightSheet(const QString& day) {
  static const QRegularExpression declaration(QStringLiteral(
      R"(\b(background-color|background|color)(\s*:\s*)(rgb\([^)]*\)|#[0-9A-Fa-f]{3,6}|[A-Za-z]+))"));
  const QColor ground = NightPalette().color(QPalette::Window);
  QString sheet;
  qsizetype copied = 0;
  for (QRegularExpressionMatchIterator it = declaration.globalMatch(day); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QColor dayColour = SheetColour(m.captured(3));
    if (!dayColour.isValid()) continue;
    const QColor shown = m.captured(1) == QLatin1String("color") ? NightText(dayColour) : ground;
    sheet += day.mid(copied, m.capturedStart(3) - copied) + shown.name();
    copied = m.capturedEnd(3);
  }
  return sheet + day.mid(copied);
}

// Gives `w` the font `font` again, as its own, when a sheet changed it.
void KeepFont(QWidget* w, QFont font) {
  if (w->font() == font) return;
  font.setResolveMask(QFont::AllPropertiesResolved);
  w->setFont(font);
}

void ShowSheetAtNight(QWidget* w) {
  if (w->styleSheet().isEmpty() || w->property(kDaySheet).isValid()) return;
  const QString day = w->styleSheet();
  w->setProperty(kDaySheet, day);
  w->setProperty(kDayFont, w->font());
  w->setStyleSheet(NightSheet(day));
  KeepFont(w, w->property(kDayFont).value<QFont>());
}

// A window that gives a control colours of its own (a dark red date, a blue
// link, a light box) escapes the program's palette the same way: at night
// its text colours take their night form and its grounds the night's black.
// Its day colours come back afterwards, unless the window chose other
// colours itself meanwhile. The legend keeps its own rule (LegendColours).
constexpr const char* kDayOwnPalette = "kivraDayOwnPalette";
constexpr const char* kNightOwnPalette = "kivraNightOwnPalette";

constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};
constexpr QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText};
constexpr QPalette::ColorRole kGroundRoles[] = {QPalette::Window, QPalette::Base};

// Whether `w` still shows the colours night vision gave it in place of its
// `day` ones.
bool KeepsNightColours(const QWidget* w, const QPalette& day, const QPalette& night) {
  for (QPalette::ColorGroup g : kGroups) {
    for (QPalette::ColorRole role : kTextRoles) {
      if (day.color(g, role) != night.color(g, role) && w->palette().color(g, role) != night.color(g, role)) return false;
    }
    for (QPalette::ColorRole role : kGroundRoles) {
      if (day.color(g, role) != night.color(g, role) && w->palette().color(g, role) != night.color(g, role)) return false;
    }
  }
  return true;
}

// Whether `palette` sets the colour of `role` itself: it was set on purpose
// (a white box stays white whatever the program's palette) or it differs
// from the day's palette of the program. A window built at night has the
// night palette from the start: that is the program's too, not its own, and
// taking it for its own would raise its greyed texts to the open ones' red.
// `builtAtNight` is the night palette for such a window, nullptr otherwise.
bool OwnColour(const QPalette& palette, QPalette::ColorGroup g, QPalette::ColorRole role,
               const QPalette* builtAtNight) {
  if (palette.isBrushSet(g, role)) return true;
  const QColor shown = palette.color(g, role);
  return shown != savedPalette.color(g, role) && !(builtAtNight && shown == builtAtNight->color(g, role));
}

void ShowOwnColoursAtNight(QWidget* w, bool builtAtNight) {
  if (w->property(kDayOwnPalette).isValid() || w->property(kDayPalette).isValid() || !w->styleSheet().isEmpty()) return;
  const QPalette day = w->palette();
  // A child that only inherits its parent's colours keeps following them.
  if (!w->isWindow() && w->parentWidget() && day == w->parentWidget()->palette()) return;
  const QPalette program = NightPalette();
  const QPalette* ownNight = builtAtNight ? &program : nullptr;
  QPalette night = day;
  bool own = false;
  for (QPalette::ColorGroup g : kGroups) {
    for (QPalette::ColorRole role : kTextRoles) {
      if (!OwnColour(day, g, role, ownNight)) continue;
      night.setColor(g, role, NightText(day.color(g, role)));
      own = true;
    }
    for (QPalette::ColorRole role : kGroundRoles) {
      if (!OwnColour(day, g, role, ownNight)) continue;
      night.setColor(g, role, program.color(g, QPalette::Window));
      own = true;
    }
  }
  if (!own) return;
  w->setProperty(kDayOwnPalette, QVariant::fromValue(day));
  w->setProperty(kNightOwnPalette, QVariant::fromValue(night));
  w->setPalette(night);
}

void ShowOwnColoursByDay(QWidget* w) {
  const QVariant day = w->property(kDayOwnPalette);
  if (!day.isValid()) return;
  if (KeepsNightColours(w, day.value<QPalette>(), w->property(kNightOwnPalette).value<QPalette>()))
    w->setPalette(day.value<QPalette>());
  w->setProperty(kDayOwnPalette, QVariant());
  w->setProperty(kNightOwnPalette, QVariant());
}

// Windows built while night vision is on get their night colours as they
// are first shown.
class NightSheets : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Polish && o->isWidgetType()) {
      ShowSheetAtNight(static_cast<QWidget*>(o));
      ShowOwnColoursAtNight(static_cast<QWidget*>(o), true);
      ShowButtonPicture(static_cast<QWidget*>(o), true);
    }
    return false;
  }
};
QPointer<NightSheets> nightSheets;

void OwnColours(bool night) {
  if (night) {
    for (QWidget* w : QApplication::allWidgets()) ShowOwnColoursAtNight(w, false);
  } else {
    for (QWidget* w : QApplication::allWidgets()) ShowOwnColoursByDay(w);
  }
  for (QWidget* w : QApplication::allWidgets()) ShowButtonPicture(w, night);
}

void StyleSheets(bool night) {
  if (night) {
    for (QWidget* w : QApplication::allWidgets()) ShowSheetAtNight(w);
    if (!nightSheets) {
      nightSheets = new NightSheets;
      qApp->installEventFilter(nightSheets);
    }
    return;
  }
  delete nightSheets.data();
  for (QWidget* w : QApplication::allWidgets()) {
    if (const QVariant day = w->property(kDaySheet); day.isValid()) {
      w->setProperty(kDaySheet, QVariant());
      w->setStyleSheet(day.toString());
      if (const QVariant font = w->property(kDayFont); font.isValid()) KeepFont(w, font.value<QFont>());
      w->setProperty(kDayFont, QVariant());
    }
  }
}

}  // namespace

QRgb NightColour(QRgb colour) {
  const int red = qRed(colour);
  const int other = std::max(qGreen(colour), qBlue(colour));
  if (other <= kNightGreenBlue && other <= red) return colour;
  return qRgba(std::max(red, other), 0, 0, qAlpha(colour));
}

QImage NightPicture(const QImage& picture, const QRect& area) {
  QImage out = picture.copy(area & picture.rect())
                   .convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) line[x] = NightColour(line[x]);
  }
  return out;
}

void ShowLabelPicture(QLabel* label, const QPixmap& day) {
  label->setProperty(kDayPicture, QVariant::fromValue(day));
  label->setPixmap(NightVisionOn() == -1 ? NightPixmap(day) : day);
}

QIcon DayIcon(const QObject* holder) {
  if (const QVariant day = holder->property(kDayIcon); day.isValid()) return day.value<QIcon>();
  if (const auto* action = qobject_cast<const QAction*>(holder)) return action->icon();
  if (const auto* button = qobject_cast<const QAbstractButton*>(holder)) return button->icon();
  return {};
}

void ToggleNightVision(QWidget* main) {
  int16_t& on = NightVisionOn();
  QToolButton* starsBw = main ? main->findChild<QToolButton*>(QStringLiteral("starsBw")) : nullptr;
  QAction* item = main ? main->findChild<QAction*>(QStringLiteral("NightVisionMenuItem")) : nullptr;
  if (on != -1) {
    on = -1;
    savedPalette = QApplication::palette();
    QApplication::setPalette(NightPalette());
    StyleSheets(true);
    LegendColours(main, true);
    OwnColours(true);
    ToolbarPictures(main, true);
    LabelPictures(true);
    RememberDayValues(Tables::ChartColors(), Param::Int(Param::Colored_SAO_stars));
    Tables::ChartColors() = Tables::NightChartColors();
    Param::Int(Param::Colored_SAO_stars) = 0;
    if (starsBw) starsBw->setEnabled(false);
    if (item) {
      item->setCheckable(true);
      item->setChecked(true);
    }
  } else {
    std::array<int32_t, 40> dayColours = Tables::ChartColors();
    int16_t daySao = Param::Int(Param::Colored_SAO_stars);
    DayValues(dayColours, daySao);
    on = 0;
    QApplication::setPalette(savedPalette);
    OwnColours(false);
    StyleSheets(false);
    LegendColours(main, false);
    ToolbarPictures(main, false);
    LabelPictures(false);
    Tables::ChartColors() = dayColours;
    Param::Int(Param::Colored_SAO_stars) = daySao;
    if (starsBw) {
      starsBw->setEnabled(true);
      starsBw->setChecked(Param::Int(Param::Colored_SAO_stars) != 1);
    }
    if (item) item->setChecked(false);
  }
  emit SwitchNotifier().Switched();
  Global::Host().PaintFilterLamps();
  Solsys::ShownMoonPhaseIcon() = -1;  // the Moon's icon is drawn again in the new colours
  Global::InvalidateChart();
}

}  // namespace NightVision
