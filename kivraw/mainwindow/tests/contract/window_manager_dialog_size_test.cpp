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
#include <QWindow>

#include <cstdio>
#include <optional>
#include <string>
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
      // What a failure is read with: the width the dialog is held to, the
      // toolkit's window, the frame as the toolkit and the X server have it.
      int minimum;
      int maximum;
      int window;
      int frame;
      int frameOnTheServer;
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
      // Shown as the program itself has it too: the X server is ahead of the
      // program, which may still have a size it asked for on the way to its
      // layout's to read (a move before the resize: 100 px wide). A width
      // read, and a dialog closed, before then is a passing one: it stayed
      // the toolkit's at the next opening, and the captions were fitted to it.
      const bool shown = modal->testAttribute(Qt::WA_Mapped) && framed::ManagedAndShown(modal->winId());
      if (!shown && waiting.elapsed() < framed::kManageMs) return;
      if (!shown) lost = QStringLiteral("%1 did not show \"%2\"").arg(framed::WindowManagerName(), modal->windowTitle());
      waiting.restart();
      if (modal->objectName() == QLatin1String("fmObjfilter")) {
        const std::optional<QRect> server = framed::FrameOnTheServer(modal->winId());
        openings.push_back({modal->width(), modal->sizeHint().width(), modal->minimumWidth(), modal->maximumWidth(),
                            modal->windowHandle() ? modal->windowHandle()->width() : -1, modal->frameGeometry().width(),
                            server ? server->width() : -1});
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
    std::string widths;
    for (size_t i = 0; i < openings.size(); ++i) {
      const Opening& o = openings[i];
      widths += QStringLiteral("opening %1: %2 wide, its layout %3, held to %4-%5, the toolkit's window %6, frame %7 "
                               "(on the X server %8)\n")
                    .arg(i + 1)
                    .arg(o.width)
                    .arg(o.natural)
                    .arg(o.minimum)
                    .arg(o.maximum)
                    .arg(o.window)
                    .arg(o.frame)
                    .arg(o.frameOnTheServer)
                    .toStdString();
    }
    for (size_t i = 0; i < openings.size(); ++i) {
      EXPECT_EQ(openings[i].width, openings[i].natural) << "opening " << i + 1;
      EXPECT_EQ(openings[i].width, openings.front().width) << "opening " << i + 1;
    }
    // Once, whatever the number of openings that failed.
    if (HasFailure()) std::printf("every opening:\n%s", widths.c_str());
    return;
  }
  RunUnderTheWindowManager();
}

}  // namespace
