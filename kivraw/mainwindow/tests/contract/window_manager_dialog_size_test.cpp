// A dialog opened again and again under a real window manager comes up at
// the size its layout gives it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "WindowManagerFixture.h"

namespace {

using namespace contracttest;

// Options' Deep Sky Object Filter, opened again and again as a user does
// while choosing the kinds to show, comes up at the width its layout gives
// it every time: it once came up ever wider, now and then, and stayed so.
TEST_F(UnderAWindowManager, TheDeepSkyFilterComesUpAtItsOwnWidthAtEveryOpening) {
  if (qEnvironmentVariableIsSet(framed::kChildVariable)) {
    constexpr int kOpenings = 20;
    ASSERT_TRUE(WaitManaged(main_.get())) << lost_.toStdString();
    struct Opening {
      int width;
      int natural;  // the width its layout asks for
    };
    std::vector<Opening> openings;
    QString lost;
    bool inFilter = false;
    QElapsedTimer waiting;
    waiting.start();
    // Every step waits, from inside the modal loop of the window it acts on,
    // for openbox to show that window. A timer is not fired again while its
    // handler runs: the filter's loop, inside Options' step, has its own.
    const auto act = [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      const bool shown = framed::ManagedAndShown(modal->winId());
      if (!shown && waiting.elapsed() < framed::kManageMs) return;
      if (!shown) lost = QStringLiteral("%1 did not show \"%2\"").arg(framed::WindowManagerName(), modal->windowTitle());
      waiting.restart();
      if (modal->objectName() == QLatin1String("fmObjfilter")) {
        openings.push_back({modal->width(), modal->sizeHint().width()});
        Dismiss(modal);
        return;
      }
      if (modal->objectName() != QLatin1String("fmOptions") || inFilter) return;
      auto* button = modal->findChild<QAbstractButton*>(QStringLiteral("cmdOptionsDeepSkyObjectFilter"));
      if (!button || !lost.isEmpty() || static_cast<int>(openings.size()) == kOpenings) {
        if (!button) lost = QStringLiteral("Options has no Deep Sky Object Filter button");
        Dismiss(modal);
        return;
      }
      // The filter's loop runs inside this click; the other timer's step
      // acts on the filter there.
      inFilter = true;
      button->click();
      inFilter = false;
    };
    QTimer optionsStep;
    QTimer filterStep;
    for (QTimer* step : {&optionsStep, &filterStep}) {
      step->setInterval(50);
      QObject::connect(step, &QTimer::timeout, act);
      step->start();
    }
    Open(*main_, "OptionsMenuItem");
    optionsStep.stop();
    filterStep.stop();
    ASSERT_EQ(lost.toStdString(), "");
    ASSERT_EQ(openings.size(), static_cast<size_t>(kOpenings));
    for (size_t i = 0; i < openings.size(); ++i) {
      EXPECT_EQ(openings[i].width, openings[i].natural) << "opening " << i + 1;
      EXPECT_EQ(openings[i].width, openings.front().width) << "opening " << i + 1;
    }
    return;
  }
  RunUnderTheWindowManager();
}

}  // namespace
