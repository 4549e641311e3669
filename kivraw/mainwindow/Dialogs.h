// Entry points of the main window's shared dialogs and the blocks through
// which callers talk to the two pickers.
#pragma once

#include <QString>
#include <cstdint>

class QWidget;

// DateTimePickerData: the first six fields are the date of a ChartDate
// record, converted through the library's Date2JulianDay/JulianDay2Date.
struct DateTimePickerRecord {
  int16_t Day = 1;
  int16_t Month = 1;
  int16_t Year = 2000;
  int16_t Hour = 0;
  int16_t Minute = 0;
  int16_t spare = 0;
  double Seconds = 0;             // 0 up to 60
  int16_t StartFromJulianDate = 0;  // -1: start from JulianDate
  double JulianDate = 0;          // in when StartFromJulianDate is -1; out after OK
  int16_t Result = -1;            // 0 after OK, -1 otherwise
  int16_t SiteLegalTime = 0;      // -1: the fields are the site's legal time, else UT ("Now" follows)
};
DateTimePickerRecord& DateTimePickerData();

// DirectoryPickerPath: in, the start folder (may be empty); out, the folder
// picked, or empty after Cancel.
QString& DirectoryPickerPath();

namespace Dialogs {

// The program's main window (the owner of the dialogs), or nullptr.
QWidget* MainWindowWidget();

// The Field menu command: the current view becomes the one Close puts back,
// the focus goes to the field X degrees box, the window is shown and
// Field_on_top applied.
void OpenFieldWindow();
// "View Snapshot": fmPhoto shown modeless (one window, kept while the main
// window lives).
void ShowSnapshot();
// The file associations dialog (modal).
void ShowFileAssociations();
// The Field Markers menu command (modal).
void ShowFieldMarkers();
// The About command (modal).
void ShowAbout();
// The toolbar customising command (modal).
void ShowToolbarCustomising();
// Shows the date and time picker modally on DateTimePickerData, owned by
// `opener` (nullptr: the main window) and centred on it; returns its Result.
int16_t ShowDateTimePicker(QWidget* opener = nullptr);
// Shows the directory picker modally on DirectoryPickerPath; returns it.
QString ShowDirectoryPicker();

}  // namespace Dialogs
