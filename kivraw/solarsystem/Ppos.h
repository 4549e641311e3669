// The planet positions window and its module: opening, redrawing and
// laying out fmPpos, whose graph is drawn by PposGraph.
#pragma once

#include <array>
#include <cstdint>

#include "solarsystem/GraphRepaint.h"

class fmPpos;
class fmPposOpt;

namespace Ppos {

// The Planet Positions menu item: fmPpos shown modeless, loaded the first time.
void ShowPlanetPositions();
// Ppos.ShowGraph: a visible window is redrawn; a hidden one is laid out,
// marked for drawing and shown. The window then gets the focus.
void ShowGraph();
// Marks the graph for drawing and paints it at once, unless the window is
// setting up its controls; nothing while the window is not loaded.
void RefreshGraph();
// Hides the window and lays it out from its design, enlarged while
// Ppos_expand is 1 by 3000 x 1500, 4000 x 2000 or 6000 x 3000 twips
// (Ppos_view_size 0, 1, other). It neither draws nor shows.
void ApplyLayout();
// The loaded window, or nullptr.
fmPpos* Window();
// The options dialog, loaded the first time.
fmPposOpt& OptionsDialog();

// The module's state for the whole run (with the graph's repaint state).
struct State : GraphRepaint::State {
  // The window as designed, twips: width and height of the window and of
  // picPpos, then top and left of cmdPposClose, cmdOptions, chkPposExpand,
  // fraNight, fraMarks, cmbMonth, cmbYear, cmdCurMonth, cmdColors.
  std::array<float, 22> baseLayout{};
};
State& ModuleState();

// What the window asks of the dialogs around it. The base class does what
// the program does; a host registered with SetPposHost (test support, see
// testsupport/SolarSystemStandIn.h) answers instead.
class PposHost {
 public:
  virtual ~PposHost() = default;
  // "Colors...": the colour dialog on the graph's colours; true when it
  // changed PlanetChartColors. The options subsystem's dialog.
  virtual bool EditColours();
  // "Options...": fmPposOpt shown modally, centred on the window.
  virtual void ShowOptions();
};

// Registers `host` (nullptr: the program's own) and returns the one
// registered before (nullptr when it was the program's own).
PposHost* SetPposHost(PposHost* host);
// The registered host, else the program's own; never a null reference.
PposHost& CurrentPposHost();

}  // namespace Ppos
