/*
 * Lets the user edit two tracking rates and the step of each rate's arrow buttons. Between opening
 * and closing, the text boxes hold the state: Activate fills them from the stored settings, the
 * arrows and Reset only rewrite box text, and cmdApplyClick alone reads them back, stores them and
 * sends commands. The step boxes pass their value to the arrows through textChanged, so filling
 * them also sets the increments. One window is kept in the WindowRegistry and run again on later
 * requests.
 */
#include "telescope/fmThcTracking.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

#include "chart/ChartTables.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Twips.h"
#include "settings/Util.h"
#include "settings/WindowRegistry.h"
#include "telescope/Telescope.h"

namespace {

const QString kUpDownTip = QStringLiteral("Set the high value");

}  // namespace

// The buddy box is only pointed to, not owned, so it has to outlive this widget. The arrows get no
// geometry here; BuildControls sets it once the pair has its final size.
TrackingUpDown::TrackingUpDown(QWidget* parent, QLineEdit* buddy, int32_t minimum, int32_t maximum)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum) {
  up_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  setToolTip(kUpDownTip);
}

void TrackingUpDown::Step(int direction) {
  // The box's integer, when it holds one, is where the step starts.
  const QString text = buddy_->text();
  // Text that is not an integer counts as 0, so a step from it lands on plus or minus the
  // increment.
  int64_t value = Util::IsIntegerText(text) != 0 ? text.toLongLong() : 0;
  // The sum is made in 64 bits, so it cannot wrap before it is clamped. With -99999995 in the box,
  // an increment of 10 and the down arrow, it is -100000005, which becomes -99999999.
  value += static_cast<int64_t>(direction) * increment_;
  // A step stops at the end of the range.
  value = std::clamp<int64_t>(value, minimum_, maximum_);
  buddy_->setText(QString::number(value));
}

fmThcTracking::fmThcTracking(QWidget* parent) : KivraDialog(parent, 0) {
  BuildControls();
  setFixedSize(Twips::ToPixelsX(6285), Twips::ToPixelsY(1710));
  setWindowTitle(Messages::Text(5465));
}

void fmThcTracking::BuildControls() {
  auto label = [this](int message, double l, double t, double w, Qt::Alignment a) {
    auto* lab = new QLabel(Messages::Text(message), this);
    lab->setAlignment(a | Qt::AlignVCenter);
    Twips::Place(lab, l, t, w, 255);
    return lab;
  };
  lblSpeedRA_ = label(5466, 0, 360, 4215, Qt::AlignRight);
  lblSpeedDE_ = label(5467, 0, 780, 4215, Qt::AlignRight);
  lblValue_ = label(5471, 4320, 60, 855, Qt::AlignHCenter);
  lblIncr_ = label(5472, 5400, 60, 855, Qt::AlignHCenter);
  auto box = [this](double l, double t, int maxLength) {
    auto* b = new QLineEdit(this);
    b->setMaxLength(maxLength);
    Twips::Place(b, l, t, 855, 285);
    SelectAllOnFocus(b);
    return b;
  };
  txtSpeedRA_ = box(4320, 300, 9);
  txtSpeedDE_ = box(4320, 780, 9);
  txtSpeedIncrRA_ = box(5400, 300, 7);
  txtSpeedIncrDE_ = box(5400, 780, 7);
  // The low end, -99999999, has nine characters, which is exactly what this box accepts; a longer
  // bound would be cut by setMaxLength.
  updSpeedIncrRA_ = new TrackingUpDown(this, txtSpeedRA_, -99999999, 99999999);
  Twips::Place(updSpeedIncrRA_, 5160, 240, 240, 405);
  updSpeedIncrDE_ = new TrackingUpDown(this, txtSpeedDE_, -9999999, 9999999);
  Twips::Place(updSpeedIncrDE_, 5160, 720, 240, 405);
  // This has to follow Twips::Place, as it splits the pixel height just set. The lower button
  // takes the remainder, so an odd height leaves no gap: 27 pixels give 13 and 14.
  for (TrackingUpDown* u : {updSpeedIncrRA_, updSpeedIncrDE_}) {
    const int w = u->width(), h = u->height() / 2;
    u->UpButton()->setGeometry(0, 0, w, h);
    // The down arrow has no accessor and is found as the last QToolButton child, which relies on
    // the constructor creating it after the up arrow.
    u->findChildren<QToolButton*>().last()->setGeometry(0, h, w, u->height() - h);
  }
  auto button = [this](int message, double l) {
    auto* b = new QPushButton(Messages::Text(message), this);
    Twips::Place(b, l, 1320, 1095, 375);
    return b;
  };
  cmdReset_ = button(5469, 120);
  cmdApply_ = button(5468, 3960);
  cmdCancel_ = button(5470, 5160);
  connect(cmdReset_, &QPushButton::clicked, this, &fmThcTracking::cmdResetClick);
  connect(cmdApply_, &QPushButton::clicked, this, &fmThcTracking::cmdApplyClick);
  connect(cmdCancel_, &QPushButton::clicked, this, &fmThcTracking::cmdCancelClick);
  connect(txtSpeedIncrRA_, &QLineEdit::textChanged, this,
          [this] { IncrementChanged(txtSpeedIncrRA_, updSpeedIncrRA_); });
  connect(txtSpeedIncrDE_, &QLineEdit::textChanged, this,
          [this] { IncrementChanged(txtSpeedIncrDE_, updSpeedIncrDE_); });
  NoAutoDefault();
}

