// The visibility graph: the altitude of the identified object and of chosen
// bodies over the night of the chart date.
#pragma once

namespace Visibility {

// Visibility.ShowGraph: fmVisibility shown on IdentifiedObject.
void ShowGraph();
// Marks the graph for redrawing and repaints it, unless the window is
// setting up its controls; nothing while the window is not loaded.
void RefreshGraph();

}  // namespace Visibility
