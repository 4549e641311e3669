// The chart under the mouse: the main window's events sorted out, presses,
// drags, double clicks, popups, the wheel and the legend's clicks. The keys
// are in ChartKeys.cpp.
#include "mainwindow/MainInteraction.h"

#include "mainwindow/MainInteractionParts.h"
#include "planner/UserCatalogue.h"
#include "settings/Entries.h"
#include "settings/NightVision.h"
#include "settings/PlaceOfDate.h"
#include "settings/Twips.h"
#include "settings/Util.h"

using namespace MainInteractionParts;

namespace {
// Azimuth and altitude of a chart point (J2000) at the chart's date.
PlaceOfDate::Horizontal HorizontalOfChartPoint(const ObjectCoordinates& c) {
  // The date, sidereal time and site are read at each call, so the same chart point gives other
  // values once the chart's time has moved on.
  return PlaceOfDate::HorizontalOfJ2000(c.ra, c.dec, Date2JulianDay(&SiteDate::Date()), SiteDate::LocalSiderealTime(),
                                        SiteDate::Site());
}

// The cursor legend's text: dark green for right ascension and declination,
// dark red for azimuth and altitude; at night the night's text colour night
// vision gave it, since either would hardly show on the black box.
QColor LegendPosColour(int32_t day) {
  // The day colours hold red in the lowest byte: 0x80 is the dark red, 0x4000 the dark green. The
  // night test comes first, so the day value is ignored while night vision is on.
  return NightVision::NightVisionOn() == -1 ? NightVision::NightPalette().color(QPalette::WindowText)
                                          : Tables::ToQColor(day);
}
}  // namespace

// ---------------------------------------------------------------- events

bool MainInteraction::eventFilter(QObject* watched, QEvent* event) {
  // Objects that are not widgets come out of the cast as null and are let through below.
  auto* widget = qobject_cast<QWidget*>(watched);
  const QEvent::Type type = event->type();
  // Only the main window's own widgets: a digit typed or a slider moved in
  // another window is none of the chart's business.
  if (!widget || widget->window() != w_) return false;
  if (type == QEvent::KeyPress) return KeyPressed(widget, static_cast<QKeyEvent*>(event));
  // A wheel event that is not taken falls through to the tests below, so the chart or a legend
  // control can still have it.
  if (type == QEvent::Wheel && WheelTaken(widget, static_cast<QWheelEvent*>(event))) return true;
  if (watched == w_ && type == QEvent::Show) {
    // Typed keys belong to the chart from the start.
    w_->picMap->setFocus(Qt::OtherFocusReason);
    MainWindow::FocusTarget() = 1;
    return false;
  }
  // From here on the chart's picture is dealt with; what follows concerns the legend and toolbar
  // controls only.
  if (watched == w_->picMap) return ChartEvent(event);
  if (watched == txtFieldVal_ || watched == txtRot_) {
    // The focus is merely noted. The event must still reach the box, or it would not show its
    // cursor.
    if (type == QEvent::FocusIn) LegendBoxFocused(static_cast<QLineEdit*>(watched));
    return false;
  }
  const QString name = watched->objectName();
  if ((name == QLatin1String("cmdMagPlus") || name == QLatin1String("cmdMagMinus")) &&
      type == QEvent::MouseButtonPress) {
    // Any button: QPushButton itself ignores the right one.
    auto* mouse = static_cast<QMouseEvent*>(event);
    MagButtonDown(name == QLatin1String("cmdMagPlus"), mouse->button() == Qt::RightButton ? 2 : 1);
    // The press is swallowed, so the button does not also emit a click of its own.
    return true;
  }
  // Stands before the general release test, because a slider's release has to be acted on by
  // SliderEvent and not be looked up among the legend's names.
  if (auto* slider = qobject_cast<QSlider*>(watched)) return SliderEvent(slider, event);
  if (type == QEvent::MouseButtonRelease) return LegendReleased(name, static_cast<QMouseEvent*>(event));
  if (name == QLatin1String("txtLgdPos") && type == QEvent::MouseButtonDblClick) {
    SwapLegendPosition(static_cast<QLineEdit*>(watched));
    return true;
  }
  return false;
}

