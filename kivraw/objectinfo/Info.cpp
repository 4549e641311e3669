#include "objectinfo/Info.h"

#include "objectinfo/Actions.h"
#include "objectinfo/Find.h"
#include "objectinfo/TextBuffer.h"
#include "settings/Commands.h"
#include "settings/EntryProbe.h"

namespace Info {

void ShowObjectInfo(int16_t /*fill*/) {
  if (EntryProbe::Taken(QStringLiteral("ShowObjectInfo"))) return;
}

void OpenInfoWindow(bool /*onTop*/) {
  if (EntryProbe::Taken(QStringLiteral("OpenInfoWindow"))) return;
}

void LoadHiddenWindows() {}

void ShowUserImages() {
  if (EntryProbe::Taken(QStringLiteral("ShowUserImages"))) return;
}

bool FindUserImage(const QString& name) {
  if (const auto answer = EntryProbe::Taken(QStringLiteral("FindUserImage ") + name)) return *answer;
  return false;
}

void RegisterCommands() {
  struct ChartAction {
    const char* item;
    int16_t action;
  };
  static constexpr ChartAction kChartActions[] = {
      {"InfosMenuItem", 1},      {"ImageMenuItem", 2},          {"CenterMenuItem", 3},
      {"PopupCalibrateMenuItem", 4}, {"PopupSlewMenuItem", 5}, {"VisibilityMenuItem", 6},
      {"PopupTelescopeCopyMenuItem", 7}};
  for (const ChartAction& a : kChartActions) {
    const int16_t action = a.action;
    Commands::Register(QString::fromLatin1(a.item),
                       [action](const Commands::Context& c) { ActOnObjectAt(action, c.x, c.y); });
  }
  Commands::Register(QStringLiteral("FindMenuItem"), [](const Commands::Context&) { Find::ShowFind(); });
  Commands::Register(QStringLiteral("TextBufferMenuItem"), [](const Commands::Context&) { ToggleTextBuffer(); });
}

}  // namespace Info
