// The ASCOM options against the Alpaca simulator: rate lists, the stored
// rates with their warnings, and the mount information.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "support/AlpacaSimulator.h"
#include "support/TelescopeTestSupport.h"
#include "telescope/Ascom.h"
#include "telescope/fmAscomOptions.h"

namespace telescope_test {
namespace {

using Telescope::fmAscomOptions;

class AscomOptionsTest : public TelescopeTest {
 protected:
  void SetUp() override {
    TelescopeTest::SetUp();
    ASSERT_TRUE(sim.Ready());
    Ascom::Reset();
    platform::ascom::CallTimeouts() = kUnreachedTimeouts;
    Ascom::State().AscomOptionsTelescope = std::make_unique<Ascom::Device>(
        *platform::ascom::ParseDeviceId(sim.TelescopeId()), QStringLiteral("telescope"));
    dlg = std::make_unique<fmAscomOptions>();
    dlg->ActivateNow();
  }
  void TearDown() override {
    dlg.reset();
    Ascom::Reset();
    platform::ascom::CallTimeouts() = {};
    TelescopeTest::TearDown();
  }
  // An update given, and its reply shown.
  void UpdateRates(int axis) {
    dlg->UpdateRates(axis);
    Until([this] { return !dlg->UpdateUnderWay(); });
  }
  void UpdateInfo() {
    dlg->UpdateInfo();
    Until([this] { return !dlg->UpdateUnderWay(); });
  }
  void SetRates(int axis, QList<QPair<double, double>> list) {
    sim.With([&](AlpacaState& s) { s.scope.axisRates[axis] = list; });
  }
  void FillAll(const QString& text) {
    for (auto* a : {&dlg->ra, &dlg->de}) {
      for (QLineEdit* b : {a->txtSpeedCenteringMin, a->txtSpeedCentering, a->txtSpeedPointing, a->txtSpeedMoving}) {
        b->setText(text);
      }
    }
  }
  AlpacaSimulator sim;
  std::unique_ptr<fmAscomOptions> dlg;
};

TEST_F(AscomOptionsTest, CloseStoresTheRatesAndWarnsOnce) {
  struct Case {
    const char* moving;  // txtSpeedRaMoving; every other box holds 1
    const char* other;
    double stored;
    int message;
  } cases[] = {
      {"", "1", -1, 5762}, {"-0.5", "1", -1, 5761}, {"-0.5", "", -1, 5760}, {"0.25", "1", 0.25, 0}, {"0", "1", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moving);
    sink.boxes.clear();
    dlg->ActivateNow();
    FillAll(QString::fromLatin1(c.other));
    dlg->ra.txtSpeedMoving->setText(QString::fromLatin1(c.moving));
    dlg->CloseClick();
    EXPECT_DOUBLE_EQ(Param::Dbl(Param::Ascom_rate_ra_m), c.stored);
    EXPECT_EQ(sink.Texts(), c.message ? QStringList{Messages::Text(static_cast<int16_t>(c.message))} : QStringList{});
  }
  // Esc stores as Close does.
  dlg->ActivateNow();
  dlg->de.txtSpeedPointing->setText(QStringLiteral("0.75"));
  dlg->chkManageSideralTracking->setChecked(false);
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_DOUBLE_EQ(Param::Dbl(Param::Ascom_rate_de_p), 0.75);
  EXPECT_EQ(Param::Int(Param::Ascom_manage_sideral_tracking), 0);
  EXPECT_EQ(Telescope::TelescopeState().TrackingControllable, 0);
}

TEST_F(AscomOptionsTest, RatesAreCheckedOnlyAgainstListsUpdatedNow) {
  SetRates(0, {{0, 2}});
  SetRates(1, {{0, 0.5}, {1, 3}});
  FillAll(QStringLiteral("0.5"));
  dlg->ra.txtSpeedMoving->setText(QStringLiteral("3"));
  dlg->de.txtSpeedMoving->setText(QStringLiteral("3"));  // equal to a Maximum: passes
  dlg->CloseClick();
  EXPECT_TRUE(sink.boxes.empty()) << "rates not updated in this showing are not checked";
  dlg->ActivateNow();
  UpdateRates(0);
  UpdateRates(1);
  EXPECT_EQ(dlg->de.lstRates->count(), 2);
  EXPECT_EQ(dlg->ra.txtRateMax->text(), QLocale().toString(2.0));
  dlg->de.lstRates->setCurrentRow(1);
  EXPECT_EQ(dlg->de.txtRateMin->text(), QLocale().toString(1.0));
  dlg->CloseClick();
  EXPECT_EQ(sink.Texts(), QStringList{Messages::Text(5763)});
}

TEST_F(AscomOptionsTest, RateListFailures) {
  struct Case {
    const char* name;
    int axis;
    int count;
    bool canMove;
    int message;
    int16_t icon;  // -1 error
    int listed;
  } cases[] = {
      {"no RA rates", 0, 0, true, 5749, 0, 0},
      {"no DE movement", 1, 2, false, 5787, -1, 0},
      {"66 rates", 0, 66, true, 5750, 0, 66},
      {"65 rates", 0, 65, true, 0, 0, 65},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QList<QPair<double, double>> list;
    for (int i = 0; i < c.count; ++i) list.append({i * 0.1, i * 0.1 + 0.05});
    SetRates(c.axis, list);
    sim.With([&](AlpacaState& s) { s.scope.canMoveAxis[c.axis] = c.canMove; });
    sink.boxes.clear();
    UpdateRates(c.axis);
    auto& a = c.axis == 0 ? dlg->ra : dlg->de;
    EXPECT_EQ(a.lstRates->count(), c.listed);
    if (c.listed) {
      EXPECT_EQ(a.lstRates->item(c.listed - 1)->text(), QStringLiteral("Rate %1").arg(c.listed));
    }
    EXPECT_EQ(dlg->rates[c.axis].count, c.message ? 0 : c.count);
    if (c.message) {
      ASSERT_EQ(sink.boxes.size(), 1u);
      EXPECT_EQ(sink.boxes[0].text, Messages::Text(static_cast<int16_t>(c.message)));
      EXPECT_EQ(sink.boxes[0].icon, c.icon == -1 ? System::Icon::Error : System::Icon::Warning);
    } else {
      EXPECT_TRUE(sink.boxes.empty());
    }
  }
  // Without a driver object every update fails.
  Ascom::State().AscomOptionsTelescope.reset();
  sink.boxes.clear();
  UpdateRates(0);
  UpdateInfo();
  EXPECT_EQ(sink.Texts(), (QStringList{Messages::Text(5750), Messages::Text(5788)}));
}

TEST_F(AscomOptionsTest, MountInformation) {
  struct Case {
    int system, mode;
    int systemText, modeText;  // 0: the heading alone
  } cases[] = {{2, 2, 5778, 5784}, {0, 0, 5780, 5783}, {4, 1, 5781, 5785}, {7, 9, 0, 0}};
  for (const auto& c : cases) {
    sim.With([&](AlpacaState& s) {
      s.scope.equatorialSystem = c.system;
      s.scope.alignmentMode = c.mode;
    });
    UpdateInfo();
    EXPECT_EQ(dlg->lblEquatorialCoordinateSystem->text(),
              Messages::Text(5776) + (c.systemText ? Messages::Text(static_cast<int16_t>(c.systemText)) : QString()));
    EXPECT_EQ(dlg->lblAlignementMode->text(),
              Messages::Text(5782) + (c.modeText ? Messages::Text(static_cast<int16_t>(c.modeText)) : QString()));
  }
}

// A slow or a frozen mount holds neither update: each returns before the
// mount has answered, its buttons disabled, the event loop goes on
// meanwhile, and the reply (or the failure at the time-out) is shown once it
// has come, the buttons usable again.
TEST_F(AscomOptionsTest, UpdatesReturnAtOnceAndShowTheReplyWhenItComes) {
  SetRates(0, {{0, 0.5}, {0.5, 2}});
  const struct {
    const char* name;
    bool frozen, info;
    QList<int> boxes;
  } cases[] = {
      {"rates, slow mount", false, false, {}},
      {"rates, frozen mount", true, false, {5750}},
      {"information, slow mount", false, true, {}},
      {"information, frozen mount", true, true, {5788}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dlg->ActivateNow();
    sink.boxes.clear();
    sim.With([&](AlpacaState& s) { s.frozen = c.frozen; });
    // A slow mount answers once the test has seen the loop go on, however
    // late that is; a frozen one never does, and its time-out is told.
    const QStringList slow{QStringLiteral("telescope/axisrates"), QStringLiteral("telescope/alignmentmode")};
    // The frozen mount holds every request, each one's time-out the row's
    // point; the slow one's are let go of by the test, under time-outs no
    // loaded machine comes near.
    if (c.frozen) {
      platform::ascom::CallTimeouts() = {1500, 1500};
    } else {
      platform::ascom::CallTimeouts() = kUnreachedTimeouts;
      for (const QString& member : slow) sim.Hold(member);
    }
    if (c.info) {
      dlg->UpdateInfo();
    } else {
      dlg->UpdateRates(0);
    }
    EXPECT_TRUE(dlg->UpdateUnderWay());
    for (QPushButton* b : {dlg->ra.cmdUpdateRates, dlg->de.cmdUpdateRates, dlg->cmdUpdateInfo}) {
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
    EXPECT_EQ(dlg->ra.lstRates->count(), 0);
    EXPECT_TRUE(dlg->lblAlignementMode->text().isEmpty());
    EXPECT_TRUE(sink.boxes.empty());
    // An event posted now is handled while the mount has not answered.
    bool handled = false, handledWhileWaiting = false;
    QMetaObject::invokeMethod(
        dlg.get(),
        [&] {
          handled = true;
          handledWhileWaiting = dlg->UpdateUnderWay();
        },
        Qt::QueuedConnection);
    Until([&] { return handled; });
    for (const QString& member : slow) sim.LetGo(member);
    Until([&] { return !dlg->UpdateUnderWay(); });
    EXPECT_TRUE(handledWhileWaiting);
    for (QPushButton* b : {dlg->ra.cmdUpdateRates, dlg->de.cmdUpdateRates, dlg->cmdUpdateInfo}) {
      EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
    QStringList expected;
    for (int id : c.boxes) expected << Messages::Text(static_cast<int16_t>(id));
    EXPECT_EQ(sink.Texts(), expected);
    if (!c.frozen && c.info) {
      EXPECT_EQ(dlg->lblAlignementMode->text(), Messages::Text(5782) + Messages::Text(5784));
    }
    if (!c.frozen && !c.info) {
      EXPECT_EQ(dlg->ra.lstRates->count(), 2);
      EXPECT_EQ(dlg->ra.txtRateMax->text(), QLocale().toString(0.5));
    }
    if (c.frozen) {
      EXPECT_EQ(dlg->rates[0].count, 0);
    }
    sim.With([](AlpacaState& s) { s.frozen = false; });
    // The next row's window activation answered under time-outs no loaded
    // machine comes near.
    platform::ascom::CallTimeouts() = kUnreachedTimeouts;
  }
}

TEST_F(AscomOptionsTest, Screenshot) {
  SetRates(0, {{0, 0.5}, {0.5, 2}, {2, 4}});
  SetRates(1, {{0, 1}, {1, 3}});
  UpdateRates(0);
  UpdateRates(1);
  UpdateInfo();
  dlg->resize(460, 520);
  EXPECT_TRUE(dlg->grab().save(QStringLiteral(KIVRA_BUILD_DIR "/fmAscomOptions.png")));
}

}  // namespace
}  // namespace telescope_test