// Keeps one key press from acting twice. HandleKey mostly returns false, and Qt then offers an
// ignored key to the parents as the same event object, which this filter sees again: a "+" would
// step the date once for each level.
bool MainInteraction::KeyPressed(QWidget* widget, QKeyEvent* key) {
  // The same key passed on to a parent of the widget that had it first.
  if (key == lastKeyEvent_ && lastKeyWidget_ && widget != lastKeyWidget_ && widget->isAncestorOf(lastKeyWidget_)) {
    return false;
  }
  // Noted before handling and not changed while the event climbs, so each parent is compared with
  // the widget that had the key first. The same address arriving at that widget again counts as a
  // new key press.
  lastKeyEvent_ = key;
  lastKeyWidget_ = widget;
  return HandleKey(widget, key);
}

// The wheel zooms when the settings give it to the chart; a slider never takes it.
bool MainInteraction::WheelTaken(QWidget* widget, QWheelEvent* wheel) {
  // With the setting off, a slider's wheel still gets past this line and is swallowed at the end,
  // so it cannot change the slider. With it on, a wheel over any widget of the main window goes to
  // the chart.
  if (!qobject_cast<QSlider*>(widget) && I(Param::Mouse_wheel) != 1) return false;
  if (I(Param::Mouse_wheel) == 1) {
    const int delta = ChartInput::WheelDelta(wheel->angleDelta(), wheel->modifiers());
    // Fine-grained wheels send small deltas that are saved up: three of 40 make one step, and one
    // of 240 makes two. The loop replays each whole step on its own and does not run when none is
    // complete.
    const int steps = wheel_.Add(delta);
    for (int i = 0; i < std::abs(steps); ++i) {
      MouseWheelMain(ChartInput::WheelKeyState(wheel->modifiers(), wheel->buttons()), steps > 0 ? 120 : -120);
    }
  }
  wheel->accept();
  return true;
}

// The chart's own mouse and focus events.
bool MainInteraction::ChartEvent(QEvent* event) {
  // A mouse event only in the mouse cases below: the others are not.
  const auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
  // Any button other than left and right becomes 4, which DispatchPress answers with no action.
  const auto button = [&] {
    return mouse()->button() == Qt::LeftButton ? 1 : (mouse()->button() == Qt::RightButton ? 2 : 4);
  };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      w_->picMap->setFocus(Qt::MouseFocusReason);
      // Qt gives pixels while the chart's methods expect twips: at 15 twips to the pixel, pixel
      // 100 is passed as 1500.
      MouseDown(button(), ChartInput::ShiftMask(mouse()->modifiers()), mouse()->position().x() * Tx(),
                mouse()->position().y() * Ty());
      return true;
    case QEvent::MouseMove:
      MouseMove(static_cast<float>(mouse()->position().x() * Tx()), static_cast<float>(mouse()->position().y() * Ty()));
      return true;
    case QEvent::MouseButtonRelease:
      // No button is passed on, so whichever one comes up ends an open zoom frame or distance
      // line.
      MouseUp(static_cast<float>(mouse()->position().x() * Tx()), static_cast<float>(mouse()->position().y() * Ty()));
      return true;
    case QEvent::MouseButtonDblClick:
      // The second press of a double click is not a new press: it acts on
      // the point of the press that began it.
      DblClick();
      return true;
    case QEvent::FocusIn:
      // Keeps the target in step however the chart got the focus, by click, by code or by the Tab
      // key.
      MainWindow::FocusTarget() = 1;
      return false;
    default:
      return false;
  }
}

// The field and rotation boxes select their text when the focus comes from elsewhere.
void MainInteraction::LegendBoxFocused(QLineEdit* box) {
  const int16_t target = box == txtFieldVal_ ? 2 : 3;
  // Selecting waits for the event loop, since the mouse press that gave the focus is handled after
  // this event and would clear the selection again. No selection is made when KeyPress has already
  // set the target, because the digit it entered must stay.
  if (MainWindow::FocusTarget() != target) QTimer::singleShot(0, box, &QLineEdit::selectAll);
  MainWindow::FocusTarget() = target;
}

