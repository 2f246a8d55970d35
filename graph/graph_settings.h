#pragma once
// Everything that shapes a graph: the plot frame, both axes, the grid, the
// titles with their character sizes, the curve labels and the curve aspect;
// the marks of the curves to draw; and the "Dimensions", "Grille",
// "Légendes" and "Aspect" dialogs of the "Graphique" menu that edit them.
// The settings last for the run only.
#include <cstdint>
#include <string>
#include <vector>

#include "model/curve.h"

namespace cl50 {

// Probit is a kind of the vertical axis only: the mortality p drawn at its
// probit, the normal quantile of p.
enum AxisKind : uint8_t { Linear = 0, Logarithmic = 1, Probit = 2 };

// One axis. On a logarithmic axis minimum and maximum are decimal exponents
// (the axis runs from 10^minimum to 10^maximum) and interval is 1 decade; on
// a probit axis they are probits (the axis runs from the mortality whose
// probit is minimum) and interval is 1, unused: the ticks are fixed
// percentages.
struct AxisScale {
  AxisKind kind = Linear;
  double minimum = 0.0;
  double maximum = 1.0;
  double interval = 0.2;

  bool operator==(const AxisScale&) const = default;
};

// Size of stroked text, in percent of the font's normal size.
struct TextSize {
  int16_t width = 150;
  int16_t height = 150;

  bool operator==(const TextSize&) const = default;
};

enum GridKind : uint8_t { NoGrid = 0, HorizontalGrid = 1, VerticalGrid = 2, FullGrid = 3 };

enum CurveAspect : uint8_t {
  PointsOnly = 1,
  ObservedLineOnly = 2,
  FittedCurveOnly = 3,
  PointsAndObservedLine = 4,
  PointsAndFittedCurve = 5
};

// The aspects that draw the fitted curve (and may draw its confidence band).
constexpr bool DrawsFittedCurves(CurveAspect aspect) {
  return aspect == FittedCurveOnly || aspect == PointsAndFittedCurve;
}

// At most the first nine marked curves, in table order, take part in a graph.
constexpr int MaxPlottedCurves = 9;
constexpr int GraphTitleLength = 70;  // graphTitle, xTitle, yTitle
constexpr int CurveLabelLength = 40;

struct GraphSettingsRecord {
  // The plot frame in percent of the screen's greatest x (left, right) and
  // greatest y (top, bottom). No dialog moves the left and top edges.
  int16_t frameLeft = 15;
  int16_t frameTop = 15;
  int16_t frameRight = 75;
  int16_t frameBottom = 85;
  AxisScale xAxis{Logarithmic, 0.0, 1.0, 0.2};  // concentration
  AxisScale yAxis{Linear, 0.0, 1.0, 0.2};       // mortality, a proportion 0..1
  GridKind grid = NoGrid;
  std::string graphTitle;  // CP850, at most 70 characters
  TextSize graphTitleSize;
  std::string xTitle = "X";
  TextSize xTitleSize;
  std::string yTitle = "Y";
  TextSize yTitleSize;
  std::string curveLabels[MaxPlottedCurves] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
  TextSize curveLabelSize;  // curveLabels[0] names plotted curve 1
  uint8_t symbolSize = 3;   // half-size in pixels of the label-column symbols
  CurveAspect aspect = PointsAndFittedCurve;
  // Around each fitted curve its fiducial limits, dotted (aspects with a
  // fitted curve only).
  bool confidenceBand = false;

  bool operator==(const GraphSettingsRecord&) const = default;
};

extern GraphSettingsRecord GraphSettings;

// The curves to draw: marks[j - 1] marks curve j of the table (the layout
// ChooseCurves takes). At start-up only curve 1 is marked.
struct GraphSelectionRecord {
  bool marks[MaxCurves] = {true};

  bool operator==(const GraphSelectionRecord&) const = default;
};

extern GraphSelectionRecord GraphSelection;

// Puts GraphSettings and GraphSelection back to their start-up values.
void ResetGraphSettings();

// A selection list's title and its items (CP850, all of one length).
struct ChoiceList {
  std::string title;
  std::vector<std::string> items;
};

// "Choix du type de grille": item g + 1 is GridKind g.
const ChoiceList& GridList();
// "Aspect des courbes": item a is CurveAspect a.
const ChoiceList& AspectList();

// The dialogs. Each leaves its box on the screen; the graph menu clears the
// work area before showing the menu again.
void FrameSizeDialog();  // "Dimensions"
void GridDialog();       // "Grille"
void TitlesDialog();     // "Légendes"
void AspectDialog();     // "Aspect", then the fiducial limits for a fitted aspect

}  // namespace cl50
