// Where everything of a report figure goes: the frame sized around the tick
// labels, the axis titles and the legend, then the grid, the bands, the
// fitted curves, the points and the texts, in that order.
#include <algorithm>
#include <cmath>

#include "engine/tolerance.h"
#include "graph/axis_scaling.h"
#include "graph/plot_axes.h"
#include "graph/probit_axis.h"
#include "graph/report_figure.h"

namespace cl50 {

namespace {

// Sizes in points.
constexpr double Padding = 8;
constexpr double Gap = 4;
constexpr double TickLength = 4;
constexpr double MinorTickLength = 2;
constexpr double TickFont = 8;
constexpr double AxisTitleFont = 9;
constexpr double FigureTitleFont = 10;
constexpr double LegendFont = 8;
constexpr double NoteFont = 7;
constexpr double LegendRow = 1.45 * LegendFont;
constexpr double NoteRow = 1.3 * NoteFont;
constexpr double LegendSample = 22;  // the line and symbol before a legend text
constexpr double LegendColumnGap = 14;
constexpr double MarkerSize = 5;
constexpr double CurveWidth = 1.3;
constexpr double FrameWidth = 0.8;
constexpr double GridWidth = 0.4;
constexpr double BandOpacity = 0.18;
// On a probit axis 0 % and 100 % sit on the frame's edges, this far from
// the scale's ends.
constexpr double EdgeStrip = 10;
// The plot keeps at least this part of the figure's height: the notes give
// way for it.
constexpr double SmallestPlotShare = 0.4;
// Where a figure coordinate stops: far enough outside any frame, small
// enough for every file format.
constexpr double FarOutside = 1e5;
// The fitted curve is sampled this many times across the axis.
constexpr int CurveSamples = 400;
// Minor ticks (2 to 9 in each decade) while the axis spans at most this
// many decades.
constexpr double MostDecadesWithMinorTicks = 6;

constexpr FigureColour GridColour{217, 217, 217};
constexpr FigureColour NoteColour{68, 68, 68};

// A colour and a symbol for each of the nine curves: the colours that
// readers with a colour vision deficiency tell apart, then distinct shapes,
// filled and open, for print in grey.
struct CurveLook {
  FigureColour colour;
  MarkerShape shape;
  bool filled;
};

constexpr CurveLook CurveLooks[MaxPlottedCurves] = {
    {{0, 114, 178}, MarkerShape::Circle, true},
    {{213, 94, 0}, MarkerShape::Square, true},
    {{0, 158, 115}, MarkerShape::TriangleUp, true},
    {{204, 121, 167}, MarkerShape::Diamond, true},
    {{230, 159, 0}, MarkerShape::TriangleDown, true},
    {{86, 180, 233}, MarkerShape::Circle, false},
    {{0, 0, 0}, MarkerShape::Square, false},
    {{136, 34, 85}, MarkerShape::TriangleUp, false},
    {{17, 119, 51}, MarkerShape::Diamond, false},
};

// --- texts --------------------------------------------------------------------

// A decade of the concentration axis: 0,001 to 1000 as numbers, others as
// powers of ten.
std::string DecadeText(int exponent, ReportLanguage language) {
  if (exponent >= -3 && exponent <= 3) return FigureTickText(std::pow(10.0, exponent), language);
  return PowerOfTenText(exponent);
}

// The text cut, with "…", to fit `width` (whole UTF-8 characters).
std::string FittedText(const std::string& text, double size, double width) {
  if (MeasureFigureText(text, size).width <= width) return text;
  std::string cut = text;
  while (!cut.empty()) {
    do {
      cut.pop_back();
    } while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80);
    if (!cut.empty()) cut.pop_back();  // the lead byte of that character
    if (MeasureFigureText(cut + "…", size).width <= width) return cut + "…";
  }
  return "…";
}

// The text in lines that fit `width`, broken at blanks (a word longer than
// the line is cut).
std::vector<std::string> WrappedText(const std::string& text, double size, double width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::string longer = line.empty() ? word : line + " " + word;
    if (line.empty() || MeasureFigureText(longer, size).width <= width) {
      line = longer;
    } else {
      lines.push_back(FittedText(line, size, width));
      line = word;
    }
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(FittedText(line, size, width));
  return lines;
}

// --- the axes -------------------------------------------------------------------

struct Tick {
  double position = 0;  // in the axis's units
  std::string label;    // empty: a minor tick
  int rank = 0;         // labels of a lower rank go first where they crowd
};

// The probit axis labels its middle first, then outwards.
constexpr double ProbitLabelOrder[] = {50, 10, 90, 1, 99, 20, 80, 5, 95, 30, 70, 2, 98};

int ProbitRank(double percent) {
  const auto* at = std::find(std::begin(ProbitLabelOrder), std::end(ProbitLabelOrder), percent);
  return static_cast<int>(at - std::begin(ProbitLabelOrder));
}

struct Axes {
  FigureRect frame;
  double scaleTop = 0, scaleBottom = 0;  // the mortality scale within the frame
  AxisScale x, y;