// A slider hands the focus back to the chart; its release is acted on once
// the slider has taken it.
bool MainInteraction::SliderEvent(QSlider* slider, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // Delayed so that the slider's own focus change is finished before the focus moves on.
    QTimer::singleShot(0, w_->picMap, [this] { w_->picMap->setFocus(); });
  } else if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool r = QObject::eventFilter(slider, event);
    // Run from the event loop, when the slider has dealt with the release and has its final
    // position. The button is copied now because the event no longer exists by then.
    QTimer::singleShot(0, this, [this, slider, b = mouse->button()] { SliderUp(slider, b == Qt::LeftButton ? 1 : 2); });
    return r;
  }
  return false;
}

// A click on the Moon's picture, a filter picture or a legend label opens what it shows.
bool MainInteraction::LegendReleased(const QString& name, QMouseEvent* mouse) {
  if (name == QLatin1String("picMoonPhase")) {
    if (mouse->button() == Qt::LeftButton) {
      // Tab 2 belongs to the Moon and is therefore absent from the table below. Any button but the
      // left opens the Moon phases instead.
      OptionsOnTab(2);
    } else {
      Command(QStringLiteral("MoonPhasesMenuItem"), false);
    }
    return true;
  }
  // Maps a control's object name to the options tab it opens, whichever mouse button was used.
  // Renaming a control in the window without changing it here makes its click do nothing.
  const std::pair<const char*, int16_t> tabs[] = {{"picStarMagFilter", 0}, {"picDeepSkyMagFilter", 1},
                                                  {"lblLgdRA", 3},         {"lblLgdDE", 4},
                                                  {"lblDate", 5},          {"lblLoc", 6}};
  for (const auto& [control, tab] : tabs) {
    if (name == QLatin1String(control)) {
      OptionsOnTab(tab);
      return true;
    }
  }
  if (name == QLatin1String("lblLgdFD")) {
    Item(QStringLiteral("FieldMenuItem"))->trigger();
    return true;
  }
  return false;
}

// A double click on the cursor legend swaps between right ascension and
// declination and azimuth and altitude.
void MainInteraction::SwapLegendPosition(QLineEdit* box) {
  // Flips Legend_pos_RADE, which MouseMove reads to choose what it writes. A message text fills
  // the box until the next movement over the chart replaces it with coordinates.
  QPalette p = box->palette();
  if (I(Param::Legend_pos_RADE) == 0) {
    p.setColor(QPalette::Text, LegendPosColour(0x4000));
    box->setText(Messages::Text(995));
    I(Param::Legend_pos_RADE) = 1;
  } else {
    p.setColor(QPalette::Text, LegendPosColour(0x80));
    box->setText(Messages::Text(996));
    I(Param::Legend_pos_RADE) = 0;
  }
  box->setPalette(p);
  w_->picMap->setFocus();
}

// ---------------------------------------------------------------- mouse

bool MainInteraction::ZoomRectVisible() const { return overlay_->rectVisible; }
bool MainInteraction::DistanceLineVisible() const { return overlay_->lineVisible; }

// Starts what a press means. Popups and menus are complete at once; a zoom frame or distance line
// is only opened here, then followed by MouseMove and finished by MouseUp. Anchors are kept in
// twips, the overlay's shapes in pixels.
void MainInteraction::MouseDown(int button, int16_t shift, float x, float y) {
  if (button == 1) {
    // ShowNamePopup and DblClick work from this point rather than from a position of their own, so
    // it has to be stored before the press is sorted out.
    contextX = x;
    contextY = y;
  }
  const ChartInput::PressKind kind = ChartInput::DispatchPress(button, shift);
  switch (kind) {
    case ChartInput::PressKind::NamePopup:
      ShowNamePopup();
      break;
    case ChartInput::PressKind::AzAltPopup:
      ShowAzAltPopup(x, y);
      break;
    case ChartInput::PressKind::DistanceLine: {
      overlay_->lineColour = Tables::ToQColor(Tables::ChartColors()[16]);
      // The line begins with no length; MouseMove moves its second end.
      overlay_->line = QLine(static_cast<int>(x / Tx()), static_cast<int>(y / Ty()), static_cast<int>(x / Tx()),
                             static_cast<int>(y / Ty()));
      overlay_->lineVisible = true;
      overlay_->Changed();
      distanceStatusShown_ = false;
      anchorX_ = x;
      anchorY_ = y;
      const auto& v = Global::ViewState();
      // The text goes in before the popup is placed, because PlacePopup takes the size from the
      // label.
      popup_->SetInfo(ChartInput::DistanceInitialText(v.FieldWidth, v.FieldHeight),
                      Tables::ToQColor(Tables::ChartColors()[20]));
      PlacePopup(x, y, 25, false);
      break;
    }
    case ChartInput::PressKind::ZoomOut:
    case ChartInput::PressKind::ZoomIn:
      // Remembered for MouseMove and MouseUp, so letting go of Ctrl during the drag does not turn
      // zooming out into zooming in.
      zoomOut_ = kind == ChartInput::PressKind::ZoomOut;
      overlay_->rectColour = Tables::ToQColor(Tables::ChartColors()[zoomOut_ ? 15 : 14]);
      anchorX_ = x;
      anchorY_ = y;
      overlay_->rect = QRect(static_cast<int>(x / Tx()), static_cast<int>(y / Ty()), 0, 0);
      overlay_->rectVisible = true;
      overlay_->Changed();
      // Makes the first movement show the zoom status text once for this drag.
      zoomStatusShown_ = false;
      break;
    case ChartInput::PressKind::CatalogueMenu:
      // A negative point tells DblClick that there is nothing to act on, so a double click with
      // this button does not reuse an older left press.
      contextX = contextY = -1;
      PrepareCatalogueMenu();
      break;
    case ChartInput::PressKind::CentreAtPoint:
      contextX = contextY = -1;
      Info::ActOnObjectAt(3, x, y);
      break;
    case ChartInput::PressKind::ChartMenu:
      contextX = x;
      contextY = y;
      PrepareChartMenu();
      break;
    case ChartInput::PressKind::None:
      break;
  }
}

