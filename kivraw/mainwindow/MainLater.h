// Start-up and shutdown steps whose modules come later. Each is declared
// here and does nothing yet (mainwindow/stubs/MainLater_stub.cpp); the start-up
// and the exit already call them in their places.
#pragma once

#include <QString>

class QWidget;

namespace MainLater {
void GetWindowsVersion();                 // system version texts
bool IsImageFileCommand();                // the command line names an image file
void ProcessCommandLine();                // "/update_orbel", an image or a .ccf file
void SetAtlasImageFormat();               // atlas image kind from Tavlo_format
void SelectDefaultPrinter();              // Printer_default
void LoadConstellationNames();            // ConstellationNames from messages 2001..2088
void BuildConstellationList();            // ConstellationList by Constellation_name_type
void CheckCatalogDirectory();             // messages 5457..5459, ReportCatalogFileErrors
void LoadPredefinedSites();               // helvo.loc
void InitSolarSystem();                   // ephemeris file, ecliptic, body tables
void LoadHiddenToolWindows();             // fmToolAC, fmEphemeris, fmThc loaded hidden
void LoadHiddenSearchWindows();           // fmField, fmFind, fmInfo loaded hidden
void OpenHandController();                // TelescopeHandControllerMenuItem
void OpenFindWindow();                    // FindMenuItem
void OpenFieldWindow();                   // FieldMenuItem
void OpenInfoWindow(bool onTop);          // Info.ClearObjectInfo, fmInfo shown
void ApplyTooltips();                     // tool tips from the string table
void LoadBackImageList();                 // helvo.bil
void LoadExtendedObjectPositions();       // ExtObj, extended-object outlines
void LoadExtendedObjectNames();
void HookMouseWheel(QWidget* mainWindow); // wheel forwarding of the main and picture windows
void UnhookMouseWheel(bool force);
void ToggleNightVision();                 // night vision off at exit
void UnloadToolWindows();                 // tool windows store their places
void DrawSolarSystemBodies();             // the one-second drawing of the Sun, Moon and planets
// Visibility of the five tool windows that a minimise closes, and their
// hiding without recording them as closed.
bool ToolWindowVisible(int which);        // 0 Find, 1 Info, 2 Visibility, 3 Planet positions, 4 Field
void HideToolWindow(int which);
void ShowToolWindow(int which, bool onTop);
}  // namespace MainLater
