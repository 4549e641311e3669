// The search window fmFind and the quick search.
#pragma once

namespace Find {

// fmFind shown modeless, topmost when Find_on_top is 1.
void ShowFind();

}  // namespace Find