// Collects the geometry of picture, window and screen in twips, lets ChartInput work out the
// rectangle, and converts it back to pixels. The label must already hold its new text, since its
// size decides that of the popup.
void MainInteraction::PlacePopup(float x, float y, float k, bool hideFirst) {
  if (hideFirst) popup_->hide();
  const QScreen* screen = w_->screen() ? w_->screen() : QGuiApplication::primaryScreen();
  // A fallback size for the case that not even a primary screen is known.
  const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const QPoint picInWindow = w_->picMap->mapTo(w_, QPoint(0, 0));
  const QRect frame = w_->frameGeometry();
  // The picture's offset is measured from the outer frame, so the borders are added: with the
  // frame at 100 and the content at 108, the left border adds 8 pixels. The window's position is
  // taken relative to its screen.
  const ChartInput::PopupRect r = ChartInput::PlacePopup(
      (picInWindow.x() + (w_->geometry().x() - frame.x())) * Tx(),
      (picInWindow.y() + (w_->geometry().y() - frame.y())) * Ty(), (frame.x() - s.x()) * Tx(),
      (frame.y() - s.y()) * Ty(), x, y, k, popup_->lblInfo->width() * Tx(), popup_->lblInfo->height() * Ty(),
      s.width() * Tx(), s.height() * Ty(), Tx(), Ty());
  // Adds the screen's origin back, without which the popup would appear on the wrong monitor when
  // the window is not on the first one.
  popup_->setGeometry(s.x() + Twips::ToPixelsX(r.left), s.y() + Twips::ToPixelsY(r.top), Twips::ToPixelsX(r.width),
                      Twips::ToPixelsY(r.height));
  popup_->raise();
  popup_->show();
}