  double X(double u) const {
    const double span = x.maximum - x.minimum;
    const double at = frame.left + (u - x.minimum) / span * (frame.right - frame.left);
    return std::clamp(at, -FarOutside, FarOutside);
  }
  double Y(double v) const {
    const double span = y.maximum - y.minimum;
    const double at = scaleBottom - (v - y.minimum) / span * (scaleBottom - scaleTop);
    return std::clamp(at, -FarOutside, FarOutside);
  }
};

double AxisUnit(const ReportFigure& figure, double concentration) {
  return figure.logarithmicConcentration ? std::log10(concentration) : concentration;
}

AxisScale ConcentrationAxis(const ReportFigure& figure) {
  AxisScale axis = figure.logarithmicConcentration ? AxisScale{Logarithmic, 0, 1, 1}
                                                   : AxisScale{Linear, 0, 1, 0.2};
  std::vector<double> values;
  for (const FigureSeries& series : figure.curves)
    for (const FigureObservation& point : series.points) values.push_back(point.concentration);
  AutoScaleAxis(axis, static_cast<int>(values.size()), values.data());
  return axis;
}

AxisScale MortalityAxis(const ReportFigure& figure) {
  if (figure.mortalityAxis != Probit) return {Linear, 0, 1, 0.2};
  AxisScale axis{Probit, 0, 1, 1};
  std::vector<double> values;
  for (const FigureSeries& series : figure.curves)
    for (const FigureObservation& point : series.points) values.push_back(point.mortality);
  AutoScaleAxis(axis, static_cast<int>(values.size()), values.data());
  return axis;
}

std::vector<Tick> ConcentrationTicks(const AxisScale& axis, ReportLanguage language) {
  std::vector<Tick> ticks;
  if (axis.kind == Logarithmic) {
    const bool minor = axis.maximum - axis.minimum <= MostDecadesWithMinorTicks;
    for (int e = static_cast<int>(std::floor(axis.minimum)); e <= axis.maximum; ++e) {
      if (e >= axis.minimum) ticks.push_back({static_cast<double>(e), DecadeText(e, language)});
      for (int k = 2; minor && k <= 9; ++k) {
        const double u = e + std::log10(k);
        if (u > axis.minimum && u < axis.maximum) ticks.push_back({u, ""});
      }
    }
    return ticks;
  }
  int intervals = 0;
  if (!AxisTickCount(axis, 1, intervals)) return ticks;
  for (int i = 0; i <= intervals; ++i) {
    const double v = axis.minimum + i * axis.interval;
    ticks.push_back({v, FigureTickText(v, language)});
  }
  return ticks;
}

std::vector<Tick> MortalityTicks(const AxisScale& axis, ReportLanguage language) {
  std::vector<Tick> ticks;
  if (axis.kind == Probit) {
    for (double percent : ProbitTicksWithin(axis))
      ticks.push_back({ProbitOf(percent / 100), FigureTickText(percent, language), ProbitRank(percent)});
    return ticks;
  }
  for (int percent = 0; percent <= 100; percent += 20)
    ticks.push_back({percent / 100.0, FigureTickText(percent, language)});
  return ticks;
}

// The height of a mortality on the figure: a probit axis puts 0 % and
// 100 % on the frame's bottom and top edges.
double MortalityY(const Axes& axes, double mortality) {
  if (axes.y.kind != Probit) return axes.Y(mortality);
  if (mortality <= 0) return axes.frame.bottom;
  if (mortality >= 1) return axes.frame.top;
  return axes.Y(ProbitOf(mortality));
}

// The same for a fitted curve or a band, which only near 0 and 1: beyond the
// frame on the side it goes.
double CurveY(const Axes& axes, double mortality) {
  if (axes.y.kind != Probit) return axes.Y(mortality);
  return axes.Y(std::clamp(ProbitOf(mortality), -40.0, 40.0));
}

// --- the layout ---------------------------------------------------------------

// Curves side by side in columns when their texts are short; one under the
// other, a text too long for the width on more lines, when not.
struct Legend {
  std::vector<std::vector<std::string>> texts;  // the lines of each curve's text
  std::vector<int> rows;                        // the first row of each
  int rowCount = 0;
  std::vector<std::string> notes;
  int columns = 1;
  double columnWidth = 0;
  double height = 0;
};

// The legend in the width from `left` to the figure's right padding.
Legend LayOutLegend(const ReportFigure& figure, int count, double left, double width) {
  Legend legend;
  const double available = width - Padding - left;
  double widest = 0;
  for (int k = 0; k < count; ++k)
    widest = std::max(widest, MeasureFigureText(figure.curves[k].legend, LegendFont).width);
  const double entry = LegendSample + Gap + widest;
  legend.columns =
      std::clamp(static_cast<int>((available + LegendColumnGap) / (entry + LegendColumnGap)), 1,
                 std::max(count, 1));
  legend.columnWidth = std::min(entry, available);
  for (int k = 0; k < count; ++k) {
    legend.texts.push_back(
        WrappedText(figure.curves[k].legend, LegendFont, legend.columnWidth - LegendSample - Gap));
    legend.rows.push_back(legend.columns > 1 ? k / legend.columns : legend.rowCount);
    legend.rowCount = legend.columns > 1
                          ? k / legend.columns + 1
                          : legend.rowCount + static_cast<int>(legend.texts[k].size());
  }
  for (const std::string& note : figure.notes)
    for (std::string& line : WrappedText(note, NoteFont, available))
      legend.notes.push_back(std::move(line));
  legend.height = legend.rowCount * LegendRow +
                  (legend.notes.empty() ? 0 : Gap + legend.notes.size() * NoteRow);
  return legend;
}

// The vertical middle of digits: a tick label centred on its tick.
double DigitMiddle(double size) { return 0.36 * size; }

FigurePath Segment(FigurePoint a, FigurePoint b, FigureColour colour, double width) {
  FigurePath path;
  path.points = {a, b};
  path.colour = colour;
  path.width = width;
  return path;
}

FigureText Text(std::string text, FigurePoint at, TextAnchor anchor, double size,
                FigureColour colour = FigureBlack) {
  FigureText item;
  item.text = std::move(text);
  item.at = at;
  item.anchor = anchor;
  item.size = size;
  item.colour = colour;
  return item;
}

void AddGrid(FigureScene& scene, const Axes& axes, const std::vector<Tick>& xTicks,
             const std::vector<Tick>& yTicks) {
  const FigureRect& f = axes.frame;
  for (const Tick& tick : xTicks) {
    if (tick.label.empty()) continue;
    const double x = axes.X(tick.position);
    AddToScene(scene, Segment({x, f.top}, {x, f.bottom}, GridColour, GridWidth));
  }
  for (const Tick& tick : yTicks) {
    const double y = axes.Y(tick.position);
    AddToScene(scene, Segment({f.left, y}, {f.right, y}, GridColour, GridWidth));
  }
}

void AddBand(FigureScene& scene, const Axes& axes, const ReportFigure& figure,
             const FigureSeries& series, FigureColour colour) {
  const FiducialBand& band = series.band;
  if (band.mortalities.size() < 2) return;
  FigurePath area;
  auto at = [&](double log, double mortality) {
    const double u = figure.logarithmicConcentration ? log : std::pow(10.0, log);
    return FigurePoint{axes.X(u), CurveY(axes, mortality)};
  };
  for (std::size_t i = 0; i < band.mortalities.size(); ++i)
    area.points.push_back(at(band.lowerLogs[i], band.mortalities[i]));
  for (std::size_t i = band.mortalities.size(); i-- > 0;)
    area.points.push_back(at(band.upperLogs[i], band.mortalities[i]));
  area.colour = colour;
  area.width = 0;
  area.closed = true;
  area.fillOpacity = BandOpacity;
  area.clipped = true;
  AddToScene(scene, std::move(area));
}

double FittedMortalityAt(const FigureSeries& series, double logConcentration) {
  const double z = series.intercept + series.slope * logConcentration;
  const double c = series.naturalMortality;
  return c + (1 - c) * ToleranceAt(series.model, z, false).lower;
}

void AddFittedCurve(FigureScene& scene, const Axes& axes, const ReportFigure& figure,
                    const FigureSeries& series, FigureColour colour) {
  FigurePath curve;
  for (int i = 0; i <= CurveSamples; ++i) {
    const double u = axes.x.minimum + (axes.x.maximum - axes.x.minimum) * i / CurveSamples;
    const double log = figure.logarithmicConcentration ? u : (u > 0 ? std::log10(u) : -HUGE_VAL);
    const double p = std::isfinite(log) ? FittedMortalityAt(series, log) : series.naturalMortality;
    curve.points.push_back({axes.X(u), CurveY(axes, p)});
  }
  curve.colour = colour;
  curve.width = CurveWidth;
  curve.clipped = true;
  AddToScene(scene, std::move(curve));
}

FigureMarker Marker(const CurveLook& look, FigurePoint at) {
  FigureMarker marker;
  marker.at = at;
  marker.shape = look.shape;
  marker.filled = look.filled;
  marker.colour = look.colour;
  marker.size = MarkerSize;
  return marker;
}

// Where a label lies along its axis.
struct LabelSpan {
  double low = 0, high = 0;
};

// Takes the span when it keeps a gap from every span taken so far.
bool TakeSpan(std::vector<LabelSpan>& taken, LabelSpan span) {
  for (const LabelSpan& other : taken)
    if (span.low < other.high + Gap / 2 && other.low < span.high + Gap / 2) return false;
  taken.push_back(span);
  return true;
}

std::vector<Tick> ByRank(std::vector<Tick> ticks) {
  std::stable_sort(ticks.begin(), ticks.end(),
                   [](const Tick& a, const Tick& b) { return a.rank < b.rank; });
  return ticks;
}

// The axis break on a frame side: the scale stops short of the edge where
// 0 % or 100 % stand.
void AddBreak(FigureScene& scene, double x, double y) {
  FigurePath gap = Segment({x, y - 1.6}, {x, y + 1.6}, FigureWhite, 2 * FrameWidth);
  AddToScene(scene, gap);
  for (double offset : {-1.6, 1.6})
    AddToScene(scene, Segment({x - 3, y + offset + 1.2}, {x + 3, y + offset - 1.2}, FigureBlack,
                              FrameWidth));
}

void AddFrameAndTicks(FigureScene& scene, const Axes& axes, const std::vector<Tick>& xTicks,
                      const std::vector<Tick>& yTicks) {
  const FigureRect& f = axes.frame;
  FigurePath frame;
  frame.points = {{f.left, f.top}, {f.right, f.top}, {f.right, f.bottom}, {f.left, f.bottom}};
  frame.closed = true;
  frame.width = FrameWidth;
  AddToScene(scene, frame);
  const double labelsY = f.bottom + TickLength + Gap / 2 + MeasureFigureText("0", TickFont).ascent;
  std::vector<LabelSpan> taken;
  for (const Tick& tick : ByRank(xTicks)) {
    const double x = axes.X(tick.position);
    const double length = tick.label.empty() ? MinorTickLength : TickLength;
    AddToScene(scene, Segment({x, f.bottom}, {x, f.bottom + length}, FigureBlack, FrameWidth));
    const double half = MeasureFigureText(tick.label, TickFont).width / 2;
    if (!tick.label.empty() && TakeSpan(taken, {x - half, x + half}))
      AddToScene(scene, Text(tick.label, {x, labelsY}, TextAnchor::Middle, TickFont));
  }
  const double labelsX = f.left - TickLength - Gap / 2;
  taken.clear();
  // Digits are about 3/4 of the font size high.
  const double half = 0.75 * TickFont / 2;
  auto yLabel = [&](const std::string& label, double y) {
    AddToScene(scene, Segment({f.left - TickLength, y}, {f.left, y}, FigureBlack, FrameWidth));
    if (TakeSpan(taken, {y - half, y + half}))
      AddToScene(scene,
                 Text(label, {labelsX, y + DigitMiddle(TickFont)}, TextAnchor::End, TickFont));
  };
  if (axes.y.kind == Probit) {
    yLabel("0", f.bottom);
    yLabel("100", f.top);
  }
  for (const Tick& tick : ByRank(yTicks)) yLabel(tick.label, axes.Y(tick.position));
  if (axes.y.kind == Probit) {
    for (double x : {f.left, f.right}) {
      AddBreak(scene, x, (f.bottom + axes.scaleBottom) / 2);
      AddBreak(scene, x, (f.top + axes.scaleTop) / 2);
    }
  }
}

void AddLegend(FigureScene& scene, const ReportFigure& figure, const Legend& legend, double top,
               double left, int count) {
  for (int k = 0; k < count; ++k) {
    const CurveLook& look = CurveLooks[k];
    const int column = k % legend.columns;
    const double x = left + column * (legend.columnWidth + LegendColumnGap);
    const double middle = top + (legend.rows[k] + 0.5) * LegendRow;
    if (figure.curves[k].hasFit)
      AddToScene(scene, Segment({x, middle}, {x + LegendSample, middle}, look.colour, CurveWidth));
    AddToScene(scene, Marker(look, {x + LegendSample / 2, middle}));
    for (std::size_t line = 0; line < legend.texts[k].size(); ++line)
      AddToScene(scene,
                 Text(legend.texts[k][line],
                      {x + LegendSample + Gap, middle + line * LegendRow + DigitMiddle(LegendFont)},
                      TextAnchor::Start, LegendFont));
  }
  double y = top + legend.rowCount * LegendRow + Gap;
  for (const std::string& note : legend.notes) {
    y += NoteRow;
    AddToScene(scene,
               Text(note, {left, y - 0.3 * NoteFont}, TextAnchor::Start, NoteFont, NoteColour));
  }
}

double WidestLabel(const std::vector<Tick>& ticks, double size) {
  double widest = 0;
  for (const Tick& tick : ticks)
    widest = std::max(widest, MeasureFigureText(tick.label, size).width);
  return widest;
}

}  // namespace

