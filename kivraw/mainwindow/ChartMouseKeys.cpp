// The chart under the mouse and the keyboard: presses, drags, double
// clicks, popups, keys, the wheel and the legend's field and rotation boxes.
#include "mainwindow/MainInteraction.h"

#include "mainwindow/MainInteractionParts.h"
#include "settings/Entries.h"
#include "settings/NightVision.h"
#include "settings/PlaceOfDate.h"
#include "settings/Twips.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTextEdit>

using namespace MainInteractionParts;

namespace {
// Azimuth and altitude of a chart point (J2000) at the chart's date.
PlaceOfDate::Horizontal HorizontalOfChartPoint(const ObjectCoordinates& c) {
  return PlaceOfDate::HorizontalOfJ2000(c.ra, c.dec, Date2JulianDay(&SiteDate::Date()), SiteDate::LocalSiderealTime(),
                                        SiteDate::Site());
}

// The cursor legend's text: dark green for right ascension and declination,
// dark red for azimuth and altitude; at night the night's text colour night
// vision gave it, since either would hardly show on the black box.
QColor LegendPosColour(int32_t day) {
  return NightVision::NightVisionOn() == -1 ? NightVision::NightPalette().color(QPalette::WindowText)
                                          : Tables::ToQColor(day);
}
}  // namespace

// ---------------------------------------------------------------- events

bool MainInteraction::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  const QEvent::Type type = event->type();
  // Only the main window's own widgets: a digit typed or a slider moved in
  // another window is none of the chart's business.
  if (!widget || widget->window() != w_) return false;
  {
    if (type == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // The same key passed on to a parent of the widget that had it first.
      if (key == lastKeyEvent_ && lastKeyWidget_ && widget != lastKeyWidget_ && widget->isAncestorOf(lastKeyWidget_)) {
        return false;
      }
      lastKeyEvent_ = key;
      lastKeyWidget_ = widget;
      return HandleKey(watched, key);
    }
    if (type == QEvent::Wheel) {
      auto* wheel = static_cast<QWheelEvent*>(event);
      if (qobject_cast<QSlider*>(widget) || I(Param::Mouse_wheel) == 1) {
        if (I(Param::Mouse_wheel) == 1) {
          const int delta = ChartInput::WheelDelta(wheel->angleDelta(), wheel->modifiers());
          const int steps = wheel_.Add(delta);
          for (int i = 0; i < std::abs(steps); ++i) {
            MouseWheelMain(ChartInput::WheelKeyState(wheel->modifiers(), wheel->buttons()), steps > 0 ? 120 : -120);
          }
        }
        wheel->accept();
        return true;
      }
    }
  }
  if (watched == w_ && type == QEvent::Show) {
    // Typed keys belong to the chart from the start.
    w_->picMap->setFocus(Qt::OtherFocusReason);
    MainWindow::FocusTarget() = 1;
    return false;
  }
  if (watched == w_->picMap) {
    // A mouse event only in the mouse cases below: the others are not.
    const auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
    const auto button = [&] {
      return mouse()->button() == Qt::LeftButton ? 1 : (mouse()->button() == Qt::RightButton ? 2 : 4);
    };
    switch (type) {
      case QEvent::MouseButtonPress:
        w_->picMap->setFocus(Qt::MouseFocusReason);
        MouseDown(button(), ChartInput::ShiftMask(mouse()->modifiers()), mouse()->position().x() * Tx(),
                  mouse()->position().y() * Ty());
        return true;
      case QEvent::MouseMove:
        MouseMove(static_cast<float>(mouse()->position().x() * Tx()), static_cast<float>(mouse()->position().y() * Ty()));
        return true;
      case QEvent::MouseButtonRelease:
        MouseUp(static_cast<float>(mouse()->position().x() * Tx()), static_cast<float>(mouse()->position().y() * Ty()));
        return true;
      case QEvent::MouseButtonDblClick:
        // The second press of a double click is not a new press: it acts on
        // the point of the press that began it.
        DblClick();
        return true;
      case QEvent::FocusIn:
        MainWindow::FocusTarget() = 1;
        return false;
      default:
        return false;
    }
  }
  if (watched == txtFieldVal_ || watched == txtRot_) {
    if (type == QEvent::FocusIn) {
      const int16_t target = watched == txtFieldVal_ ? 2 : 3;
      auto* box = static_cast<QLineEdit*>(watched);
      if (MainWindow::FocusTarget() != target) QTimer::singleShot(0, box, &QLineEdit::selectAll);
      MainWindow::FocusTarget() = target;
    }
    return false;
  }
  const QString name = watched->objectName();
  if ((name == QLatin1String("cmdMagPlus") || name == QLatin1String("cmdMagMinus")) &&
      type == QEvent::MouseButtonPress) {
    // Any button: QPushButton itself ignores the right one.
    auto* mouse = static_cast<QMouseEvent*>(event);
    MagButtonDown(name == QLatin1String("cmdMagPlus"), mouse->button() == Qt::RightButton ? 2 : 1);
    return true;
  }
  if (auto* slider = qobject_cast<QSlider*>(watched)) {
    if (type == QEvent::FocusIn) {
      QTimer::singleShot(0, w_->picMap, [this] { w_->picMap->setFocus(); });
    } else if (type == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const bool r = QObject::eventFilter(watched, event);
      QTimer::singleShot(0, this, [this, slider, b = mouse->button()] { SliderUp(slider, b == Qt::LeftButton ? 1 : 2); });
      return r;
    }
    return false;
  }
  if (type == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (name == QLatin1String("picMoonPhase")) {
      if (mouse->button() == Qt::LeftButton) {
        OptionsOnTab(2);
      } else {
        Command(QStringLiteral("MoonPhasesMenuItem"), false);
      }
      return true;
    }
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
  }
  if (name == QLatin1String("txtLgdPos") && type == QEvent::MouseButtonDblClick) {
    auto* box = static_cast<QLineEdit*>(watched);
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
    return true;
  }
  return false;
}