// Connects the window-free rules of NamePopupText to the real tables. Each function checks its
// index and answers with an empty text or false when it is out of range, so the rules need not
// know how long the lists are.
ChartInput::NameSources MainInteraction::NameSources() const {
  ChartInput::NameSources s;
  s.infoSao = [](int32_t sao, SaoInfoRecord* record, char name[32]) {
    // InfoSao wants somewhere to put a message number; the popup has no use for it.
    int16_t message = 0;
    return InfoSao(sao, record, name, &message);
  };
  s.genitive = [](int16_t row) {
    if (row < 0 || row >= 88) return QString();
    char latin[32] = {}, genitive[32] = {}, common[32] = {}, abbreviation[32] = {};
    ConstellationName(row, Tables::EnglishTexts(), latin, genitive, common, abbreviation);
    // The length is limited to the buffer, so a name that fills all 32 bytes is read correctly
    // without a closing zero.
    return QString::fromLatin1(genitive, static_cast<int>(strnlen(genitive, sizeof genitive)));
  };
  s.greek = [](int16_t index) {
    if (index < 0 || index >= 24) return QString();
    char text[32] = {};
    GreekId(index, text);
    return QString::fromLatin1(text, static_cast<int>(strnlen(text, sizeof text)));
  };
  s.bodyName = [](int16_t body) {
    return body >= 0 && body < 10 ? Tables::SolarSystemBodyNames()[static_cast<size_t>(body)] : QString();
  };
  s.satelliteName = [](int16_t i) {
    // Fetched at each call rather than kept, so the index is checked against the list as it is
    // now.
    const auto& list = Solsys::SatellitePoints();
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].name : QString();
  };
  s.acRecord = [](int32_t index, QString* name, int32_t* number) {
    const auto& table = Info::Candidates::AcTable();
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return false;
    *name = table[static_cast<size_t>(index)].name.trimmed();
    *number = table[static_cast<size_t>(index)].number;
    return true;
  };
  // Holds this object's pointer, so the sources must not be kept longer than the object itself.
  // ShowNamePopup uses them at once and drops them.
  s.userCatalogueText = [this](const DrawnObject& o) { return UserCatalogueText(o); };
  s.message = [](int n) { return Messages::Text(n); };
  return s;
}

// Looks for a text in steps: the name Info already knows, otherwise the catalogue's title with the
// object's name read from its file. Whatever fails on the way ends in message 5227, so the result
// is meant to be shown as it is.
QString MainInteraction::UserCatalogueText(const DrawnObject& o) const {
  const QString name = Info::ObjectName(o);
  if (!name.isEmpty()) return name;
  const auto& list = Planner::UserCatalogueList();
  // The list is loaded first; the tests after it run only if that succeeded, and they keep the
  // index and the record position usable below.
  if (!Commands::Enter(Entries::LoadUserCatalogueList) || o.userCatalogue < 0 ||
      static_cast<size_t>(o.userCatalogue) >= list.size() || o.position < 0) {
    return Messages::Text(5227);
  }
  const QByteArray path = UserCatalogue::Files()[static_cast<size_t>(o.userCatalogue)];
  char title[128] = {};
  int16_t kind = 0;
  int32_t count = 0;
  QString head;
  // 0 means success. Without a title the head stays empty and the popup shows a single line.
  if (GetUserCatalogueInfo(path.constData(), title, &kind, &count) == 0) {
    head = Util::UserFieldText(title, sizeof title);
  }
  // The call fills a description too, which is not used here but needs its room.
  std::vector<char> description(8192);
  char objectName[104] = {};
  const bool ok = InfoCompiledCatalogueObject(path.constData(), o.position, description.data(), objectName) == 0;
  const QString body = ok ? Util::UserFieldText(objectName, sizeof objectName)
                          : Messages::Text(5227);
  return head.isEmpty() ? body : head + QStringLiteral("\r\n") + body;
}

void MainInteraction::ShowNamePopup() {
  // 0 means that no object lies at the pressed point; no popup appears then.
  if (Info::IdentifyObjectAt(contextX, contextY) == 0) return;
  const std::optional<QString> text = ChartInput::NamePopupText(Info::IdentifiedObject().object, NameSources());
  // No value means there is nothing to say about this kind of object, and any popup stays as it
  // was.
  if (!text) return;
  popup_->SetInfo(*text, Tables::ToQColor(Tables::ChartColors()[19]));
  PlacePopup(contextX, contextY, 62, true);
}

// Goes from twips to the chart plane, from there to J2000 coordinates and then to the horizon at
// the chart's date and site. No object is needed, so it works on empty sky.
void MainInteraction::ShowAzAltPopup(float x, float y) {
  ObjectCoordinates c{};
  c.x = Global::ChartPlaneX(x);
  c.y = Global::ChartPlaneY(y);
  // The view's rotation and mirroring must be given along, or the point would be read as if the
  // chart stood upright and unmirrored.
  c.rotation = Global::ViewState().Rotation;
  c.mirror = Global::ViewState().Mirror;
  ComputeObjectCoordinates(&c);
  const PlaceOfDate::Horizontal horizontal = HorizontalOfChartPoint(c);
  DecDetailsLp a{};
  // The record's dec field serves as a plain angle to be split into degrees, minutes and seconds,
  // for the azimuth just as for the altitude.
  a.dec = static_cast<float>(horizontal.azimuth);
  ComputeDEDetailsLp(&a);
  DecDetailsLp h{};
  h.dec = static_cast<float>(horizontal.altitude);
  ComputeDEDetailsLp(&h);
  const QColor colour = popup_->lblInfo->palette().color(QPalette::WindowText);
  popup_->SetInfo(ChartInput::AzAltPopupText(a, h, Global::ViewState().FieldLarger), colour);
  PlacePopup(x, y, 62, true);
}