// Runs on each edit of a step box, so also halfway through typing. Text that is not an integer
// leaves the last good increment in force.
void fmThcTracking::IncrementChanged(QLineEdit* box, TrackingUpDown* upDown) {
  const QString text = box->text();
  if (Util::IsIntegerText(text) == 0) return;
  const int32_t value = text.toInt();
  if (value > 0) {
    upDown->SetIncrement(value);
  } else {
    System::ShowMessage(5501, -1);
    // Clearing emits textChanged again, so this method is entered a second time from here, with
    // empty text.
    box->clear();
  }
}

void fmThcTracking::Activate() {
  txtSpeedRA_->setText(QString::number(Param::Lng(Param::Thc_tracking_ra)));
  txtSpeedDE_->setText(QString::number(Param::Lng(Param::Thc_tracking_de)));
  txtSpeedIncrRA_->setText(QString::number(Param::Lng(Param::Thc_tracking_incr_ra)));
  txtSpeedIncrDE_->setText(QString::number(Param::Lng(Param::Thc_tracking_incr_de)));
  if (Param::Int(Param::Display_tooltips_help) == 1) {
    const struct {
      QWidget* control;
      int message;
    } tips[] = {{txtSpeedRA_, 1741},     {txtSpeedDE_, 1742},     {txtSpeedIncrRA_, 1743},
                {txtSpeedIncrDE_, 1744}, {updSpeedIncrRA_, 1745}, {updSpeedIncrDE_, 1746},
                {cmdReset_, 1747},       {cmdApply_, 1748},       {cmdCancel_, 1749}};
    for (const auto& t : tips) t.control->setToolTip(Messages::Text(t.message));
  } else {
    for (QWidget* w : {static_cast<QWidget*>(txtSpeedRA_), static_cast<QWidget*>(txtSpeedDE_),
                       static_cast<QWidget*>(txtSpeedIncrRA_), static_cast<QWidget*>(txtSpeedIncrDE_),
                       static_cast<QWidget*>(cmdReset_), static_cast<QWidget*>(cmdApply_),
                       static_cast<QWidget*>(cmdCancel_)})
      w->setToolTip(QString());
  }
}

void fmThcTracking::cmdApplyClick() {
  const struct {
    QLineEdit* box;
    Param::LongSetting setting;
    int16_t command;
    int message;
  } shifts[] = {{txtSpeedRA_, Param::Thc_tracking_ra, 701, 5534}, {txtSpeedDE_, Param::Thc_tracking_de, 702, 5535}};
  // The rate is not among the arguments of ExecuteCommand, so it is stored before the call. A box
  // without an integer is skipped: its setting stays and no command goes out for that axis.
  for (const auto& s : shifts) {
    if (Util::IsIntegerText(s.box->text()) == 0) continue;
    Param::Lng(s.setting) = s.box->text().toInt();
    Telescope::ExecuteCommand(s.command, -1, 0);
    Telescope::LogActionMessage(Messages::Text(s.message) + QString::number(Param::Lng(s.setting)));
  }
  if (Util::IsIntegerText(txtSpeedIncrRA_->text()) != 0)
    Param::Lng(Param::Thc_tracking_incr_ra) = txtSpeedIncrRA_->text().toInt();
  if (Util::IsIntegerText(txtSpeedIncrDE_->text()) != 0)
    Param::Lng(Param::Thc_tracking_incr_de) = txtSpeedIncrDE_->text().toInt();
  hide();
  done(QDialog::Accepted);
}

// Changes the two rate boxes only; nothing is stored or sent until Apply, and the steps stay as
// they are.
void fmThcTracking::cmdResetClick() {
  txtSpeedRA_->setText(QStringLiteral("0"));
  txtSpeedDE_->setText(QStringLiteral("0"));
}

void fmThcTracking::cmdCancelClick() {
  hide();
  done(QDialog::Rejected);
}

namespace Telescope {

// The QPointer turns null by itself if the window is destroyed, for instance together with its
// parent, and the next call then builds a new one.
void ShowSiderealSpeedShift() {
  QPointer<fmThcTracking>& window = WindowRegistry::Slot<fmThcTracking>();
  if (!window) window = new fmThcTracking(QApplication::activeWindow());
  window->exec();
}

}  // namespace Telescope
