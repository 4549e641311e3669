// Chart printing: the printed chart and the page setup dialog.
#pragma once

#include <cstdint>

class QWidget;

namespace Print {

// Print.PrintMap: the page setup in printing mode, then the printed chart
// of `picMap`.
void PrintMap(QWidget* picMap);
// fmPageSetup shown modal; `mode` 0 changes the page settings without printing.
void ShowPageSetup(int16_t mode);

}  // namespace Print