// Does up to three independent things: stretches an open zoom frame, drags an open distance line
// and measures it, and writes the cursor legend. The legend comes last because it leaves the
// method when the point is outside the chart plane.
void MainInteraction::MouseMove(float x, float y) {
  // Fills in the plane position and tells whether it lies within -1 to 1 on both axes, which is
  // the range that can be turned into sky coordinates here.
  const auto plane = [&](float px, float py, float* u, float* v) {
    *u = Global::ChartPlaneX(px);
    *v = Global::ChartPlaneY(py);
    return std::fabs(*u) <= 1 && std::fabs(*v) <= 1;
  };
  if (overlay_->rectVisible) {
    if (!zoomStatusShown_) {
      System::ShowStatus(zoomOut_ ? 13 : 12);
      zoomStatusShown_ = true;
    }
    const int ax = static_cast<int>(anchorX_ / Tx()), ay = static_cast<int>(anchorY_ / Ty());
    const int px = static_cast<int>(x / Tx()), py = static_cast<int>(y / Ty());
    // Built from the smaller corner and absolute lengths, so a drag to the left or upwards works
    // too: anchor 200 and pointer 150 give a left edge of 150 and a width of 50.
    overlay_->rect = QRect(std::min(ax, px), std::min(ay, py), std::abs(px - ax), std::abs(py - ay));
    overlay_->Changed();
  }
  if (overlay_->lineVisible) {
    if (!distanceStatusShown_) {
      System::ShowStatus(15);
      distanceStatusShown_ = true;
    }
    overlay_->line.setP2(QPoint(static_cast<int>(x / Tx()), static_cast<int>(y / Ty())));
    overlay_->Changed();
    float u1 = 0, v1 = 0, u2 = 0, v2 = 0;
    // Measured only when the pointer has left the anchor and both ends are in the plane. Otherwise
    // the line still follows the mouse but the popup keeps its last text.
    if ((anchorX_ != x || anchorY_ != y) && plane(anchorX_, anchorY_, &u1, &v1) && plane(x, y, &u2, &v2)) {
      ObjectCoordinates c1{}, c2{};
      c1.x = u1, c1.y = v1, c2.x = u2, c2.y = v2;
      c1.rotation = c2.rotation = Global::ViewState().Rotation;
      c1.mirror = c2.mirror = Global::ViewState().Mirror;
      ComputeObjectCoordinates(&c1);
      ComputeObjectCoordinates(&c2);
      DecDetailsLp d{};
      // The angle on the sky between the two points, not the length of the line on the picture.
      d.dec = static_cast<float>(AngularDistance(c1.ra, c1.dec, c2.ra, c2.dec));
      ComputeDEDetailsLp(&d);
      const auto& v = Global::ViewState();
      // The popup's corner is taken before the text changes, and the clamping below starts from
      // it, so the popup does not run after the mouse.
      const QPoint keep = popup_->pos();
      popup_->SetInfo(ChartInput::DistanceText(d, v.FieldWidth, v.FieldHeight),
                      popup_->lblInfo->palette().color(QPalette::WindowText));
      const QScreen* screen = w_->screen() ? w_->screen() : QGuiApplication::primaryScreen();
      const QRect sc = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
      // Width and height start at 0 because ClampPopup sets them from the label, whose size
      // follows the text just given.
      ChartInput::PopupRect r{(keep.x() - sc.x()) * Tx(), (keep.y() - sc.y()) * Ty(), 0, 0};
      r = ChartInput::ClampPopup(r, popup_->lblInfo->width() * Tx(), popup_->lblInfo->height() * Ty(),
                                 sc.width() * Tx(), sc.height() * Ty(), Tx(), Ty());
      popup_->setGeometry(sc.x() + static_cast<int>(r.left / Tx()), sc.y() + static_cast<int>(r.top / Ty()),
                          static_cast<int>(r.width / Tx()), static_cast<int>(r.height / Ty()));
    }
  }
  // The cursor legend.
  float u = 0, v = 0;
  // Outside the plane the legend keeps the last position it showed.
  if (!plane(x, y, &u, &v)) return;
  auto* pos = qobject_cast<QLineEdit*>(Legend("txtLgdPos"));
  if (!pos) return;
  ObjectCoordinates c{};
  c.x = u;
  c.y = v;
  c.rotation = Global::ViewState().Rotation;
  c.mirror = Global::ViewState().Mirror;
  ComputeObjectCoordinates(&c);
  QPalette p = pos->palette();
  const auto& vs = Global::ViewState();
  if (I(Param::Legend_pos_RADE) == 1) {
    p.setColor(QPalette::Text, LegendPosColour(0x4000));
    pos->setText(ChartInput::RaDecLegendText(c, vs.FieldWidth, vs.FieldHeight));
  } else {
    p.setColor(QPalette::Text, LegendPosColour(0x80));
    const PlaceOfDate::Horizontal horizontal = HorizontalOfChartPoint(c);
    DecDetailsLp a{}, h{};
    a.dec = static_cast<float>(horizontal.azimuth);
    h.dec = static_cast<float>(horizontal.altitude);
    ComputeDEDetailsLp(&a);
    ComputeDEDetailsLp(&h);
    pos->setText(ChartInput::AzAltLegendText(a, h, vs.FieldLarger));
  }
  // Setting a palette makes the box update itself, so it is done only when the colour really
  // differs and not at every movement.
  if (pos->palette().color(QPalette::Text) != p.color(QPalette::Text)) pos->setPalette(p);
}