namespace {
bool TakesTypedText(QObject* watched) {
  if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QAbstractSpinBox*>(watched) ||
      qobject_cast<QTextEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched)) {
    return true;
  }
  auto* combo = qobject_cast<QComboBox*>(watched);
  return combo && combo->isEditable();
}
}  // namespace

bool MainInteraction::HandleKey(QObject* watched, QKeyEvent* e) {
  const int16_t shift = ChartInput::ShiftMask(e->modifiers());
  // The boxes' own keys first: Enter and Esc go no further.
  if (watched == txtFieldVal_ || watched == txtRot_) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      if (watched == txtFieldVal_) {
        FieldValueEnter();
      } else {
        RotationEnter();
      }
      return true;
    }
    if (e->key() == Qt::Key_Escape) {
      static_cast<QLineEdit*>(watched)->clear();
      w_->picMap->setFocus();
      MainWindow::FocusTarget() = 1;
      return true;
    }
  }
  // The main window's help context, as every window of the program has
  // one; Shift and Ctrl + F1 are menu shortcuts.
  if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
    Help::ShowContext(Help::kMainScreen, w_);
    return true;
  }
  // A key typed into a box belongs to that box alone: "+12" typed into a
  // coordinate box must not step the chart's date, nor an arrow or Space
  // there move the chart or copy the cursor position. F2, which no box
  // uses, still finds.
  if (TakesTypedText(watched) && e->key() != Qt::Key_F2) return false;
  int code = 0;
  switch (e->key()) {
    case Qt::Key_Right: code = 39; break;
    case Qt::Key_Left: code = 37; break;
    case Qt::Key_Up: code = 38; break;
    case Qt::Key_Down: code = 40; break;
    case Qt::Key_Space: code = 32; break;
    case Qt::Key_F2: code = 113; break;
    case Qt::Key_E: code = 69; break;
    case Qt::Key_PageUp: code = 33; break;
    case Qt::Key_PageDown: code = 34; break;
    case Qt::Key_Plus: code = (e->modifiers() & Qt::KeypadModifier) ? 107 : 0; break;
    case Qt::Key_Minus: code = (e->modifiers() & Qt::KeypadModifier) ? 109 : 0; break;
    default: break;
  }
  // Key codes act whatever has the focus and let the key go on.
  if (code != 0) KeyDown(code, shift);
  // Characters only without Ctrl and Alt (Qt gives text to Ctrl + keypad
  // "+" and to Alt + letters).
  if ((shift & 6) == 0 && !e->text().isEmpty() && MainWindow::FocusTarget() == 1) {
    const QChar c = e->text().at(0);
    if (c.isPrint()) {
      const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
      KeyPress(c);
      if (digit && MainWindow::FocusTarget() == 2) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- mouse

bool MainInteraction::ZoomRectVisible() const { return overlay_->rectVisible; }
bool MainInteraction::DistanceLineVisible() const { return overlay_->lineVisible; }

void MainInteraction::MouseDown(int button, int16_t shift, float x, float y) {
  if (button == 1) {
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
      overlay_->line = QLine(static_cast<int>(x / Tx()), static_cast<int>(y / Ty()), static_cast<int>(x / Tx()),
                             static_cast<int>(y / Ty()));
      overlay_->lineVisible = true;
      overlay_->Changed();
      distanceStatusShown_ = false;
      anchorX_ = x;
      anchorY_ = y;
      const auto& v = Global::ViewState();
      popup_->SetInfo(ChartInput::DistanceInitialText(v.FieldWidth, v.FieldHeight),
                      Tables::ToQColor(Tables::ChartColors()[20]));
      PlacePopup(x, y, 25, false);
      break;
    }
    case ChartInput::PressKind::ZoomOut:
    case ChartInput::PressKind::ZoomIn:
      zoomOut_ = kind == ChartInput::PressKind::ZoomOut;
      overlay_->rectColour = Tables::ToQColor(Tables::ChartColors()[zoomOut_ ? 15 : 14]);
      anchorX_ = x;
      anchorY_ = y;
      overlay_->rect = QRect(static_cast<int>(x / Tx()), static_cast<int>(y / Ty()), 0, 0);
      overlay_->rectVisible = true;
      overlay_->Changed();
      zoomStatusShown_ = false;
      break;
    case ChartInput::PressKind::CatalogueMenu:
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

void MainInteraction::PlacePopup(float x, float y, float k, bool hideFirst) {
  if (hideFirst) popup_->hide();
  const QScreen* screen = w_->screen() ? w_->screen() : QGuiApplication::primaryScreen();
  const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const QPoint picInWindow = w_->picMap->mapTo(w_, QPoint(0, 0));
  const QRect frame = w_->frameGeometry();
  const ChartInput::PopupRect r = ChartInput::PlacePopup(
      (picInWindow.x() + (w_->geometry().x() - frame.x())) * Tx(),
      (picInWindow.y() + (w_->geometry().y() - frame.y())) * Ty(), (frame.x() - s.x()) * Tx(),
      (frame.y() - s.y()) * Ty(), x, y, k, popup_->lblInfo->width() * Tx(), popup_->lblInfo->height() * Ty(),
      s.width() * Tx(), s.height() * Ty(), Tx(), Ty());
  popup_->setGeometry(s.x() + Twips::ToPixelsX(r.left), s.y() + Twips::ToPixelsY(r.top), Twips::ToPixelsX(r.width),
                      Twips::ToPixelsY(r.height));
  popup_->raise();
  popup_->show();
}

ChartInput::NameSources MainInteraction::NameSources() const {
  ChartInput::NameSources s;
  s.infoSao = [](int32_t sao, SaoInfoRecord* record, char name[32]) {
    int16_t message = 0;
    return InfoSao(sao, record, name, &message);
  };
  s.genitive = [](int16_t row) {
    if (row < 0 || row >= 88) return QString();
    char latin[32] = {}, genitive[32] = {}, common[32] = {}, abbreviation[32] = {};
    ConstellationName(row, Tables::EnglishTexts(), latin, genitive, common, abbreviation);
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
  s.userCatalogueText = [this](const DrawnObject& o) { return UserCatalogueText(o); };
  s.message = [](int n) { return Messages::Text(n); };
  return s;
}

QString MainInteraction::UserCatalogueText(const DrawnObject& o) const {
  const QString name = Info::ObjectName(o);
  if (!name.isEmpty()) return name;
  const auto& list = Planner::UserCatalogueList();
  if (!Commands::Enter(Entries::LoadUserCatalogueList) || o.userCatalogue < 0 ||
      static_cast<size_t>(o.userCatalogue) >= list.size() || o.position < 0) {
    return Messages::Text(5227);
  }
  const QByteArray path = QFile::encodeName(list[static_cast<size_t>(o.userCatalogue)]);
  char title[128] = {};
  int16_t kind = 0;
  int32_t count = 0;
  QString head;
  if (GetUserCatalogueInfo(path.constData(), title, &kind, &count) == 0) {
    head = QString::fromLatin1(title, static_cast<int>(strnlen(title, sizeof title)));
  }
  std::vector<char> description(8192);
  char objectName[104] = {};
  const bool ok = InfoCompiledCatalogueObject(path.constData(), o.position, description.data(), objectName) == 0;
  const QString body = ok ? QString::fromLatin1(objectName, static_cast<int>(strnlen(objectName, sizeof objectName)))
                          : Messages::Text(5227);
  return head.isEmpty() ? body : head + QStringLiteral("\r\n") + body;
}

void MainInteraction::ShowNamePopup() {
  if (Info::IdentifyObjectAt(contextX, contextY) == 0) return;
  const std::optional<QString> text = ChartInput::NamePopupText(Info::IdentifiedObject().object, NameSources());
  if (!text) return;
  popup_->SetInfo(*text, Tables::ToQColor(Tables::ChartColors()[19]));
  PlacePopup(contextX, contextY, 62, true);
}

void MainInteraction::ShowAzAltPopup(float x, float y) {
  ObjectCoordinates c{};
  c.x = Global::ChartPlaneX(x);
  c.y = Global::ChartPlaneY(y);
  c.rotation = Global::ViewState().Rotation;
  c.mirror = Global::ViewState().Mirror;
  ComputeObjectCoordinates(&c);
  const PlaceOfDate::Horizontal horizontal = HorizontalOfChartPoint(c);
  DecDetailsLp a{};
  a.dec = static_cast<float>(horizontal.azimuth);
  ComputeDEDetailsLp(&a);
  DecDetailsLp h{};
  h.dec = static_cast<float>(horizontal.altitude);
  ComputeDEDetailsLp(&h);
  const QColor colour = popup_->lblInfo->palette().color(QPalette::WindowText);
  popup_->SetInfo(ChartInput::AzAltPopupText(a, h, Global::ViewState().FieldLarger), colour);
  PlacePopup(x, y, 62, true);
}

void MainInteraction::MouseMove(float x, float y) {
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
    if ((anchorX_ != x || anchorY_ != y) && plane(anchorX_, anchorY_, &u1, &v1) && plane(x, y, &u2, &v2)) {
      ObjectCoordinates c1{}, c2{};
      c1.x = u1, c1.y = v1, c2.x = u2, c2.y = v2;
      c1.rotation = c2.rotation = Global::ViewState().Rotation;
      c1.mirror = c2.mirror = Global::ViewState().Mirror;
      ComputeObjectCoordinates(&c1);
      ComputeObjectCoordinates(&c2);
      DecDetailsLp d{};
      d.dec = static_cast<float>(AngularDistance(c1.ra, c1.dec, c2.ra, c2.dec));
      ComputeDEDetailsLp(&d);
      const auto& v = Global::ViewState();
      const QPoint keep = popup_->pos();
      popup_->SetInfo(ChartInput::DistanceText(d, v.FieldWidth, v.FieldHeight),
                      popup_->lblInfo->palette().color(QPalette::WindowText));
      const QScreen* screen = w_->screen() ? w_->screen() : QGuiApplication::primaryScreen();
      const QRect sc = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
      ChartInput::PopupRect r{(keep.x() - sc.x()) * Tx(), (keep.y() - sc.y()) * Ty(), 0, 0};
      r = ChartInput::ClampPopup(r, popup_->lblInfo->width() * Tx(), popup_->lblInfo->height() * Ty(),
                                 sc.width() * Tx(), sc.height() * Ty(), Tx(), Ty());
      popup_->setGeometry(sc.x() + static_cast<int>(r.left / Tx()), sc.y() + static_cast<int>(r.top / Ty()),
                          static_cast<int>(r.width / Tx()), static_cast<int>(r.height / Ty()));
    }
  }
  // The cursor legend.
  float u = 0, v = 0;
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
  if (pos->palette().color(QPalette::Text) != p.color(QPalette::Text)) pos->setPalette(p);
}

void MainInteraction::MouseUp(float x, float y) {
  if (overlay_->rectVisible) {
    overlay_->rectVisible = false;
    overlay_->Changed();
    const auto cancel = [this] {
      zoomStatusShown_ = false;
      System::ShowStatus(1);
    };
    const float pw = w_->picMap->width() * Tx();
    const float ph = w_->picMap->height() * Ty();
    if (ChartInput::ZoomIsClick(anchorX_, anchorY_, x, y, Tx(), Ty())) {
      cancel();
    } else {
      const int32_t rx = ChartInput::ClampRelease(x, pw);
      const int32_t ry = ChartInput::ClampRelease(y, ph);
      const int32_t mx = ChartInput::RoundedMiddle(anchorX_, rx);
      const int32_t my = ChartInput::RoundedMiddle(anchorY_, ry);
      const auto& s = Global::ChartScale();
      ObjectCoordinates c{};
      c.x = Global::ChartPlaneX(mx);
      c.y = Global::ChartPlaneY(my);
      if (std::fabs(c.x) > 1 || std::fabs(c.y) > 1) {
        cancel();
      } else {
        c.rotation = Global::ViewState().Rotation;
        c.mirror = Global::ViewState().Mirror;
        ComputeObjectCoordinates(&c);
        float wNew = 0, hNew = 0;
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

void MainInteraction::DblClick() {
  if (contextX < 0 || contextY < 0) return;
  const float tx = Tx(), ty = Ty();
  const auto& positions = Draw::CardinalPointPositions();
  for (int i = 1; i <= 8; ++i) {
    const auto& point = positions[static_cast<size_t>(i - 1)];
    const float px = point.x;
    const float py = point.y;
    if (point.shown != -1 || px <= -1000) continue;
    if (std::hypot(contextX - px, contextY - py) < 12 * tx) {
      FieldViewControls(false);
      static const int16_t directions[8] = {2, 4, 1, 4, 0, 4, 3, 4};
      static const int16_t azimuths[8] = {0, 45, 0, 135, 0, 225, 0, 315};
      View::HorizonDirection() = directions[i - 1];
      I(Param::Map_horizon_azimut) = azimuths[i - 1];
      View::ShowHorizonView();
      return;
    }
  }
  if (contextX < 32 * tx && contextY < 32 * ty) {
    if (I(Param::Map_field) != 0) {
      const QString answer = inputBox(Messages::Text(942), Messages::Text(941),
                                      QString::number(Param::Sng(Param::Map_field_rotation)));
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
      const int value = answer.trimmed().toInt();
      View::HorizonDirection() = 4;
      I(Param::Map_horizon_azimut) = static_cast<int16_t>(value);
      View::ShowHorizonView();
    }
    return;
  }
  System::ShowStatus(4);
  w_->SetBusyPointer(true);
  if (Info::IdentifyObjectAt(contextX, contextY) == -1) {
    Commands::Enter(Entries::ShowObjectInfo, int16_t{0});
    Global::DrawArrowMarker(Global::PictureX(Info::IdentifiedObject().object.x),
                            Global::PictureY(Info::IdentifiedObject().object.y));
    w_->SetBusyPointer(false);
    System::ShowStatus(1);
  } else {
    System::ShowStatus(5);
    w_->SetBusyPointer(false);
  }
}

// ---------------------------------------------------------------- keys

void MainInteraction::FieldViewControls(bool fieldView) {
  I(Param::Map_field) = fieldView ? 1 : 0;
  for (const char* k : {"hSym", "vSym"}) {
    if (QAction* a = Secondary(k)) a->setEnabled(fieldView);
  }
  if (txtRot_) {
    txtRot_->setEnabled(fieldView);
    txtRot_->setText(fieldView ? QString::number(Param::Sng(Param::Map_field_rotation)) : QString());
    QPalette p = txtRot_->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(fieldView ? QPalette::Base : QPalette::Button));
    txtRot_->setPalette(p);
  }
}

void MainInteraction::LeaveClockMode() {
  if (I(Param::Date_PC_time) != 1) return;
  I(Param::Date_PC_time) = 0;
  const SiteDate::ClockReading now = SiteDate::ReadClock();
  ChartDate d{};
  d.year = static_cast<int16_t>(now.year);
  d.month = static_cast<int16_t>(now.month);
  d.day = static_cast<int16_t>(now.day);
  d.hour = static_cast<int16_t>(now.hour);
  d.minute = static_cast<int16_t>(now.minute);
  d.seconds = now.second;
  double jd = Date2JulianDay(&d);
  if (I(Param::Date_local_time) == 1) jd -= SiteDate::Site().timeZone / 24.0;
  ChartDate out{};
  JulianDay2Date(jd, 1, &out);
  I(Param::Date_day) = out.day;
  I(Param::Date_month) = out.month;
  I(Param::Date_year) = out.year;
  I(Param::Date_hours) = out.hour;
  I(Param::Date_minutes) = out.minute;
  // Whole seconds, halves to even.
  I(Param::Date_seconds) = static_cast<int16_t>(ChartInput::RoundHalfEven(out.seconds));
}

void MainInteraction::DateRefresh() {
  SiteDate::UpdateChartDate();
  if (I(Param::Map_field) == 0) View::CenterOnHorizontal(Param::Dbl(Param::Az), Param::Dbl(Param::Alt));
  Global::ComputeChartObjects();
  Redraw();
}

void MainInteraction::KeyPress(QChar key) {
  if (MainWindow::FocusTarget() != 1) return;
  const QChar c = key.toLower();
  const bool wasField = I(Param::Map_field) != 0;
  const auto horizon = [&](int16_t direction) {
    if (wasField || (direction == 4 && View::HorizonDirection() != 4)) Global::ResetFieldHistory();
    FieldViewControls(false);
    View::HorizonDirection() = direction;
    View::ShowHorizonView();
  };
  if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
    LeaveClockMode();
    SiteDate::StepDateSettings(c == QLatin1Char('+'));
    DateRefresh();
  } else if (c == QLatin1Char('=')) {
    if (I(Param::Date_PC_time) == 0) {
      I(Param::Date_PC_time) = 1;
      DateRefresh();
    }
  } else if (c == QLatin1Char('s')) {
    horizon(0);
  } else if (c == QLatin1Char('e')) {
    horizon(1);
  } else if (c == QLatin1Char('n')) {
    horizon(2);
  } else if (c == QLatin1Char('w')) {
    horizon(3);
  } else if (c == QLatin1Char('a')) {
    horizon(4);
  } else if (c == QLatin1Char('h')) {
    if (wasField) Global::ResetFieldHistory();
    FieldViewControls(false);
    View::HorizonDirection() = -1;
    View::ApplyViewSettings();
    Global::ComputeChartObjects();
    Redraw();
  } else if (c == QLatin1Char('f') || c == QLatin1Char('z') || c == QLatin1Char('g')) {
    const bool kindChanged = I(Param::Map_field) != 1;
    if (kindChanged) Global::ResetFieldHistory();
    FieldViewControls(true);
    View::HorizonDirection() = -1;
    if (c == QLatin1Char('f')) {
      View::ApplyViewSettings();
      Global::ComputeChartObjects();
      Redraw();
    } else if (c == QLatin1Char('z')) {
      View::ShowZenithView();
    } else {
      const float g = Param::Sng(Param::Global_field_value);
      const auto& v = Global::ViewState();
      if (kindChanged || std::fabs(v.FieldWidth - g) > 0.00005f || std::fabs(v.FieldHeight - g) > 0.00005f) {
        View::SetView(v.CentreRA, v.CentreDec, g, g);
      }
    }
  } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
    if (I(Param::Toolbar_display_secondary) != 1 || !txtFieldVal_) return;
    MainWindow::FocusTarget() = 2;
    txtFieldVal_->setFocus(Qt::OtherFocusReason);
    txtFieldVal_->setText(QString(c));
    txtFieldVal_->deselect();
    txtFieldVal_->setCursorPosition(1);
  }
}

void MainInteraction::KeyDown(int code, int16_t shift) {
  auto& v = Global::ViewState();
  const float factor = ChartInput::KeyFactor(shift);
  const float tf = Param::Sng(Param::Translation_factor);
  const float hStep = v.FieldWidth * tf * factor;
  const float vStep = v.FieldHeight * tf * factor;
  const bool field = I(Param::Map_field) != 0;
  const float twoPi = static_cast<float>(2 * kProgramPi);
  const float halfPi = static_cast<float>(kProgramPi / 2);
  if (code >= 37 && code <= 40) {
    float ra = v.CentreRA, dec = v.CentreDec;
    if (field) {
      if (code == 39) {
        ra -= hStep;
        if (ra < 0) ra += twoPi;
      } else if (code == 37) {
        ra += hStep;
        if (ra > twoPi) ra -= twoPi;
      } else if (code == 38) {
        dec += vStep;
        if (dec > halfPi) dec = halfPi;
      } else {
        dec -= vStep;
        if (dec < -halfPi) dec = -halfPi;
      }
    } else {
      double az = Param::Dbl(Param::Az), alt = Param::Dbl(Param::Alt);
      if (code == 39) {
        az += hStep;
        if (az >= 2 * kProgramPi) az -= 2 * kProgramPi;
      } else if (code == 37) {
        az -= hStep;
        if (az < 0) az += 2 * kProgramPi;
      } else if (code == 38) {
        alt += vStep;
        if (alt > kProgramPi / 2) alt = kProgramPi / 2 - D2R(0.1);
      } else {
        alt -= vStep;
        if (alt < -kProgramPi / 2) alt = D2R(0.1) - kProgramPi / 2;
      }
      View::CenterOnHorizontal(az, alt);
      ra = v.CentreRA;
      dec = v.CentreDec;
    }
    View::SetView(ra, dec, v.FieldWidth, v.FieldHeight);
    return;
  }
  if (code == 32) {
    if (auto* pos = qobject_cast<QLineEdit*>(Legend("txtLgdPos"))) Info::AppendToTextBuffer(pos->text());
  } else if (code == 113) {
    if ((shift & 2) == 0) Command(QStringLiteral("FindMenuItem"), false);
  } else if (code == 69) {
    if (shift == 7) Commands::Enter(Entries::ShowToolACUpdate);
  } else if ((code == 33 || code == 107 || code == 34 || code == 109) && (shift & 2) != 0) {
    const auto& m = Tables::FieldMarkers();
    if (!(m.SizeX[0] > 0 && m.SizeY[0] > 0)) return;
    float& rot = Param::Sng(Param::Fm_ccd_rot);
    const float step = (shift & 1) ? 5.0f : 1.0f;
    // The rotation wraps round the circle and keeps its fraction.
    rot = std::fmod(rot + ((code == 33 || code == 107) ? step : -step), 360.0f);
    if (rot < 0) rot += 360.0f;
    Redraw();
  }
}

void MainInteraction::MouseWheelMain(int16_t keyState, int delta) {
  if (delta == 0) return;
  switch (keyState) {
    case 0:
      View::Zoom(delta > 0 ? 0 : -1);
      break;
    case 4:
      KeyDown(delta > 0 ? 39 : 37, 1);
      break;
    case 8:
      KeyDown(delta > 0 ? 40 : 38, 1);
      break;
    case 12:
      KeyPress(delta > 0 ? QLatin1Char('-') : QLatin1Char('+'));
      break;
    default:
      break;
  }
}

void MainInteraction::FieldValueEnter() {
  QString text = txtFieldVal_->text().trimmed();
  double divisor = 1;
  if (text.endsWith(QChar(0x00B0))) {
    text.chop(1);
  } else if (text.endsWith(QLatin1Char('\''))) {
    text.chop(1);
    divisor = 60;
  }
  // "." and "," both read as the decimal separator, as in every other box.
  const std::optional<double> value = Param::ParseNumber(text.trimmed().toStdString());
  if (value && std::isfinite(*value)) {
    View::SetSquareField(static_cast<float>(D2R(*value / divisor)));
  } else {
    w_->Beep();
  }
  w_->picMap->setFocus();
  MainWindow::FocusTarget() = 1;
}

void MainInteraction::RotationEnter() {
  const QString text = txtRot_->text();
  if (Util::ValidateSingleText(text, 5237, 5238, 5239, -359.999f, 359.999f) == -1) {
    Param::Sng(Param::Map_field_rotation) = Util::TextToSingle(text);
    View::ApplyViewSettings();
    Recompute();
    Global::ResetFieldHistory();
  }
  txtRot_->setFocus();
  MainWindow::FocusTarget() = 3;
  txtRot_->selectAll();
}
