/*
 * Edits the speeds and the two management options of an ASCOM mount, and shows the rates and
 * information the mount reports. Activate fills the controls from the settings, and CloseClick
 * writes them back and checks the speeds against the rate ranges read so far. UpdateRates and
 * UpdateInfo query the device through OffTheEventLoop and take the reply in a second function.
 * They share one busy flag, so one query runs at a time, and closings_ marks replies that outlived
 * the showing they were asked in.
 */
#include "telescope/fmAscomOptions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <optional>
#include <QVBoxLayout>

#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/Util.h"
#include "settings/WindowRegistry.h"
#include "telescope/Ascom.h"
#include "telescope/OffTheEventLoop.h"
#include "telescope/Telescope.h"

namespace Telescope {
namespace {

using Messages::Text;

// What an update of an axis' rates read: nothing when the mount did not
// answer or refused.
struct RateReply {
  bool answered = false;
  // Meaningful only when `answered` is set, because a failure on the second request leaves it
  // true.
  bool canMove = false;
  QJsonValue list;
};

// Works on its own copy of the device and touches no widget, as it runs apart from the dialog.
// Errors end here and show only as `answered` staying false.
RateReply ReadRates(Ascom::Device device, int axis) {
  RateReply r;
  try {
    const platform::ascom::FormFields query{{QStringLiteral("Axis"), QString::number(axis)}};
    r.canMove = device.GetBool(QStringLiteral("canmoveaxis"), query);
    if (r.canMove) r.list = device.Get(QStringLiteral("axisrates"), query);
    // Set last, so a failure of either request counts as no answer.
    r.answered = true;
  } catch (const platform::ascom::AlpacaError&) {
  }
  return r;
}

// What an update of the information read, each value as far as it came.
struct InfoReply {
  // The two are filled in order: if the second request fails, the first value is still shown, but
  // if the first fails, neither is read.
  std::optional<QJsonValue> system, mode;
};

InfoReply ReadInfo(Ascom::Device device) {
  InfoReply r;
  try {
    r.system = device.Get(QStringLiteral("equatorialsystem"));
    r.mode = device.Get(QStringLiteral("alignmentmode"));
  } catch (const platform::ascom::AlpacaError&) {
  }
  return r;
}

}  // namespace

fmAscomOptions::fmAscomOptions(QWidget* parent) : KivraDialog(parent, 0) {
  setObjectName(QStringLiteral("fmAscomOptions"));
  setWindowTitle(Text(5747));
  auto* root = new QVBoxLayout(this);
  // Builds one axis' group. The prefix goes into every object name, so "Ra" turns "lst%1Rates"
  // into "lstRaRates" and the two groups stay distinct.
  auto makeAxis = [&](AxisControls& a, const char* prefix, int title) {
    auto* fra = new QGroupBox(Text(title));
    fra->setObjectName(QStringLiteral("fra%1Rates").arg(QLatin1String(prefix)));
    // Bold title only: the controls inside keep the dialog's font.
    fra->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    auto* g = new QGridLayout(fra);
    auto name = [&](QWidget* w, const char* n) {
      w->setObjectName(QString::fromLatin1(n).arg(QLatin1String(prefix)));
      w->setFont(font());
    };
    auto* lblRates = new QLabel(Text(5753));
    name(lblRates, "lbl%1Rates");
    a.lstRates = new QListWidget;
    name(a.lstRates, "lst%1Rates");
    a.cmdUpdateRates = new QPushButton(Text(5819));
    name(a.cmdUpdateRates, "cmdUpdate%1Rates");
    a.txtRateMin = new QLineEdit;
    name(a.txtRateMin, "txt%1RateMin");
    a.txtRateMax = new QLineEdit;
    name(a.txtRateMax, "txt%1RateMax");
    a.txtRateMin->setReadOnly(true);
    a.txtRateMax->setReadOnly(true);
    auto* lblMin = new QLabel(Text(5754));
    auto* lblMax = new QLabel(Text(5755));
    name(lblMin, "lbl%1MinRate");
    name(lblMax, "lbl%1MaxRate");
    g->addWidget(lblRates, 0, 0);
    g->addWidget(a.lstRates, 1, 0, 4, 1);
    g->addWidget(a.cmdUpdateRates, 0, 1);
    g->addWidget(lblMin, 1, 1);
    g->addWidget(a.txtRateMin, 2, 1);
    g->addWidget(lblMax, 3, 1);
    g->addWidget(a.txtRateMax, 4, 1);
    // Pointers to the members of AxisControls, so that the loop below can create each line edit
    // directly in its field. The three arrays must keep the same order.
    QLineEdit** boxes[4] = {&a.txtSpeedCenteringMin, &a.txtSpeedCentering, &a.txtSpeedPointing, &a.txtSpeedMoving};
    const char* names[4] = {"CenteringMin", "Centering", "Pointing", "Moving"};
    const int captions[4] = {5764, 5756, 5757, 5758};
    for (int i = 0; i < 4; ++i) {
      auto* lbl = new QLabel(Text(captions[i]));
      lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      lbl->setObjectName(QStringLiteral("lblSpeed%1%2").arg(QLatin1String(prefix), QLatin1String(names[i])));
      lbl->setFont(font());
      *boxes[i] = new QLineEdit;
      (*boxes[i])->setObjectName(QStringLiteral("txtSpeed%1%2").arg(QLatin1String(prefix), QLatin1String(names[i])));
      (*boxes[i])->setFont(font());
      // A rate is shown with up to 15 significant digits.
      (*boxes[i])->setMinimumWidth((*boxes[i])->fontMetrics().horizontalAdvance(QStringLiteral("0.000000000000000")) + 12);
      SelectAllOnFocus(*boxes[i]);
      g->addWidget(lbl, i, 2);
      g->addWidget(*boxes[i], i, 3);
    }
    root->addWidget(fra);
  };
  makeAxis(ra, "Ra", 5751);
  makeAxis(de, "De", 5752);
  auto* fraInfos = new QGroupBox(QStringLiteral("Telescope Information"));
  fraInfos->setObjectName(QStringLiteral("fraInfos"));
  auto* li = new QVBoxLayout(fraInfos);
  cmdUpdateInfo = new QPushButton(Text(5819));
  cmdUpdateInfo->setObjectName(QStringLiteral("cmdUpdateInfo"));
  lblEquatorialCoordinateSystem = new QLabel;
  lblEquatorialCoordinateSystem->setObjectName(QStringLiteral("lblEquatorialCoordinateSystem"));
  lblAlignementMode = new QLabel;
  lblAlignementMode->setObjectName(QStringLiteral("lblAlignementMode"));
  li->addWidget(cmdUpdateInfo, 0, Qt::AlignLeft);
  li->addWidget(lblEquatorialCoordinateSystem);
  li->addWidget(lblAlignementMode);
  root->addWidget(fraInfos);
  chkManageParkUnpark = new QCheckBox(Text(5789));
  chkManageParkUnpark->setObjectName(QStringLiteral("chkManageParkUnpark"));
  chkManageSideralTracking = new QCheckBox(Text(5790));
  chkManageSideralTracking->setObjectName(QStringLiteral("chkManageSideralTracking"));
  root->addWidget(chkManageParkUnpark);
  root->addWidget(chkManageSideralTracking);
  cmdClose = new QPushButton(Text(5748));
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdClose);
  root->addLayout(buttons);
  NoAutoDefault();
  connect(ra.cmdUpdateRates, &QPushButton::clicked, this, [this] { UpdateRates(0); });
  connect(de.cmdUpdateRates, &QPushButton::clicked, this, [this] { UpdateRates(1); });
  // Picking a row only shows figures already in the table; it sends nothing to the mount.
  connect(ra.lstRates, &QListWidget::currentRowChanged, this, [this] { ShowRate(0); });
  connect(de.lstRates, &QListWidget::currentRowChanged, this, [this] { ShowRate(1); });
  connect(cmdUpdateInfo, &QPushButton::clicked, this, [this] { UpdateInfo(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { CloseClick(); });
}

void fmAscomOptions::Activate() {
  const bool tips = Param::Int(Param::Display_tooltips_help) == 1;
  const std::pair<QWidget*, int> tipList[] = {
      {ra.txtSpeedCenteringMin, 1809}, {ra.txtSpeedCentering, 1810}, {ra.txtSpeedPointing, 1811},
      {ra.txtSpeedMoving, 1812},       {de.txtSpeedCenteringMin, 1817}, {de.txtSpeedCentering, 1818},
      {de.txtSpeedPointing, 1819},     {de.txtSpeedMoving, 1820},       {chkManageParkUnpark, 1822},
      {chkManageSideralTracking, 1823}, {ra.lstRates, 1805},            {ra.cmdUpdateRates, 1806},
      {ra.txtRateMin, 1807},           {ra.txtRateMax, 1808},           {de.lstRates, 1813},
      {de.cmdUpdateRates, 1814},       {de.txtRateMin, 1815},           {de.txtRateMax, 1816},
      {cmdUpdateInfo, 1821},           {cmdClose, 1824}};
  // With tooltips switched off the text is cleared, which also removes tips set by an earlier
  // activation.
  for (const auto& [w, id] : tipList) w->setToolTip(tips ? Text(id) : QString());
  lblEquatorialCoordinateSystem->clear();
  lblAlignementMode->clear();
  // While a count is 0, ShowRate ignores the axis' rows and CloseClick skips its range check; a
  // successful UpdateRates ends that.
  rates[0].count = 0;
  rates[1].count = 0;
  const QLocale locale;
  auto fill = [&](QLineEdit* box, Param::DoubleSetting s) {
    const double v = Param::Dbl(s);
    // A negative setting means no rate and shows as an empty box, the counterpart of CloseClick
    // storing -1 for text that is not a number.
    box->setText(v >= 0 ? locale.toString(v, 'g', 15) : QString());
  };
  fill(ra.txtSpeedCenteringMin, Param::Ascom_rate_ra_c_m);
  fill(ra.txtSpeedCentering, Param::Ascom_rate_ra_c);
  fill(ra.txtSpeedPointing, Param::Ascom_rate_ra_p);
  fill(ra.txtSpeedMoving, Param::Ascom_rate_ra_m);
  fill(de.txtSpeedCenteringMin, Param::Ascom_rate_de_c_m);
  fill(de.txtSpeedCentering, Param::Ascom_rate_de_c);
  fill(de.txtSpeedPointing, Param::Ascom_rate_de_p);
  fill(de.txtSpeedMoving, Param::Ascom_rate_de_m);
  chkManageParkUnpark->setChecked(Param::Int(Param::Ascom_manage_parking) == 1);
  chkManageSideralTracking->setChecked(Param::Int(Param::Ascom_manage_sideral_tracking) == 1);
}

// Disables all three update buttons together, since the rates and the information share the flag.
// The Close button stays usable during a query.
void fmAscomOptions::SetUpdating(bool on) {
  updating_ = on;
  for (QPushButton* b : {ra.cmdUpdateRates, de.cmdUpdateRates, cmdUpdateInfo}) b->setEnabled(!on);
  if (on) {
    setCursor(Qt::BusyCursor);
  } else {
    unsetCursor();
  }
}

void fmAscomOptions::hideEvent(QHideEvent* event) {
  // A reply carries the count from its start. If a query starts at 3 and the dialog is hidden, the
  // count becomes 4 and the late reply is dropped. That reply will no longer end the busy state,
  // so it is ended here.
  ++closings_;
  SetUpdating(false);
  KivraDialog::hideEvent(event);
}

void fmAscomOptions::UpdateRates(int axis) {
  if (updating_) return;
  AxisControls& a = axis == 0 ? ra : de;
  {
    // Keeps clear() from calling ShowRate through currentRowChanged while the old count still
    // stands.
    const QSignalBlocker block(a.lstRates);
    a.lstRates->clear();
  }
  // Emptied before the query, so a failed or refused one does not leave the previous ranges in
  // force.
  rates[axis].count = 0;
  if (!Ascom::State().AscomOptionsTelescope) {
    System::ShowMessage(5750, 0);
    return;
  }
  SetUpdating(true);
  // Copied before the query starts, so the worker does not depend on the shared state while it
  // waits.
  const Ascom::Device device = *Ascom::State().AscomOptionsTelescope;
  OffTheEventLoop<RateReply>(
      this, [device, axis] { return ReadRates(device, axis); },
      [this, axis, closing = closings_](const RateReply& reply) {
        // Must come before SetUpdating(false): after a reopening, a newer query may be running,
        // and a late reply would otherwise end its busy state.
        if (closing != closings_) return;
        SetUpdating(false);
        AxisControls& a = axis == 0 ? ra : de;
        AxisRateTable& table = rates[axis];
        try {
          // Failures are thrown so that no answer, a reply that is not a list and too many rates
          // all end in the same handler, with count 0 and one message.
          if (!reply.answered) throw platform::ascom::AlpacaError("no answer");
          // An axis that cannot be moved is a valid answer, not a failure: it gets its own message
          // and the count stays 0.
          if (!reply.canMove) {
            System::ShowMessage(axis == 0 ? 5786 : 5787, -1);
            return;
          }
          if (!reply.list.isArray()) throw platform::ascom::AlpacaError("no list");
          int i = 0;
          for (const QJsonValue& rate : reply.list.toArray()) {
            const QSignalBlocker block(a.lstRates);
            a.lstRates->addItem(QStringLiteral("Rate ") + QString::number(i + 1));
            // Checked before writing to the table. A list longer than the table is refused as a
            // whole, not cut short.
            if (i >= static_cast<int>(table.minimum.size())) throw platform::ascom::AlpacaError("too many rates");
            // A missing or non-numeric field reads as 0.
            table.minimum[i] = rate.toObject().value(QStringLiteral("Minimum")).toDouble();
            table.maximum[i] = rate.toObject().value(QStringLiteral("Maximum")).toDouble();
            ++i;
          }
          if (i > 0) {
            // Set once all rows are stored and before the row is selected, because ShowRate
            // ignores rows at or beyond the count.
            table.count = static_cast<int16_t>(i);
            a.lstRates->setCurrentRow(0);
            // setCurrentRow signals only when the row changes, so the direct call makes sure the
            // boxes are filled.
            ShowRate(axis);
          } else {
            System::ShowMessage(axis == 0 ? 5749 : 5759, 0);
          }
        } catch (const platform::ascom::AlpacaError&) {
          table.count = 0;
          System::ShowMessage(5750, 0);
        }
      });
}

void fmAscomOptions::ShowRate(int axis) {
  AxisControls& a = axis == 0 ? ra : de;
  const int row = a.lstRates->currentRow();
  // The row is -1 when nothing is selected; the boxes then keep their text.
  if (row < 0 || row >= rates[axis].count) return;
  const QLocale locale;
  a.txtRateMin->setText(locale.toString(rates[axis].minimum[row], 'g', 15));
  a.txtRateMax->setText(locale.toString(rates[axis].maximum[row], 'g', 15));
}

void fmAscomOptions::UpdateInfo() {
  if (updating_) return;
  if (!Ascom::State().AscomOptionsTelescope) {
    System::ShowMessage(5788, -1);
    return;
  }
  SetUpdating(true);
  const Ascom::Device device = *Ascom::State().AscomOptionsTelescope;
  OffTheEventLoop<InfoReply>(
      this, [device] { return ReadInfo(device); },
      [this, closing = closings_](const InfoReply& reply) {
        if (closing != closings_) return;
        SetUpdating(false);
        // Each value is shown on its own, so an answer for the system appears even when the mode
        // is missing.
        if (reply.system) {
          // A value that is not an integer becomes -1, which is not in the table, so the label
          // shows its caption alone. The same holds for the mode.
          const int system = reply.system->toInt(-1);
          static const QMap<int, int> kSystems{{0, 5780}, {1, 5777}, {2, 5778}, {3, 5779}, {4, 5781}};
          lblEquatorialCoordinateSystem->setText(Text(5776) +
                                                 (kSystems.contains(system) ? Text(kSystems[system]) : QString()));
        }
        if (reply.mode) {
          const int mode = reply.mode->toInt(-1);
          // Message numbers do not follow the mode's order: 1 maps to 5785 and 2 to 5784.
          static const QMap<int, int> kModes{{0, 5783}, {1, 5785}, {2, 5784}};
          lblAlignementMode->setText(Text(5782) + (kModes.contains(mode) ? Text(kModes[mode]) : QString()));
        }
        // One message covers a partial as well as a complete failure.
        if (!reply.system || !reply.mode) System::ShowMessage(5788, -1);
      });
}

// Stores every box first, then reports bad entries, then checks the stored speeds against the
// ranges. The messages only inform; the dialog closes whatever was entered.
void fmAscomOptions::CloseClick() {
  bool negative = false, missing = false;
  auto store = [&](QLineEdit* box, Param::DoubleSetting s) {
    // Both kinds of unusable entry are stored as -1 and differ only in the message: "abc" counts
    // as missing, "-2" as negative. Zero is kept as a valid rate.
    if (!Util::IsDoubleText(box->text())) {
      Param::Dbl(s) = -1;
      missing = true;
      return;
    }
    const double v = Util::TextToDouble(box->text());
    if (v < 0) {
      Param::Dbl(s) = -1;
      negative = true;
    } else {
      Param::Dbl(s) = v;
    }
  };
  store(ra.txtSpeedCenteringMin, Param::Ascom_rate_ra_c_m);
  store(ra.txtSpeedCentering, Param::Ascom_rate_ra_c);
  store(ra.txtSpeedPointing, Param::Ascom_rate_ra_p);
  store(ra.txtSpeedMoving, Param::Ascom_rate_ra_m);
  store(de.txtSpeedCenteringMin, Param::Ascom_rate_de_c_m);
  store(de.txtSpeedCentering, Param::Ascom_rate_de_c);
  store(de.txtSpeedPointing, Param::Ascom_rate_de_p);
  store(de.txtSpeedMoving, Param::Ascom_rate_de_m);
  Param::Int(Param::Ascom_manage_parking) = chkManageParkUnpark->isChecked() ? 1 : 0;
  const bool tracking = chkManageSideralTracking->isChecked();
  Param::Int(Param::Ascom_manage_sideral_tracking) = tracking ? 1 : 0;
  // The running state is updated along with the setting, but in another form: -1 stands for on
  // here, 1 in the setting.
  TelescopeState().TrackingControllable = tracking ? -1 : 0;
  if (negative && missing) {
    System::ShowMessage(5760, 0);
  } else if (negative) {
    System::ShowMessage(5761, 0);
  } else if (missing) {
    System::ShowMessage(5762, 0);
  }
  // The first index must match that of `rates`: 0 for Ra, 1 for De.
  const Param::DoubleSetting settings[2][4] = {
      {Param::Ascom_rate_ra_c_m, Param::Ascom_rate_ra_c, Param::Ascom_rate_ra_p, Param::Ascom_rate_ra_m},
      {Param::Ascom_rate_de_c_m, Param::Ascom_rate_de_c, Param::Ascom_rate_de_p, Param::Ascom_rate_de_m}};
  bool outside = false;
  for (int axis = 0; axis < 2; ++axis) {
    const AxisRateTable& t = rates[axis];
    // An axis whose rates have not been read has nothing to compare with.
    if (t.count <= 0) continue;
    for (Param::DoubleSetting s : settings[axis]) {
      const double v = Param::Dbl(s);
      // -1 marks an unset speed, already reported above.
      if (v < 0) continue;
      bool inside = false;
      // One matching range is enough, ends included. With ranges 0..0.5 and 1..2, a speed of 1.5
      // passes while 0.7 lies in the gap and sets `outside`.
      for (int i = 0; i < t.count; ++i) inside = inside || (t.minimum[i] <= v && v <= t.maximum[i]);
      outside = outside || !inside;
    }
  }
  if (outside) System::ShowMessage(5763, 0);
  // Hiding runs hideEvent, so a reply still on its way is dropped.
  hide();
  accept();
}

void ShowAscomOptions(QWidget* owner) {
  QPointer<fmAscomOptions>& dialog = WindowRegistry::Slot<fmAscomOptions>();
  // The dialog is kept in the registry's slot and reused. The QPointer turns null if the dialog is
  // destroyed, for example with its owner, and a new one is then made.
  if (!dialog) dialog = new fmAscomOptions(owner);
  dialog->exec();
}

}  // namespace Telescope
