// The deep-sky kind filter: nine on/off flags of the kinds of deep-sky
// objects shown on the chart, in labels, identification and searches.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace Global {

constexpr int kDeepSkyFilterFlags = 9;
// 1 shown, 0 hidden; index 0 galaxies, 1 galaxy clusters, 2 open clusters,
// 3 globular clusters, 4 planetary nebulae, 5 diffuse nebulae, 6 dark
// nebulae, 7 unidentified objects, 8 others.
std::array<int16_t, kDeepSkyFilterFlags>& DeepSkyKindFilter();
// 1 when at least one flag is 0.
int16_t& DeepSkyKindFilterActive();
// -1 from the filter dialog's OK until the options dialog takes its boxes
// over; 0 otherwise.
int16_t& DeepSkyFilterConfirmed();

// Reads Deepsky_object_filter ("1,1,0,..."): a text that does not give nine
// pieces turns every flag on. Sets DeepSkyKindFilterActive.
void LoadDeepSkyKindFilter(const QString& text);
// The nine flags joined by ",".
QString DeepSkyKindFilterText();
// The options dialog's OK: when the filter dialog was confirmed, the flags
// take the dialog's boxes. Returns true when a flag changed (the chart must
// be recomputed).
bool TakeOverDeepSkyKindFilter(const std::array<int16_t, kDeepSkyFilterFlags>& boxes);

}  // namespace Global

namespace Info {
// -1 when the DeepSkyKindFilter flag that governs `kind` is on, else 0.
// It does not look at DeepSkyKindFilterActive.
int16_t IsDeepSkyKindShown(int16_t kind);
}  // namespace Info
