// The search window fmFind and the quick search.
#pragma once

#include <cstdint>

namespace Find {

// fmFind shown modeless, topmost (and shown without activation) when
// Find_on_top is 1. The main window's Find command, Ctrl+F, the toolbar's
// find button, F2 of the other tool windows and the start-up with
// Find_displayed_at_launch 1 all come here.
void ShowFind();
// Creates fmFind hidden (start-up), so that its place and lists are ready.
void LoadHidden();
// Close of the dialog when it is shown (the main window minimised).
void CloseFind();
// 1: the string table is the English one (Tables::EnglishTexts); the
// library then reads the atlas catalogue names from its English table.
int16_t LanguageIsEnglish();

}  // namespace Find