// Ends whatever the press opened. A zoom frame is tested as a click, then clamped, then tested
// again, and only a frame that passes both becomes a new view. The popup is hidden in every case,
// so it lasts as long as the button is held.
void MainInteraction::MouseUp(float x, float y) {
  if (overlay_->rectVisible) {
    // The frame is taken off before the view changes, so it does not stay on the newly drawn
    // chart.
    overlay_->rectVisible = false;
    overlay_->Changed();
    const auto cancel = [this] {
      zoomStatusShown_ = false;
      System::ShowStatus(1);
    };
    const float pw = w_->picMap->width() * Tx();
    const float ph = w_->picMap->height() * Ty();
    // Uses the release point as it came, before clamping. At 15 twips to the pixel, a frame of up
    // to 45 twips both ways is a click and leaves the view alone.
    if (ChartInput::ZoomIsClick(anchorX_, anchorY_, x, y, Tx(), Ty())) {
      cancel();
    } else {
      // A drag may end outside the picture, since the chart keeps receiving the mouse while the
      // button is down. Such a release counts as one at the edge.
      const int32_t rx = ChartInput::ClampRelease(x, pw);
      const int32_t ry = ChartInput::ClampRelease(y, ph);
      // The new centre is the middle of the clamped frame: an anchor at 1000 and a release at 3000
      // give 2000.
      const int32_t mx = ChartInput::RoundedMiddle(anchorX_, rx);
      const int32_t my = ChartInput::RoundedMiddle(anchorY_, ry);
      const auto& s = Global::ChartScale();
      ObjectCoordinates c{};
      c.x = Global::ChartPlaneX(mx);
      c.y = Global::ChartPlaneY(my);
      // A frame squeezed by the clamping to a point or a line has no
      // proportions to zoom by (0 / 0 would become the new field).
      if (ChartInput::ZoomFrameCollapsed(anchorX_, anchorY_, rx, ry, Tx(), Ty()) || std::fabs(c.x) > 1 ||
          std::fabs(c.y) > 1) {
        cancel();
      } else {
        c.rotation = Global::ViewState().Rotation;
        c.mirror = Global::ViewState().Mirror;
        ComputeObjectCoordinates(&c);
        float wNew = 0, hNew = 0;
        // The sides are passed as lengths, so the direction of the drag has no influence on the
        // new field.
        ChartInput::ZoomField(std::fabs(anchorX_ - rx), std::fabs(anchorY_ - ry), zoomOut_,
                              I(Param::Field_square) != 0, Global::ViewState().FieldWidth,
                              Global::ViewState().FieldHeight, s.HalfWidth, s.HalfHeight, pw, ph, &wNew, &hNew);
        View::SetView(c.ra, c.dec, wNew, hNew);
      }
    }
  }
  if (overlay_->lineVisible) {
    overlay_->lineVisible = false;
    overlay_->Changed();
    distanceStatusShown_ = false;
    System::ShowStatus(1);
  }
  if (popup_->isVisible()) popup_->hide();
}

