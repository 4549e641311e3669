// The asteroids and comets on the printed chart: the screen layer's objects,
// names, trajectories and date labels, placed with the page's geometry and
// drawn with the printed symbols. Comets print without tails, and the
// screen's trajectory points (what identification reads) stay as they are.
#include <cmath>
#include <vector>

#include "asteroids/AcChart.h"
#include "asteroids/ToolAC.h"
#include "chart/ChartTables.h"
#include "chart/Solsys.h"
#include "chart/ViewState.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "settings/SettingTables.h"
#include "settings/SiteDate.h"

namespace ToolAC {
namespace {

// Marks "no previous point" or "no label yet" in page coordinates. It is set and compared as the
// same exact constant, so the equality tests are reliable.
constexpr float kPrintPenUp = -100000.0f;
constexpr int16_t kAsteroidSymbol = 11, kCometSymbol = 12;
constexpr int16_t kAsteroidPointSymbol = 13, kCometPointSymbol = 14;

using Param::Int;

// Takes chart plane coordinates, measured from the centre of the view, so it must be called before
// PageX and PageY convert them. A point exactly on the edge counts as inside.
bool InsidePrintFrame(float x, float y) {
  const auto& v = Global::ViewState();
  return std::fabs(x) <= v.HalfWidth && std::fabs(y) <= v.HalfHeight;
}

// The printed symbols leave the font and the fore colour changed, so every
// text sets both again.
void PrintLabel(platform::printer::Printer& P, float x, float y, const QString& text, int32_t colour) {
  P.ForeColor = colour;
  P.SetFont(Param::Txt(Param::Font_objects_name), Param::Sng(Param::Font_objects_size),
            Int(Param::Font_objects_bold) == 1, Int(Param::Font_objects_italic) == 1);
  P.CurrentX = x;
  P.CurrentY = y;
  P.Print(text);
}

}  // namespace

void PrintObjects(platform::printer::Printer& P) {
  // Without a repository there is no table to walk, and nothing is printed.
  if (!State().repository) return;
  const AcTable& table = State().repository->Table();
  const bool names = Int(Param::Solsys_label_names) == 1;
  const bool dates = Int(Param::Solsys_label_dates) == 1;
  const bool positions = Int(Param::Solsys_ac) == 1;
  const bool paths = Int(Param::Solsys_paths) == 1;
  const int16_t dateSteps = Int(Param::Solsys_traj_date_steps);
  const bool colour = Int(Param::Color_printing) == 1;
  // When colour printing is off, every label and trajectory line takes this one colour.
  const int32_t black = Tables::NamedColors()[0];
  const int32_t asteroidLabel = colour ? Tables::ChartColors()[27] : black;
  const int32_t cometLabel = colour ? Tables::ChartColors()[28] : black;
  const int32_t dateColour = colour ? Tables::ChartColors()[29] : black;
  // The screen icon's size in twips serves as the offsets on paper.
  const QImage& anyIcon = Solsys::SolsysIcon(kAsteroidSymbol);
  const float W = anyIcon.width() * Tables::TwipsPerPixel.x, H = anyIcon.height() * Tables::TwipsPerPixel.y;
  // Only measured, never printed: it stands for the size of a date label when the labels are
  // spaced by distance.
  const QString sample = QStringLiteral("xx/xx/xxxx");

  // Table indices start at 1, so Count() itself is a valid index.
  for (int32_t i = 1; i <= table.Count(); ++i) {
    const AcRecord& r = table[i];
    // Deleted records keep their slot until the next pack, so they have to be passed over here.
    if (r.inUse != 1) continue;
    const bool asteroid = r.asteroid == 1;
    const int32_t labelColour = asteroid ? asteroidLabel : cometLabel;

    if (r.showPosition == 1 && positions && InsidePrintFrame(r.x, r.y)) {
      const float X = Print::PageX(r.x), Y = Print::PageY(r.y);
      Print::PrintObjectSymbol(P, 1, 1, asteroid ? kAsteroidSymbol : kCometSymbol, X, Y);
      if (names) {
        const QString text = LabelText(r, true);
        if (!text.isEmpty()) PrintLabel(P, X + W, Y - H / 2, text, labelColour);
      }
    }

    if (r.showTrajectory != 1 || !paths) continue;
    const int32_t segmentColour = asteroid ? cometLabel : asteroidLabel;
    // Collects the drawn points so that their symbols are printed after the walk, on top of the
    // line segments and not crossed by them.
    std::vector<QPointF> centres;
    float prevX = kPrintPenUp, prevY = kPrintPenUp;
    float labelX = kPrintPenUp, labelY = kPrintPenUp;
    bool first = true;
    // Declared outside the lambda, as are the previous point and the last label's place, because
    // they must last from one date to the next and start afresh for each record.
    int counter = -1;
    WalkTrajectory(r, [&](const TrajectoryDate& t) {
      if (!t.drawn) {
        // Lifts the pen, so the next drawn date starts a new stretch. If the second of three dates
        // is not drawn, no line joins the first to the third.
        prevX = kPrintPenUp;
      } else {
        const float X = Print::PageX(t.x), Y = Print::PageY(t.y);
        if (prevX != kPrintPenUp) {
          P.DrawStyle = platform::printer::kDrawSolid;
          P.Line(prevX, prevY, X, Y, segmentColour);
        }
        centres.emplace_back(X, Y);
        prevX = X;
        prevY = Y;
        if (dates) {
          bool label = false;
          // A step setting other than 0 leaves the choice to DateLabelDue; 0 spaces the labels by
          // distance on the page.
          if (dateSteps != 0) {
            label = DateLabelDue(counter, dateSteps, t.beforeLastDate);
          } else {
            // The first drawn point always gets a label. After that, with a sample 1000 wide and
            // 200 high, a point must lie more than 1500 across or more than 400 up or down from
            // the last labelled one.
            label = labelX == kPrintPenUp || std::fabs(X - labelX) > 1.5f * P.TextWidth(sample) ||
                    std::fabs(Y - labelY) > 2.0f * P.TextHeight(sample);
          }
          if (label) {
            labelX = X;
            labelY = Y;
            const QStringList lines = DateLabelLines(t.date);
            PrintLabel(P, X + W / 2, Y - H, lines[0], dateColour);
            if (lines.size() > 1) PrintLabel(P, X + W / 2, Y - H + P.TextHeight(lines[0]), lines[1], dateColour);
          }
        }
        if (names && first) {
          const QString text = LabelText(r, false);
          if (!text.isEmpty()) {
            // The font must be set before TextWidth measures the name, since the width depends on
            // it; PrintLabel sets it again only afterwards.
            P.SetFont(Param::Txt(Param::Font_objects_name), Param::Sng(Param::Font_objects_size),
                      Int(Param::Font_objects_bold) == 1, Int(Param::Font_objects_italic) == 1);
            // Date labels stand to the right of their points, so with dates on the name ends W to
            // the left. For X 5000, W 480 and a text 900 wide it starts at 3620, otherwise at
            // 5480.
            const float lx = dates ? X - W - P.TextWidth(text) : X + W;
            PrintLabel(P, lx, Y - H / 2, text, labelColour);
          }
        }
        // Cleared at the first drawn date, not the first date of the walk, so a trajectory that
        // begins with undrawn dates still gets its name.
        first = false;
      }
    });
    for (const QPointF& c : centres) {
      Print::PrintObjectSymbol(P, 1, 1, asteroid ? kAsteroidPointSymbol : kCometPointSymbol,
                               static_cast<float>(c.x()), static_cast<float>(c.y()));
    }
  }
}

}  // namespace ToolAC
