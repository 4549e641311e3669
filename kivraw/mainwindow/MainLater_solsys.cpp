// The start-up and exit steps of the main window that belong to the solar
// system, the shell services, night vision and the background images.
#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>

#include "chart/ChartHost.h"
#include "chart/DrawChart.h"
#include "chart/Solsys.h"
#include "images/Backimages.h"
#include "mainwindow/MainLater.h"
#include "mainwindow/fmMainWindow.h"
#include "settings/NightVision.h"
#include "settings/SystemServices.h"

namespace {

// Looks through the application's top-level windows and returns the first fmMainWindow. The result
// is null while no such window exists, so callers that use its members have to test it.
fmMainWindow* MainWindowInstance() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* main = qobject_cast<fmMainWindow*>(w)) return main;
  }
  return nullptr;
}

}  // namespace

namespace MainLater {

void GetWindowsVersion() { System::GetWindowsVersion(); }
bool IsImageFileCommand() { return System::IsImageFileCommand(); }
void ProcessCommandLine() { System::ProcessCommandLine(); }
void SelectDefaultPrinter() { System::SelectDefaultPrinter(); }
void InitSolarSystem() { Solsys::InitSolarSystem(); }
void LoadBackImageList() { Backimages::LoadBackImageList(); }

void HookMouseWheel(QWidget* mainWindow) {
  // The window's own MouseWheelMain(keys, delta, x, y) receives the wheel
  // when it has one.
  QPointer<QWidget> target = mainWindow;
  // The callback holds a QPointer, which turns null when the window is destroyed, so a late wheel
  // event is dropped instead of reaching a deleted object.
  MouseWheel::HookMainWindow(mainWindow, [target](int keys, int delta, int x, int y) {
    // The signature must be written without spaces, the normalised form indexOfMethod compares. It
    // gives -1 unless the window's class declares the method as a slot or invokable, and the wheel
    // is then ignored.
    if (target && target->metaObject()->indexOfMethod("MouseWheelMain(int,int,int,int)") >= 0) {
      QMetaObject::invokeMethod(target, "MouseWheelMain", Q_ARG(int, keys), Q_ARG(int, delta), Q_ARG(int, x),
                                Q_ARG(int, y));
    }
  });
}

void UnhookMouseWheel(bool force) {
  // The flag is handed on as -1 for true and 0 for false.
  MouseWheel::UnhookMainWindow(force ? -1 : 0);
  MouseWheel::UnhookPictureWindow(force ? -1 : 0);
}

void ToggleNightVision() { NightVision::ToggleNightVision(MainWindowInstance()); }

// Does nothing while there is no chart image. Without a main window the bodies are still drawn,
// and bodyHost keeps its initial values.
void DrawSolarSystemBodies() {
  Global::ChartHost& host = Global::Host();
  QImage* image = host.ChartImage();
  if (!image || image->isNull()) return;
  Solsys::BodyDrawHost bodyHost;
  if (fmMainWindow* main = MainWindowInstance()) {
    bodyHost.fastPlanetTimer = main->tmrFastPlanet;
    bodyHost.moonPhase = main->findChild<QLabel*>(QStringLiteral("picMoonPhase"));
  }
  {
    // The inner block ends the Picture before UpdateChartImage runs, so the image is not passed on
    // while a drawing object still works on it.
    Draw::Picture picture(*image, Draw::MapPictureState(), host.TwipsPerPixelX(), host.TwipsPerPixelY());
    Solsys::DrawSolarSystemBodies(picture, bodyHost);
  }
  host.UpdateChartImage();
}

}  // namespace MainLater