FigureScene LayOutReportFigure(const ReportFigure& figure, double width, double height) {
  FigureScene scene;
  scene.width = width;
  scene.height = height;
  scene.title = figure.title;
  const int count = std::min<int>(static_cast<int>(figure.curves.size()), MaxPlottedCurves);

  Axes axes;
  axes.x = ConcentrationAxis(figure);
  axes.y = MortalityAxis(figure);
  const std::vector<Tick> xTicks = ConcentrationTicks(axes.x, figure.language);
  std::vector<Tick> yTicks = MortalityTicks(axes.y, figure.language);
  std::vector<Tick> yLabels = yTicks;
  if (axes.y.kind == Probit) yLabels.push_back({0, "100"});

  const TextExtent tick = MeasureFigureText("0123456789", TickFont);
  const TextExtent axisTitle = MeasureFigureText("Mg", AxisTitleFont);

  FigureRect& f = axes.frame;
  f.top = Padding + tick.ascent / 2;
  if (!figure.title.empty()) {
    const TextExtent title = MeasureFigureText(figure.title, FigureTitleFont, true);
    FigureText heading = Text(figure.title, {width / 2, Padding + title.ascent}, TextAnchor::Middle,
                              FigureTitleFont);
    heading.bold = true;
    AddToScene(scene, heading);
    f.top = Padding + title.ascent + title.descent + Gap + tick.ascent / 2;
  }
  const double belowFrame = TickLength + Gap / 2 + tick.ascent + tick.descent + Gap +
                            axisTitle.ascent + axisTitle.descent + 2 * Gap;
  f.left = Padding + axisTitle.ascent + axisTitle.descent + Gap + WidestLabel(yLabels, TickFont) +
           Gap / 2 + TickLength;
  // The legend starts under the frame, or at the left padding when its
  // texts need the room.
  double widest = 0;
  for (int k = 0; k < count; ++k)
    widest = std::max(widest, MeasureFigureText(figure.curves[k].legend, LegendFont).width);
  const double legendLeft =
      LegendSample + Gap + widest <= width - Padding - f.left ? f.left : Padding;
  Legend legend = LayOutLegend(figure, count, legendLeft, width);
  // The notes give way when they would leave the plot less than this part
  // of the figure's height (a report says the same in its text).
  if (height - Padding - legend.height - belowFrame - f.top < SmallestPlotShare * height &&
      !figure.notes.empty()) {
    ReportFigure withoutNotes = figure;
    withoutNotes.notes.clear();
    legend = LayOutLegend(withoutNotes, count, legendLeft, width);
  }
  f.bottom = height - Padding - legend.height - belowFrame;
  const double lastLabel =
      xTicks.empty() ? 0 : MeasureFigureText(xTicks.back().label, TickFont).width;
  f.right = width - Padding - std::max(lastLabel / 2, MeasureFigureText("0", TickFont).width);
  // A figure too small for its texts still gets a frame.
  f.bottom = std::max(f.bottom, f.top + 2 * EdgeStrip + 10);
  f.right = std::max(f.right, f.left + 10);
  const double strip = axes.y.kind == Probit ? EdgeStrip : 0;
  axes.scaleTop = f.top + strip;
  axes.scaleBottom = f.bottom - strip;
  scene.clip = {f.left, axes.scaleTop, f.right, axes.scaleBottom};

  AddGrid(scene, axes, xTicks, yTicks);
  for (int k = 0; k < count; ++k)
    AddBand(scene, axes, figure, figure.curves[k], CurveLooks[k].colour);
  for (int k = 0; k < count; ++k)
    if (figure.curves[k].hasFit)
      AddFittedCurve(scene, axes, figure, figure.curves[k], CurveLooks[k].colour);
  AddFrameAndTicks(scene, axes, xTicks, yTicks);
  for (int k = 0; k < count; ++k)
    for (const FigureObservation& point : figure.curves[k].points)
      AddToScene(scene, Marker(CurveLooks[k], {axes.X(AxisUnit(figure, point.concentration)),
                                               MortalityY(axes, point.mortality)}));

  // The axis titles.
  const double xTitleY =
      f.bottom + TickLength + Gap / 2 + tick.ascent + tick.descent + Gap + axisTitle.ascent;
  AddToScene(scene, Text(FittedText(figure.xTitle, AxisTitleFont, f.right - f.left),
                         {(f.left + f.right) / 2, xTitleY}, TextAnchor::Middle, AxisTitleFont));
  // The probit scale is told by its ticks and a note.
  // Centred on the scale; moved when the scale is shorter than the title,
  // which may then take the room from the top padding to the concentration
  // axis's labels.
  const double roomTop = Padding, roomBottom = xTitleY - axisTitle.ascent - Gap;
  const std::string yText = FittedText(std::string(Say(figure.language, Words::FigureMortality)),
                                       AxisTitleFont, roomBottom - roomTop);
  const double half = MeasureFigureText(yText, AxisTitleFont).width / 2;
  const double yMiddle = std::clamp((axes.scaleTop + axes.scaleBottom) / 2, roomTop + half,
                                    std::max(roomTop + half, roomBottom - half));
  FigureText yTitle =
      Text(yText, {Padding + axisTitle.ascent, yMiddle}, TextAnchor::Middle, AxisTitleFont);
  yTitle.vertical = true;
  AddToScene(scene, yTitle);

  const double legendTop = xTitleY + axisTitle.descent + 2 * Gap;
  AddLegend(scene, figure, legend, legendTop, legendLeft, count);
  return scene;
}

}  // namespace cl50
