// The options dialog fmOptions and its sub-dialogs.
#pragma once

#include <QStringList>
#include <cstdint>

namespace Options {

// fmOptions shown modal on tab `startTab` (0 stars .. 6 site; -1 the tab it
// showed last). The menu's Options command calls it; it loads every setting
// into the dialog again.
void ShowOptions(int16_t startTab);

// The predefined-site list (SiteDate::PredefinedSiteListEntries()) into the
// dialog's site list, when the dialog exists; the main window passes it on
// each time the sites are read.
void FillSiteList(const QStringList& entries);

// Registers the dialog's entries and those of its sub-dialogs
// (settings/Entries.h). Called once by the main window's start.
void RegisterCommands();

// Group 1 of the tool tips (the dialog's own controls), by Display_tooltips_help.
void ApplyTooltips();

}  // namespace Options