// Acts on the point stored by the press that began the double click. It tries the cardinal points
// first, then the corner of the picture, and last the object under the point; the first that fits
// ends the search.
void MainInteraction::DblClick() {
  if (contextX < 0 || contextY < 0) return;
  const float tx = Tx(), ty = Ty();
  const auto& positions = Draw::CardinalPointPositions();
  for (int i = 1; i <= 8; ++i) {
    const auto& point = positions[static_cast<size_t>(i - 1)];
    const float px = point.x;
    const float py = point.y;
    // Skips points that are not drawn at present; -1 is the value for shown.
    if (point.shown != -1 || px <= -1000) continue;
    // Within 12 pixels of the point, which is 180 twips at 15 twips to the pixel.
    if (std::hypot(contextX - px, contextY - py) < 12 * tx) {
      FieldViewControls(false);
      // Both tables run from north through east in steps of 45 degrees. The four main points have
      // a direction number of their own; those between use direction 4 with the azimuth beside it,
      // so the sixth, south-west, gives 4 and 225.
      static const int16_t directions[8] = {2, 4, 1, 4, 0, 4, 3, 4};
      static const int16_t azimuths[8] = {0, 45, 0, 135, 0, 225, 0, 315};
      View::HorizonDirection() = directions[i - 1];
      I(Param::Map_horizon_azimut) = azimuths[i - 1];
      View::ShowHorizonView();
      return;
    }
  }
  // The square of 32 pixels in the upper left corner asks for the chart's orientation: the
  // rotation in the field view, the azimuth in the horizon view.
  if (contextX < 32 * tx && contextY < 32 * ty) {
    if (I(Param::Map_field) != 0) {
      const QString answer = inputBox(Messages::Text(942), Messages::Text(941),
                                      QString::number(Param::Sng(Param::Map_field_rotation)));
      // An empty answer, as after cancelling, changes nothing.
      if (answer.isEmpty()) return;
      if (Util::ValidateSingleText(answer, 943, 944, 945, -359.999f, 359.999f) != -1) return;
      const float value = Util::TextToSingle(answer);
      View::HorizonDirection() = -1;
      Param::Sng(Param::Map_field_rotation) = value;
      View::ApplyViewSettings();
      Global::ComputeChartObjects();
      Redraw();
    } else {
      const QString answer = inputBox(Messages::Text(937), Messages::Text(936),
                                      QString::number(I(Param::Map_horizon_azimut)));
      if (answer.isEmpty()) return;
      if (Util::ValidateIntegerText(answer, 938, 939, 940, 0, 359) != -1) return;
      // Already checked to lie between 0 and 359, so the narrowing to 16 bits below loses nothing.
      const int value = answer.trimmed().toInt();
      // 4 makes the horizon view use the azimuth stored on the next line; both are set before the
      // view is shown.
      View::HorizonDirection() = 4;
      I(Param::Map_horizon_azimut) = static_cast<int16_t>(value);
      View::ShowHorizonView();
    }
    // The corner never falls through to the object search, whatever was answered.
    return;
  }
  System::ShowStatus(4);
  w_->SetBusyPointer(true);
  // -1 means found. The busy pointer is set before the search, and both branches have to take it
  // back.
  if (Info::IdentifyObjectAt(contextX, contextY) == -1) {
    Commands::Enter(Entries::ShowObjectInfo, int16_t{0});
    // The object's position is in the chart plane and is converted to the picture for the arrow
    // that marks it.
    Global::DrawArrowMarker(Global::PictureX(Info::IdentifiedObject().object.x),
                            Global::PictureY(Info::IdentifiedObject().object.y));
    w_->SetBusyPointer(false);
    System::ShowStatus(1);
  } else {
    // This status text stays on show after an unsuccessful search, whereas a successful one
    // returns to status 1.
    System::ShowStatus(5);
    w_->SetBusyPointer(false);
  }
}
