// The main window's configuration, help, print, copy and product commands,
// and the file dialog behind a seam that tests answer without a window.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "settings/CommonDialogs.h"

class fmMainWindow;

namespace DialogCommands {

// The common dialogs, reached under this name by the main window's code.
using CommonDialogs::ChooseColor;
using CommonDialogs::ChooseFile;
using CommonDialogs::ChooseFont;
using CommonDialogs::FileChooser;
using CommonDialogs::FileRequest;
using CommonDialogs::FontChoice;
using CommonDialogs::SetFileChooser;

// Registers these commands in the command table for `window` (the menu
// items and toolbar buttons reach them through Commands::Dispatch).
void RegisterCommands(fmMainWindow* window);

void OpenConfigMenuItemClick();
void SaveConfigMenuItemClick(fmMainWindow* window);
void HelpMenuItemClick();
void HelpContextClick(int context);
void ProductUpgradesMenuItemClick();
void CopyMenuItemClick(fmMainWindow* window);
void PrintMenuItemClick(fmMainWindow* window);
void PageSetupMenuItemClick();

// The configuration dialog's request: filters of messages 948 and 949 and
// the remembered folder when it still exists.
FileRequest ConfigFileRequest(bool save);

}  // namespace DialogCommands
