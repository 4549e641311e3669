/*
 * Lets the user step through the main toolbar's buttons and choose which are shown. Activate
 * numbers the buttons from 1 and copies their flags; ShowPosition then displays one button, and
 * the check box edits its copied flag. The shared flags change only in cmdOkClick, which then runs
 * the apply callback. Since the check box is also set from code, listening_ separates those
 * changes from the user's own.
 */
#include "mainwindow/fmToolbar.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "chart/ChartTables.h"
#include "chart/NightVisionToggle.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/MainLogic.h"
#include "mainwindow/fmMainWindow.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/WindowRegistry.h"

fmToolbar::fmToolbar(QToolBar* toolbar, std::function<void()> apply, QWidget* parent)
    : KivraDialog(parent, 0), toolbar_(toolbar), apply_(std::move(apply)) {
  setObjectName("fmToolbar");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  setModal(true);
  setWindowTitle(QStringLiteral("Customize Toolbar"));
  auto* grid = new QGridLayout(this);
  cmdPrev = new QPushButton(QStringLiteral("<"), this);
  cmdPrev->setObjectName("cmdPrev");
  cmdNext = new QPushButton(QStringLiteral(">"), this);
  cmdNext->setObjectName("cmdNext");
  imgButton = new QLabel(this);
  imgButton->setObjectName("imgButton");
  imgButton->setFixedSize(36, 36);
  imgButton->setAlignment(Qt::AlignCenter);
  imgButton->setFrameShape(QFrame::Box);  // shpAround
  chkDisplay = new QCheckBox(this);
  chkDisplay->setObjectName("chkDisplay");
  txtButtonLegend = new QLineEdit(this);
  txtButtonLegend->setObjectName("txtButtonLegend");
  txtButtonLegend->setReadOnly(true);
  QPalette p = txtButtonLegend->palette();
  p.setColor(QPalette::Base, p.color(QPalette::Button));
  txtButtonLegend->setPalette(p);
  cmdDisplayAll = new QPushButton(this);
  cmdDisplayAll->setObjectName("cmdDisplayAll");
  cmdDisplayNone = new QPushButton(this);
  cmdDisplayNone->setObjectName("cmdDisplayNone");
  cmdDefault = new QPushButton(this);
  cmdDefault->setObjectName("cmdDefault");
  cmdOk = new QPushButton(QStringLiteral("OK"), this);
  cmdOk->setObjectName("cmdOk");
  cmdCancel = new QPushButton(this);
  cmdCancel->setObjectName("cmdCancel");
  grid->addWidget(cmdPrev, 0, 0);
  grid->addWidget(cmdNext, 0, 1);
  grid->addWidget(imgButton, 0, 2);
  grid->addWidget(chkDisplay, 0, 3, 1, 2);
  grid->addWidget(txtButtonLegend, 1, 0, 1, 5);
  grid->addWidget(cmdDisplayAll, 2, 0, 1, 2);
  grid->addWidget(cmdDisplayNone, 2, 2, 1, 2);
  grid->addWidget(cmdDefault, 2, 4);
  grid->addWidget(cmdOk, 3, 3);
  grid->addWidget(cmdCancel, 3, 4);
  connect(cmdPrev, &QPushButton::clicked, this, &fmToolbar::cmdPrevClick);
  connect(cmdNext, &QPushButton::clicked, this, &fmToolbar::cmdNextClick);
  // toggled also fires when setChecked changes the state from code, not only on a user's click;
  // chkDisplayClick relies on listening_ to tell them apart.
  connect(chkDisplay, &QCheckBox::toggled, this, &fmToolbar::chkDisplayClick);
  connect(cmdDisplayAll, &QPushButton::clicked, this, &fmToolbar::cmdDisplayAllClick);
  connect(cmdDisplayNone, &QPushButton::clicked, this, &fmToolbar::cmdDisplayNoneClick);
  connect(cmdDefault, &QPushButton::clicked, this, &fmToolbar::cmdDefaultClick);
  connect(cmdOk, &QPushButton::clicked, this, &fmToolbar::cmdOkClick);
  connect(cmdCancel, &QPushButton::clicked, this, &fmToolbar::cmdCancelClick);
  // Load.
  chkDisplay->setText(Messages::Text(790));
  cmdCancel->setText(Messages::Text(791));
  cmdDefault->setText(Messages::Text(792));
  cmdDisplayAll->setText(Messages::Text(793));
  cmdDisplayNone->setText(Messages::Text(794));
  NoAutoDefault();
}

fmToolbar& fmToolbar::Instance() {
  QPointer<fmToolbar>& p = WindowRegistry::Slot<fmToolbar>();
  // Built on the first call, and again if the earlier dialog was destroyed, since the QPointer is
  // then null. Without an fmMainWindow the toolbar is null and the callback does nothing.
  if (!p) {
    auto* main = qobject_cast<fmMainWindow*>(Dialogs::MainWindowWidget());
    p = new fmToolbar(main ? main->tbMain : nullptr, [main] { if (main) main->ApplyToolbarButtonFlags(); }, main);
  }
  return *p;
}

