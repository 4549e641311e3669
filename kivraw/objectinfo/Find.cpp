/*
 * Shows, preloads and closes the one search window fmFind, which is made on first use, and answers
 * whether the English texts are in use.
 */
#include "objectinfo/Find.h"

#include "chart/ChartTables.h"
#include "objectinfo/fmFind.h"
#include "settings/SettingTables.h"
#include "settings/SystemServices.h"

namespace Find {

int16_t LanguageIsEnglish() { return Tables::EnglishTexts() == 1 ? 1 : 0; }

void LoadHidden() {
  if (!fmFind::Exists()) fmFind::Instance();
}

void ShowFind() {
  fmFind& f = fmFind::Instance();
  if (Param::Int(Param::Find_on_top) == 1) {
    System::SetWindowOnTop(&f, true);
  } else if (f.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
    // Takes the topmost state away again after the setting was switched off.
    System::SetWindowOnTop(&f, false);
  }
  System::ShowInFront(&f);
}

void CloseFind() {
  if (fmFind::Exists() && fmFind::Instance().isVisible()) fmFind::Instance().cmdFindCloseClick();
}

}  // namespace Find
