// The interaction's start: its menus, commands, toolbars, filters and the
// text buffer, and the helpers the other MainInteraction files use.
#include "mainwindow/MainInteraction.h"

#include "mainwindow/MainInteractionParts.h"
#include "settings/Twips.h"

#include <utility>

using namespace MainInteractionParts;

namespace {
MainInteraction* current = nullptr;

// Gives a widget its font when it is first shown: the text buffer starts
// hidden, and its fixed-pitch font, loaded at once, made the window's start
// load a font nothing showed yet.
class FontWhenFirstShown : public QObject {
 public:
  FontWhenFirstShown(QWidget* widget, QFont font) : QObject(widget), font_(std::move(font)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      watched->removeEventFilter(this);
      static_cast<QWidget*>(watched)->setFont(font_);
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QFont font_;
};
}  // namespace

MainInteraction* CurrentInteraction() { return current; }

MainInteraction::MainInteraction(fmMainWindow* window) : QObject(window), w_(window) {
  current = this;
  popupMenu = [](QMenu* menu) { menu->exec(QCursor::pos()); };
  inputBox = [this](const QString& prompt, const QString& title, const QString& defaultText) {
    return QInputDialog::getText(w_, title, prompt, QLineEdit::Normal, defaultText);
  };
  popup_ = new fmPopup(w_);
  // A frameless tool window that never takes the focus: the main window
  // keeps the keys and the mouse while a popup is shown.
  popup_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  popup_->setAttribute(Qt::WA_ShowWithoutActivating);
  overlay_ = new ChartOverlay(w_->picMap);
  overlay_->hide();
  w_->picMap->setFocusPolicy(Qt::StrongFocus);
  w_->picMap->setMouseTracking(true);
  txtFieldVal_ = w_->tbSecondary->findChild<QLineEdit*>("txtFieldVal");
  txtRot_ = w_->tbSecondary->findChild<QLineEdit*>("txtRot");
  magPopupTimer_.setSingleShot(true);
  magPopupTimer_.setInterval(1000);
  connect(&magPopupTimer_, &QTimer::timeout, popup_, &QWidget::hide);
  CompleteMenus();
  Modules::RegisterAll();
  RegisterCommands();
  RegisterToolbarCommands();
  ConnectCommands();
  ConnectToolbars();
  BuildTextBuffer();
  InstallFilters();
  // The secondary toolbar's groups: sizes, markers, the size box, mirrors
  // with the rotation box, time steps.
  const auto separatorBefore = [this](QAction* before) {
    if (before) w_->tbSecondary->insertSeparator(before);
  };
  separatorBefore(Secondary("120d"));
  separatorBefore(Secondary("M1"));
  for (QAction* a : w_->tbSecondary->actions()) {
    if (w_->tbSecondary->widgetForAction(a) == txtFieldVal_ && txtFieldVal_) separatorBefore(a);
  }
  separatorBefore(Secondary("hSym"));
  separatorBefore(Secondary("incrMinus"));
  for (QToolBar* bar : {w_->tbMain, w_->tbSecondary}) {
    bar->setMovable(false);
    bar->setFloatable(false);
    // Qt's own toolbar menu would hide a toolbar behind the settings' back.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
  }
  // The sliders' steps (their ranges come with them), and the lamps and the
  // Moon at the left edge, vertically centred.
  for (const char* name : {"sldSizeShift", "sldLUT"}) {
    if (auto* slider = qobject_cast<QSlider*>(Legend(name))) {
      slider->setSingleStep(1);
      slider->setPageStep(1);
    }
  }
  for (const char* name : {"picStarMagFilter", "picDeepSkyMagFilter", "picMoonPhase"}) {
    if (auto* picture = qobject_cast<QLabel*>(Legend(name))) picture->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  for (const auto& [key, icon] : Icons::MainToolbarPictures()) {
    if (QToolButton* b = Button(key)) b->setIcon(icon);
  }
  // The field sizes read best as text; the other secondary buttons have
  // pictures, drawn at the main toolbar's size so both rows match.
  w_->tbSecondary->setIconSize(w_->tbMain->iconSize());
  for (const auto& [key, icon] : Icons::SecondaryToolbarPictures()) {
    QAction* a = Secondary(key);
    if (!a) continue;
    a->setIcon(icon);
    const QString text = Icons::FieldSizeText(key);
    if (!text.isEmpty()) a->setText(text);
  }
}

MainInteraction::~MainInteraction() {
  if (current == this) current = nullptr;
  Info::SetTextBufferControls({});
}

QAction* MainInteraction::Item(const QString& name) const { return w_->Item(name.toLatin1().constData()); }

QToolButton* MainInteraction::Button(const char* key) const { return w_->MainButton(key); }

QAction* MainInteraction::Secondary(const char* key) const {
  for (QAction* a : w_->tbSecondary->actions()) {
    if (a->objectName() == QLatin1String(key)) return a;
  }
  return nullptr;
}

QWidget* MainInteraction::Legend(const char* name) const {
  const auto it = w_->legend_.find(QString::fromLatin1(name));
  return it == w_->legend_.end() ? nullptr : it->second;
}

float MainInteraction::Tx() const { return Tables::TwipsPerPixel.x; }
float MainInteraction::Ty() const { return Tables::TwipsPerPixel.y; }

void MainInteraction::Recompute() { recomputeChart(); }

void MainInteraction::Redraw() { redrawChart(); }

void MainInteraction::BuildTextBuffer() {
  // The buffer and its buttons lie over the chart picture's top left corner.
  QWidget* parent = w_->picMap;
  txtBuffer = new QPlainTextEdit(parent);
  txtBuffer->setObjectName("txtBuffer");
  txtBuffer->setReadOnly(true);
  txtBuffer->setFrameShape(QFrame::NoFrame);
  txtBuffer->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtBuffer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtBuffer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Courier New"));
  font.setPointSizeF(8.25);
  txtBuffer->hide();
  new FontWhenFirstShown(txtBuffer, font);
  QPushButton* buttons[3] = {};
  const char* names[3] = {"cmdBufferCopy", "cmdBufferClear", "cmdBufferClose"};
  for (int i = 0; i < 3; ++i) {
    buttons[i] = new QPushButton(parent);
    buttons[i]->setObjectName(names[i]);
    buttons[i]->setFixedSize(static_cast<int>(315 / Tx()), static_cast<int>(315 / Ty()));
    buttons[i]->setIcon(QIcon(QPixmap::fromImage(Icons::BufferButton(i))));
    buttons[i]->setFocusPolicy(Qt::NoFocus);
    buttons[i]->hide();
  }
  connect(buttons[0], &QPushButton::clicked, this, [] { Info::CopyTextBuffer(); });
  connect(buttons[1], &QPushButton::clicked, this, [] { Info::ClearTextBuffer(); });
  connect(buttons[2], &QPushButton::clicked, this, [] { Info::ToggleTextBuffer(); });
  Twips::Place(txtBuffer, 120, 360, 3015, 2655);
  Info::SetTextBufferControls({txtBuffer, buttons[0], buttons[1], buttons[2],
                               Item(QStringLiteral("TextBufferMenuItem")), w_->picMap});
}

void MainInteraction::InstallFilters() {
  // Key preview and the wheel: every widget of this window passes through
  // the application filter, which keeps only the main window's own.
  // The same filter sees the chart's mouse, the legend controls and the
  // two boxes of the secondary toolbar.
  qApp->installEventFilter(this);
}