void fmToolbar::Activate() {
  const bool tips = Param::Int(Param::Display_tooltips_help) != 0;
  QWidget* controls[10] = {chkDisplay, cmdNext, cmdPrev, imgButton, txtButtonLegend,
                           cmdDisplayAll, cmdDisplayNone, cmdDefault, cmdOk, cmdCancel};
  // The texts follow the order of the array: chkDisplay has 1271 and cmdCancel 1280. An empty
  // string removes a tip set earlier.
  for (int i = 0; i < 10; ++i) controls[i]->setToolTip(tips ? Messages::Text(1271 + i) : QString());
  listening_ = false;
  buttonCount_ = 0;
  const QList<QAction*> actions = toolbar_ ? toolbar_->actions() : QList<QAction*>();
  // One slot more than there are actions, because positions start at 1 and slot 0 stays unused.
  // For the actions button, separator, button, position 1 maps to action 0 and position 2 to
  // action 2.
  buttonOfPosition_.assign(static_cast<size_t>(actions.size()) + 1, -1);
  workingFlags_.assign(static_cast<size_t>(actions.size()) + 1, 0);
  for (int b = 0; b < actions.size(); ++b) {
    if (actions[b]->isSeparator()) continue;
    ++buttonCount_;
    buttonOfPosition_[static_cast<size_t>(buttonCount_)] = b;
    // The flags count buttons without separators, from 0, so position 1 uses flag 0. A button
    // beyond the flag table keeps the working value 0, and cmdOkClick does not write it back.
    if (buttonCount_ - 1 < Tables::kToolbarFlagCount)
      workingFlags_[static_cast<size_t>(buttonCount_)] = Tables::ToolbarButtonFlags()[static_cast<size_t>(buttonCount_ - 1)];
  }
  // Starting from 0 lets cmdNextClick move to position 1 and show it. On a toolbar without buttons
  // it returns at once and the position stays 0.
  currentPosition_ = 0;
  cmdNextClick();
}

void fmToolbar::ShowPosition(int p) {
  // Needs a position from 1 to buttonCount_, and the toolbar's actions in the order Activate found
  // them, since only their indexes are stored.
  QAction* action = toolbar_->actions().at(buttonOfPosition_[static_cast<size_t>(p)]);
  QWidget* widget = toolbar_->widgetForAction(action);
  // The cast gives null when the action has no widget on the bar or its widget is not a
  // QToolButton; icon and text are then taken from the action.
  auto* button = qobject_cast<QToolButton*>(widget);
  // The button's own tool tip (empty while tool tips are off).
  txtButtonLegend->setText(widget ? widget->toolTip() : action->toolTip());
  // The picture as the bar shows it by day; at night the label shows its
  // night form as the bar does.
  const QIcon icon = NightVision::DayIcon(button ? static_cast<QObject*>(button) : action);
  if (!icon.isNull()) {
    NightVision::ShowLabelPicture(imgButton, icon.pixmap(toolbar_->iconSize()));
  } else {
    // Without an icon, the button is represented by its text instead of a picture.
    NightVision::ShowLabelPicture(imgButton, QPixmap());
    imgButton->setText(button ? button->text() : action->text());
  }
  // Moving to another button must not count as an edit, so the toggled signal this may cause is
  // ignored.
  listening_ = false;
  chkDisplay->setChecked(workingFlags_[static_cast<size_t>(p)] == 1);
  listening_ = true;
}

void fmToolbar::cmdNextClick() {
  if (currentPosition_ >= buttonCount_) return;
  ++currentPosition_;
  ShowPosition(currentPosition_);
}

void fmToolbar::cmdPrevClick() {
  // Stops at position 1, and also covers position 0 of an empty toolbar.
  if (currentPosition_ < 2) return;
  --currentPosition_;
  ShowPosition(currentPosition_);
}

void fmToolbar::chkDisplayClick() {
  // Position 0 means no button is displayed, so there is no flag to edit.
  if (listening_ && currentPosition_ > 0)
    workingFlags_[static_cast<size_t>(currentPosition_)] = chkDisplay->isChecked() ? 1 : 0;
}

void fmToolbar::cmdDisplayAllClick() {
  // Changes every working flag, not just the displayed one; the box is then set to match with
  // listening_ off.
  for (int p = 1; p <= buttonCount_; ++p) workingFlags_[static_cast<size_t>(p)] = 1;
  listening_ = false;
  chkDisplay->setChecked(true);
  listening_ = true;
}

void fmToolbar::cmdDisplayNoneClick() {
  for (int p = 1; p <= buttonCount_; ++p) workingFlags_[static_cast<size_t>(p)] = 0;
  listening_ = false;
  chkDisplay->setChecked(false);
  listening_ = true;
}

void fmToolbar::cmdDefaultClick() {
  // Only the dialog's copy changes: Cancel keeps the toolbar as it was.
  const auto defaults = MainLogic::DefaultToolbarButtons();
  // The defaults are indexed like the shared flags, from 0, hence p - 1. The second limit keeps
  // the index inside the table when the toolbar has more buttons than flags.
  for (int p = 1; p <= buttonCount_ && p - 1 < Tables::kToolbarFlagCount; ++p)
    workingFlags_[static_cast<size_t>(p)] = defaults[static_cast<size_t>(p - 1)];
  if (currentPosition_ > 0) {
    listening_ = false;
    chkDisplay->setChecked(workingFlags_[static_cast<size_t>(currentPosition_)] == 1);
    listening_ = true;
  }
}

void fmToolbar::cmdOkClick() {
  // The flags must be written before apply_ runs, because the callback set up in Instance shows
  // and hides the buttons by them.
  for (int p = 1; p <= buttonCount_ && p - 1 < Tables::kToolbarFlagCount; ++p)
    Tables::ToolbarButtonFlags()[static_cast<size_t>(p - 1)] = workingFlags_[static_cast<size_t>(p)];
  if (apply_) apply_();
  hide();
}
