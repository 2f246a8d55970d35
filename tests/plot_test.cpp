// The graph drawn into the picture: frame, axes, labels, symbols and curves.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/program_state.h"
#include "graph/curve_fits.h"
#include "graph/plot_axes.h"
#include "graph/plot_band.h"
#include "graph/plot_symbols.h"
#include "graph/probit_axis.h"
#include "model/number_format.h"
#include "model/safe_math.h"
#include "platform/cp850.h"
#include "platform/png_writer.h"
#include "calculs/lc50_fit.h"
#include "calculs/limits_command.h"
#include "engine/numerics.h"
#include "tests/plot_fixture.h"

namespace cl50 {

namespace {

class Plot : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }

  // Essai alone in the table, marked, fitted and scaled as the menu does.
  void PrepareEssai() {
    AddEssai();
    ScaleAxesFromData();
  }

  // Screen position of a point given in axis units.
  int ScreenX(double u) const { return origin_.left + MapX(u); }
  int ScreenY(double u) const { return origin_.top + MapY(u); }

  FrameOrigin origin_;
};

// Columns of the frame's width with a pixel 2 rows under the axis: the ticks.
int TickColumns(int left, int right, int row) {
  int n = 0;
  for (int x = left; x <= right; ++x) n += PixelSet(x, row);
  return n;
}

TEST_F(Plot, StartUpFrameIsPlacedAtItsPercentagesOfTheScreen) {
  ChooseGraphicsDisplay(GraphicsDisplayKind::Memory);
  ASSERT_TRUE(OpenGraph(15, 15, 75, 85, true));
  EXPECT_EQ(PlotFrame.left, 96);
  EXPECT_EQ(PlotFrame.top, 72);
  EXPECT_EQ(PlotFrame.right, 479);
  EXPECT_EQ(PlotFrame.bottom, 407);
  EXPECT_TRUE(PixelSet(96, 72) && PixelSet(479, 407) && PixelSet(300, 72) && PixelSet(96, 300));
  EXPECT_EQ(CountSet(97, 73, 478, 406), 0);
  CloseGraph();

  // The percentages become the settings; a frame without its box draws nothing.
  ASSERT_TRUE(OpenGraph(15, 15, 50, 40, false));
  EXPECT_EQ(GraphSettings.frameRight, 50);
  EXPECT_EQ(GraphSettings.frameBottom, 40);
  EXPECT_EQ(PlotFrame.right, 320);  // 319.5 rounds to even
  EXPECT_EQ(PlotFrame.bottom, 192);
  EXPECT_EQ(CountSet(0, 0, 639, 479), 0);
  CloseGraph();
}

TEST_F(Plot, OpenGraphFailsAndChangesNothingWithoutDisplay) {
  ChooseGraphicsDisplay(GraphicsDisplayKind::None);
  EXPECT_FALSE(OpenGraph(10, 10, 20, 20, true));
  EXPECT_EQ(GraphSettings.frameLeft, 15);
  EXPECT_EQ(GraphSettings.frameRight, 75);
  EXPECT_FALSE(InGraphicsMode());
}

struct TickLabelCase {
  double value;
  const char* text;
};

TEST(FormatTickLabel, KeepsFourDecimalsWithoutTrailingZeros) {
  const TickLabelCase cases[] = {
      {0.2, "0.2"},          {1, "1"},          {10, "10"},           {1000, "1000"},
      {-0.5, "-0.5"},        {0.0001, "0.0001"}, {0.00004, "0"},      {0, "0"},
      {SafePow10(-1), "0.1"}, {SafePow10(2), "100"}, {SafePow10(-5), "0"}, {12.5, "12.5"},
      {0.25, "0.25"},        {-20, "-20"},
  };
  ResetProgramState();
  for (const auto& c : cases) EXPECT_EQ(FormatTickLabel(c.value), c.text) << c.value;
}

TEST(FormatTickLabel, LeavesTheNumberFormatAndHugeValuesAlone) {
  ResetProgramState();
  NumberFormat.digitsAfter = 1;
  NumberFormat.totalWidth = 6;
  EXPECT_EQ(FormatTickLabel(0.125), "0.125");
  EXPECT_EQ(NumberFormat.digitsAfter, 1);
  EXPECT_EQ(NumberFormat.totalWidth, 6);
  // Beyond fixed notation the exponent keeps its zeros.
  std::string huge = FormatTickLabel(1E40);
  EXPECT_NE(huge.find("E"), std::string::npos) << huge;
  EXPECT_EQ(huge.substr(huge.size() - 2), "40") << huge;
  ResetProgramState();
}

TEST_F(Plot, EssaiGraphHasLogTicksAtEachDecadeAndMinorTicksBetween) {
  PrepareEssai();
  ASSERT_EQ(GraphSettings.xAxis.kind, Logarithmic);
  EXPECT_EQ(GraphSettings.xAxis.minimum, 0);
  EXPECT_EQ(GraphSettings.xAxis.maximum, 2);
  origin_ = DrawGraphInMemory();
  const int bottom = 407;
  // Major ticks 5 pixels long at 1, 10 and 100; 8 minor ones of 3 in each decade.
  for (double decade : {0.0, 1.0, 2.0}) {
    int x = ScreenX(decade);
    EXPECT_TRUE(PixelSet(x, bottom + 5)) << decade;
  }
  EXPECT_EQ(ScreenX(0.0), 96);
  EXPECT_EQ(ScreenX(1.0), 288);  // 191.5 rounds to even
  EXPECT_EQ(ScreenX(2.0), 479);
  for (double decade : {0.0, 1.0})
    for (int k = 2; k <= 9; ++k) {
      int x = ScreenX(decade + SafeLog10(k));
      EXPECT_TRUE(PixelSet(x, bottom + 3)) << decade << " " << k;
      EXPECT_FALSE(PixelSet(x, bottom + 4)) << decade << " " << k;
    }
  EXPECT_EQ(TickColumns(96, 479, bottom + 2), 3 + 16);
  // Tick labels under the major ticks.
  EXPECT_GT(CountSet(80, bottom + 6, 112, bottom + 20), 0);
  EXPECT_GT(CountSet(463, bottom + 6, 495, bottom + 20), 0);
  CloseGraph();
}

TEST_F(Plot, DecadeMinusOneToOneHasThreeMajorTicksAndNoMinorAfterTheLast) {
  GraphSettings.xAxis = {Logarithmic, -1, 1, 1};
  origin_ = DrawGraphInMemory();
  EXPECT_EQ(TickColumns(96, 479, 409), 3 + 16);
  EXPECT_EQ(CountSet(480, 408, 639, 411), 0);
  CloseGraph();
}

TEST_F(Plot, EssaiGraphHasTheMortalityAxisFrom0To1) {
  PrepareEssai();
  const AxisScale& y = GraphSettings.yAxis;
  EXPECT_NEAR(y.minimum, 0, 1e-12);
  EXPECT_NEAR(y.maximum, 1, 1e-12);
  double step = y.interval;
  EXPECT_TRUE(std::fabs(step - 0.2) < 1e-12 || std::fabs(step - 0.5) < 1e-12) << step;
  origin_ = DrawGraphInMemory();
  int ticks = static_cast<int>(std::lround(1 / step));
  for (int i = 0; i <= ticks; ++i) {
    int py = ScreenY(i * step);
    EXPECT_TRUE(PixelSet(91, py) && PixelSet(95, py)) << i;  // 5 pixels left of the axis
    EXPECT_GT(CountSet(60, py - 12, 89, py + 8), 0) << i;    // its label
  }
  EXPECT_EQ(ScreenY(0.0), 407);
  EXPECT_EQ(ScreenY(1.0), 72);
  CloseGraph();
}

TEST_F(Plot, EssaiPointsAreFilledCirclesAndTheFitCrossesHalfAtTheLc50) {
  PrepareEssai();
  origin_ = DrawGraphInMemory();
  const Curve& essai = CurveAt(1);
  EXPECT_NEAR(essai.logLc50, 1.465962, 5e-7);
  for (int i = 0; i < essai.pointCount; ++i) {
    const DosePoint& p = essai.points[i];
    // The plot takes SafeLog10, which puts 10 a hair below 1: 191.5 pixels
    // round down there, not to the even 192 of the tick at exactly 1.
    int x = ScreenX(SafeLog10(p.concentration));
    int y = ScreenY(static_cast<double>(p.killed) / p.total);
    // A filled disc of radius 3: its centre and the pixels one off it.
    EXPECT_EQ(CountSet(x - 1, y - 1, x + 1, y + 1), 9) << i;
    EXPECT_TRUE(PixelSet(x - 3, y) && PixelSet(x + 3, y) && PixelSet(x, y - 3) && PixelSet(x, y + 3))
        << i;
    EXPECT_FALSE(PixelSet(x - 3, y - 3)) << i;
  }
  // One sample per pixel column: at the LC50 the curve is at mortality 0.5.
  int x = ScreenX(essai.logLc50), y = ScreenY(0.5);
  EXPECT_EQ(x, 96 + 281);
  EXPECT_GT(CountSet(x, y - 1, x, y + 1), 0);
  // Left of it the curve is lower on the screen (lower mortality), right of it higher.
  for (double u : {0.2, 0.8, 1.2, 1.7, 1.9}) {
    int cx = ScreenX(u);
    int cy = ScreenY(FittedMortality(std::pow(10.0, u), {essai.logLc50, essai.sigma}));
    EXPECT_GT(CountSet(cx, cy - 1, cx, cy + 1), 0) << u;
  }
  EXPECT_EQ(CountSet(ScreenX(0.5), 73, ScreenX(0.5), ScreenY(0.5)), 0);
  EXPECT_EQ(CountSet(ScreenX(1.8), ScreenY(0.5), ScreenX(1.8), 406), 0);
  CloseGraph();
}

TEST_F(Plot, EssaiGraphLabelsTheCurveAndBothAxes) {
  PrepareEssai();
  origin_ = DrawGraphInMemory();
  EXPECT_EQ(GraphSettings.curveLabels[0], "Essai");
  EXPECT_EQ(GraphSettings.xTitle, "mg/l");
  EXPECT_EQ(GraphSettings.yTitle, "Mortalité"_cp);
  // The label column 30 pixels right of the frame, one tenth down: symbol then text.
  const int symbolX = 479 + 30, labelY = 72 + 33;
  EXPECT_EQ(CountSet(symbolX - 1, labelY - 1, symbolX + 1, labelY + 1), 9);
  EXPECT_GT(CountSet(symbolX + 20, labelY - 10, 639, labelY + 10), 20);
  EXPECT_EQ(CountSet(481, 130, 639, 400), 0);  // one curve, one label
  // "mg/l" centred under the axis.
  EXPECT_GT(CountSet(250, 446, 330, 470), 10);
  // "Mortalité" reads upwards from x = 96 - 79: taller than wide.
  int minY = 479, maxY = 0, minX = 639, maxX = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 50; ++x)
      if (PixelSet(x, y)) {
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
      }
  EXPECT_GE(minX, 10);
  EXPECT_GT(maxY - minY, 3 * (maxX - minX));
  EXPECT_LT(minY, 240);
  EXPECT_GT(maxY, 240);
  // No graph title by default: nothing above the frame but the top tick label.
  EXPECT_EQ(CountSet(0, 0, 639, 62), 0);
  CloseGraph();
}

TEST_F(Plot, EssaiGraphAsPngForPeopleToLookAt) {
  PrepareEssai();
  GraphSettings.graphTitle = "Toxicité aiguë à 96 h"_cp;
  GraphSettings.grid = FullGrid;
  origin_ = DrawGraphInMemory();
  CloseGraph();
  std::filesystem::path dir = std::filesystem::path(CL50_BINARY).parent_path();
  EXPECT_TRUE(WritePicturePng(GraphPicture(), (dir / "plot_essai.png").string()));
  // The title above the frame, the dotted grid inside.
  EXPECT_GT(CountSet(150, 24, 420, 60), 20);
  int row = ScreenY(GraphSettings.yAxis.interval);
  int dotted = CountSet(97, row, 478, row);
  EXPECT_GT(dotted, 100);
  EXPECT_LT(dotted, 300);
}

// Which parts each aspect draws: labels (and title), symbols, observed line, fitted curve.
struct AspectCase {
  CurveAspect aspect;
  bool labels, symbols, observedLine, fittedCurve;
};

void PrintTo(const AspectCase& c, std::ostream* out) { *out << "aspect " << int(c.aspect); }

class PlotAspect : public Plot, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(PlotAspect, DrawsWhatTheAspectAsksFor) {
  const AspectCase& c = GetParam();
  PrepareEssai();
  GraphSettings.aspect = c.aspect;
  GraphSettings.graphTitle = "Titre";
  origin_ = DrawGraphInMemory();
  const Curve& essai = CurveAt(1);
  EXPECT_EQ(CountSet(481, 72, 639, 407) > 0, c.labels);
  EXPECT_EQ(CountSet(0, 0, 639, 60) > 0, c.labels);  // the graph title
  // Point 3 (40 mg/l, 0.65): a disc, or a dot on the line.
  int px = ScreenX(SafeLog10(40.0)), py = ScreenY(0.65);
  EXPECT_EQ(PixelSet(px + 2, py + 2), c.symbols);
  EXPECT_EQ(PixelSet(px, py), c.symbols || c.observedLine);
  // Half way between points 3 and 4 on the observed line, 14 pixels under the fit.
  int mx = (ScreenX(SafeLog10(80.0)) + px) / 2, my = (ScreenY(0.95) + py) / 2;
  EXPECT_EQ(CountSet(mx - 1, my - 1, mx + 1, my + 1) > 0, c.observedLine);
  int fx = ScreenX(essai.logLc50 + 0.4);
  int fy = ScreenY(FittedMortality(std::pow(10.0, essai.logLc50 + 0.4), {essai.logLc50, essai.sigma}));
  EXPECT_EQ(PixelSet(fx, fy), c.fittedCurve);
  CloseGraph();
}

INSTANTIATE_TEST_SUITE_P(
    Aspects, PlotAspect,
    ::testing::Values(AspectCase{PointsOnly, true, true, false, false},
                      AspectCase{ObservedLineOnly, false, false, true, false},
                      AspectCase{FittedCurveOnly, true, false, false, true},
                      AspectCase{PointsAndObservedLine, true, true, true, false},
                      AspectCase{PointsAndFittedCurve, true, true, false, true}));

TEST_F(Plot, UnfittedCurveHasNoFittedCurve) {
  AddEssai(false);
  ScaleAxesFromData();
  origin_ = DrawGraphInMemory();
  // Inside the frame only the four discs of the points.
  EXPECT_LE(CountSet(97, 73, 478, 406), 4 * 37);
  EXPECT_GT(CountSet(97, 73, 478, 406), 4 * 20);
  CloseGraph();
}

TEST_F(Plot, CurveLabelsSkipEmptyTitles) {
  AddCurve("", {{10, 20, 5}, {20, 20, 10}}, false);
  AddCurve("Deux", {{10, 20, 8}, {30, 20, 12}}, false);
  GraphSelection.marks[1] = true;
  ScaleAxesFromData();
  origin_ = DrawGraphInMemory();
  // Curve 2 keeps its symbol (a circle) but takes the first row.
  const int x = 509, y = 72 + 33;
  EXPECT_TRUE(PixelSet(x + 3, y));
  EXPECT_FALSE(PixelSet(x, y));
  EXPECT_EQ(CountSet(481, y + 12, 639, 407), 0);
  CloseGraph();
}

TEST_F(Plot, OnlyTheFirstNineMarkedCurvesAreDrawnWithSymbols1To9) {
  for (int i = 1; i <= 10; ++i) {
    std::string title = "C" + std::to_string(i);
    AddCurve(title.c_str(), {{10.0 * i, 20, 5}, {20.0 * i, 20, 10}}, false);
    CurveAt(i).abscissaTitle = "t" + std::to_string(i);
    GraphSelection.marks[i - 1] = true;
  }
  EXPECT_EQ(PlottedCurves(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ScaleAxesFromData();
  origin_ = DrawGraphInMemory();
  EXPECT_EQ(GraphSettings.curveLabels[8], "C9");
  EXPECT_EQ(GraphSettings.xTitle, "t9");
  // The ninth label row holds a star: its diagonal corner and its top.
  const int x = 509, step = 33, y = 72 + 9 * step;
  EXPECT_TRUE(PixelSet(x - 3, y - 3) && PixelSet(x, y - 3) && PixelSet(x + 3, y));
  // Curve 10's points (100 and 200 mg/l) are not drawn.
  int px = ScreenX(SafeLog10(200.0)), py = ScreenY(0.5);
  EXPECT_FALSE(PixelSet(px, py));
  EXPECT_TRUE(PixelSet(ScreenX(SafeLog10(180.0)), py));  // curve 9's
  CloseGraph();
}

TEST_F(Plot, NoMarkedCurveKeepsTheTitles) {
  AddEssai();
  GraphSelection.marks[0] = false;
  GraphSettings.xTitle = "avant";
  origin_ = DrawGraphInMemory();
  EXPECT_EQ(GraphSettings.xTitle, "avant");
  EXPECT_EQ(GraphSettings.yTitle, "Mortalité"_cp);
  CloseGraph();
}

// Symbols around (50, 50) with half-size 3: pixels that must be set and clear.
struct SymbolCase {
  int kind;
  std::vector<std::pair<int, int>> set, clear;
};

TEST(DrawSymbol, DrawsEachOfTheNineSymbols) {
  const SymbolCase cases[] = {
      {DotSymbol, {{0, 0}}, {{1, 0}, {0, 1}}},
      {FilledCircle, {{0, 0}, {3, 0}, {-3, 0}, {0, 3}, {0, -3}, {2, 2}}, {{3, 3}, {4, 0}}},
      {Circle, {{3, 0}, {-3, 0}, {0, 3}, {0, -3}}, {{0, 0}, {1, 1}, {3, 3}}},
      {FilledSquare, {{0, 0}, {-3, -3}, {3, 3}, {2, -1}}, {{4, 0}}},
      {Square, {{-3, -3}, {3, 3}, {0, 3}, {-3, 0}}, {{0, 0}, {2, 2}}},
      {FilledTriangle, {{0, -3}, {-3, 3}, {3, 3}, {0, 1}}, {{-3, -3}, {3, -3}}},
      {Triangle, {{0, -3}, {-3, 3}, {3, 3}, {0, 3}}, {{0, 1}, {-3, -3}}},
      {PlusSign, {{0, -3}, {0, 3}, {-3, 0}, {3, 0}, {0, 0}}, {{-3, -3}, {3, 3}}},
      {Cross, {{-3, -3}, {3, 3}, {-3, 3}, {3, -3}, {0, 0}}, {{0, -3}, {3, 0}}},
      {Star, {{-3, -3}, {3, 3}, {0, -3}, {3, 0}}, {{1, -3}, {3, 1}}},
  };
  for (const auto& c : cases) {
    ResetProgramState();
    DrawSymbol(50, 50, c.kind, 3, 0);
    for (auto [dx, dy] : c.set) EXPECT_TRUE(PixelSet(50 + dx, 50 + dy)) << c.kind << ": " << dx << "," << dy;
    for (auto [dx, dy] : c.clear) EXPECT_FALSE(PixelSet(50 + dx, 50 + dy)) << c.kind << ": " << dx << "," << dy;
    EXPECT_EQ(GetX(), 50);
    EXPECT_EQ(GetY(), 50);
  }
  ResetProgramState();
  DrawSymbol(50, 50, 10, 3, 0);  // no such symbol
  EXPECT_EQ(CountSet(0, 0, 639, 479), 0);
  // Joined in a line style: a dotted line from the current position.
  MoveTo(10, 100);
  DrawSymbol(41, 100, DotSymbol, 3, DottedLn + 1);
  EXPECT_TRUE(PixelSet(10, 100) && PixelSet(11, 100));
  EXPECT_FALSE(PixelSet(12, 100) || PixelSet(13, 100));
  ResetProgramState();
}

// Settings a manual scale or the dialogs allow, which the drawing must
// survive without dividing by zero, hanging or drawing nonsense. The fitted
// curve alone is drawn inside the frame unless the case says otherwise.
struct OddCase {
  const char* name;
  void (*setUp)();
  bool xTicks, yTicks, insideFrame;
};

void ZeroXRange() { GraphSettings.xAxis = {Logarithmic, 1, 1, 1}; }
void ZeroYRange() { GraphSettings.yAxis = {Linear, 0.5, 0.5, 0.1}; }
void ZeroInterval() { GraphSettings.yAxis.interval = 0; }
void ZeroWidth() { GraphSettings.frameRight = GraphSettings.frameLeft; }
void ZeroHeight() { GraphSettings.frameBottom = GraphSettings.frameTop; }
void ThousandIntervals() { GraphSettings.xAxis = {Linear, 0, 100, 0.1}; }
void TinyInterval() { GraphSettings.yAxis.interval = 1E-300; }
void FarOutsideScale() {
  GraphSettings.xAxis = {Linear, 0, 1E-12, 2E-13};
  GraphSettings.aspect = PointsAndObservedLine;  // every point some 10^15 pixels away
}
void ReversedRange() { GraphSettings.yAxis = {Linear, 1, 0, 0.2}; }

TEST_F(Plot, OddSettingsDrawWhatCanBeDrawn) {
  const OddCase cases[] = {
      {"zero x range", ZeroXRange, false, true, false},
      {"zero y range", ZeroYRange, true, false, false},
      {"zero interval", ZeroInterval, true, false, true},
      {"zero width", ZeroWidth, false, true, false},
      {"zero height", ZeroHeight, true, false, false},
      {"1000 intervals", ThousandIntervals, false, true, true},
      {"tiny interval", TinyInterval, true, false, true},
      {"far outside", FarOutsideScale, true, true, false},
      {"reversed", ReversedRange, true, false, true},
  };
  for (const auto& c : cases) {
    ResetProgramState();
    PrepareEssai();
    GraphSettings.aspect = FittedCurveOnly;
    c.setUp();
    origin_ = DrawGraphInMemory();
    int left = origin_.left, right = left + PlotFrame.right;
    int top = origin_.top, bottom = top + PlotFrame.bottom;
    EXPECT_EQ(TickColumns(left, right, bottom + 2) > 0, c.xTicks) << c.name;
    EXPECT_EQ(CountSet(left - 5, top, left - 1, bottom) > 0, c.yTicks) << c.name;
    EXPECT_EQ(CountSet(left + 1, top + 1, right - 1, bottom - 1) > 0, c.insideFrame) << c.name;
    CloseGraph();
  }
}

TEST_F(Plot, GridHasOneDottedLinePerTickAndNoneWithoutTicks) {
  PrepareEssai();
  GraphSettings.aspect = PointsOnly;
  GraphSettings.grid = FullGrid;
  GraphSettings.yAxis = {Linear, 0, 1, 0.25};
  origin_ = DrawGraphInMemory();
  int row = ScreenY(0.75), column = ScreenX(1.0);
  int dotted = CountSet(97, row, 478, row);
  EXPECT_GT(dotted, 150);
  EXPECT_LT(dotted, 250);
  EXPECT_GT(CountSet(column, 73, column, 406), 130);
  EXPECT_EQ(CountSet(97, ScreenY(0.875), 478, ScreenY(0.875)), 0);  // between the ticks
  CloseGraph();

  GraphSettings.grid = HorizontalGrid;
  origin_ = DrawGraphInMemory();
  EXPECT_GT(CountSet(97, row, 478, row), 150);
  EXPECT_LT(CountSet(column, 73, column, 406), 20);  // only points and the fit cross it
  CloseGraph();

  // No sensible tick count: no grid lines either.
  GraphSettings.grid = FullGrid;
  GraphSettings.yAxis.interval = 0;
  GraphSettings.xAxis = {Linear, 0, 100, 0.1};
  GraphSettings.aspect = FittedCurveOnly;
  origin_ = DrawGraphInMemory();
  EXPECT_LT(CountSet(97, 73, 478, 406), 700);  // the fitted curve alone
  CloseGraph();
}

TEST_F(Plot, LineToAPointBeyond16BitsKeepsItsSlope) {
  // Linear axes; the second point lies 335000 pixels right and up of the first.
  GraphSettings.aspect = PointsAndObservedLine;
  GraphSettings.xAxis = {Linear, 0, 1, 0.2};
  GraphSettings.yAxis = {Linear, 0, 0.001, 0.0002};
  AddCurve("Loin", {{0.1, 20, 0}, {0.1 + 335000.0 / 383, 20, 20}}, false);
  origin_ = DrawGraphInMemory();
  int x0 = ScreenX(0.1), y0 = ScreenY(0);
  ASSERT_EQ(y0, 407);
  // A 45-degree line up from the first point to the top of the frame.
  for (int d : {50, 150, 300}) EXPECT_GT(CountSet(x0 + d - 1, y0 - d, x0 + d + 1, y0 - d), 0) << d;
  CloseGraph();
}

// --- the probit scale, the confidence band, labels that fit ----------------------

// The rows of the frame's inside where column x has a set pixel.
std::vector<int> SetRowsOfColumn(int x) {
  std::vector<int> rows;
  for (int y = 73; y <= 406; ++y)
    if (PixelSet(x, y)) rows.push_back(y);
  return rows;
}

TEST_F(Plot, ProbitAxisHasFiftyPercentInTheMiddleAndSigmaOneProbitAway) {
  PrepareEssai();
  GraphSettings.yAxis.kind = Probit;
  ScaleAxesFromData();  // 1 % to 99 %: a symmetric range
  origin_ = DrawGraphInMemory();
  EXPECT_EQ(GraphSettings.yTitle, "Mortalité (%)"_cp);
  EXPECT_DOUBLE_EQ(PixelY(0), (PlotFrame.top + PlotFrame.bottom) / 2.0);
  // A tick at each percentage, its label left of it.
  for (double percent : ProbitTickPercents) {
    const int row = ScreenY(ProbitOf(percent / 100));
    EXPECT_TRUE(PixelSet(96 - 3, row)) << percent;
    EXPECT_GT(CountSet(60, row - 5, 88, row + 3), 3) << percent;
  }
  // One sigma each side of the log LC50 the fitted curve is at 15.9 % and
  // 84.1 %, one probit (yScale pixels) from the 50 % line.
  const Curve& essai = CurveAt(1);
  for (double k : {-1.0, 1.0}) {
    const double mortality = MortalityOfProbit(k);
    EXPECT_NEAR(PixelY(ProbitOf(mortality)) - PixelY(0), -k * PlotFrame.yScale, 1e-6) << k;
    const std::vector<int> rows = SetRowsOfColumn(ScreenX(essai.logLc50 + k * essai.sigma));
    ASSERT_FALSE(rows.empty()) << k;
    EXPECT_LE(std::abs(rows.front() - ScreenY(k)), 1) << k;
    EXPECT_LE(std::abs(rows.back() - ScreenY(k)), 1) << k;
  }
  CloseGraph();
}

TEST_F(Plot, ProbitAxisDrawsNoneAndAllAtTheFrameEdgesWithArrows) {
  AddCurve("Bords", {{10, 20, 0}, {20, 20, 10}, {40, 20, 20}}, false);
  GraphSettings.yAxis.kind = Probit;
  ScaleAxesFromData();
  origin_ = DrawGraphInMemory();
  const struct {
    double concentration;
    int edge, inward;
  } edges[] = {{10, 407, -1}, {40, 72, 1}};
  for (const auto& e : edges) {
    const int x = ScreenX(SafeLog10(e.concentration));
    EXPECT_TRUE(PixelSet(x, e.edge + 10 * e.inward)) << e.concentration;  // the disc
    EXPECT_TRUE(PixelSet(x, e.edge + 4 * e.inward)) << e.concentration;   // the stem
    // The arrow's head at the edge, pointing out of the frame.
    EXPECT_TRUE(PixelSet(x - 2, e.edge + 2 * e.inward) && PixelSet(x + 2, e.edge + 2 * e.inward))
        << e.concentration;
    EXPECT_FALSE(PixelSet(x - 2, e.edge + 6 * e.inward)) << e.concentration;
  }
  EXPECT_TRUE(PixelSet(ScreenX(SafeLog10(20.0)), ScreenY(0)));  // 50 % as it is
  CloseGraph();
}

// The analysis the band comes from, with the options of "Limites".
PlottedFit BandedFit(const Curve& curve) { return AnalysedFitOf(curve, LimitsOptions(LimitsDialog), true); }

TEST_F(Plot, BandIsTheEnginesFiducialLimitsDottedAroundTheFittedCurve) {
  PrepareEssai();
  const Curve& essai = CurveAt(1);
  const FiducialBand band = BandedFit(essai).band;
  DoseResponseOptions median = LimitsOptions(LimitsDialog);
  median.percents = {50};
  const DoseResponseResult r = AnalyseDoseResponse(DoseGroupsOf(essai), median);
  ASSERT_EQ(r.outcome, FitOutcome::Ok);
  const auto at = std::find(band.mortalities.begin(), band.mortalities.end(), 0.5);
  ASSERT_NE(at, band.mortalities.end());
  const std::size_t i = static_cast<std::size_t>(at - band.mortalities.begin());
  EXPECT_EQ(band.lowerLogs[i], r.lethal[0].lowerLog);
  EXPECT_EQ(band.upperLogs[i], r.lethal[0].upperLog);
  EXPECT_LT(band.lowerLogs[i], essai.logLc50);
  EXPECT_GT(band.upperLogs[i], essai.logLc50);
  // Narrowest near the middle of the data, wider towards the ends.
  EXPECT_GT(band.upperLogs.front() - band.lowerLogs.front(), band.upperLogs[i] - band.lowerLogs[i]);
  EXPECT_GT(band.upperLogs.back() - band.lowerLogs.back(), band.upperLogs[i] - band.lowerLogs[i]);

  for (bool drawn : {false, true}) {
    GraphSettings.confidenceBand = drawn;
    origin_ = DrawGraphInMemory();
    const int row = ScreenY(0.5);
    for (double log : {band.lowerLogs[i], band.upperLogs[i]}) {
      const int x = ScreenX(log);
      EXPECT_EQ(CountSet(x - 2, row - 2, x + 2, row + 2) > 0, drawn) << log;
    }
    CloseGraph();
  }
}

// With the band the curve and its band are one analysis, that "Limites"
// was last asked for: its model (the probit for the Spearman–Kärber
// method), level, threshold and control; without it, the fit "Ajuste"
// stored.
TEST_F(Plot, BandAndCurveFollowTheLimitsDialog) {
  PrepareEssai();
  GraphSettings.confidenceBand = true;
  LimitsDialog.method = 'K';
  LimitsDialog.level = 80;
  LimitsDialog.threshold = 20;
  const GraphFits eighty = GraphFitsOfSettings();
  ASSERT_EQ(eighty.curves.size(), 1u);
  EXPECT_EQ(eighty.curves[0].line.model, ToleranceModel::Probit);
  EXPECT_EQ(eighty.band, "Limites fiducielles à 80 % (probit) ; sans témoin"_cp);
  LimitsDialog.level = 99;
  const FiducialBand wide = GraphFitsOfSettings().curves[0].band;
  LimitsDialog.method = 'L';
  LimitsDialog.level = 80;
  const GraphFits logit = GraphFitsOfSettings();
  EXPECT_EQ(logit.curves[0].line.model, ToleranceModel::Logit);
  EXPECT_EQ(logit.band, "Limites fiducielles à 80 % (logit) ; sans témoin"_cp);
  const auto middle = [](const FiducialBand& b) {
    const std::size_t i = static_cast<std::size_t>(
        std::find(b.mortalities.begin(), b.mortalities.end(), 0.5) - b.mortalities.begin());
    return std::pair{b.lowerLogs.at(i), b.upperLogs.at(i)};
  };
  const FiducialBand narrow = eighty.curves[0].band;
  EXPECT_LT(middle(wide).first, middle(narrow).first);
  EXPECT_GT(middle(wide).second, middle(narrow).second);
  LimitsDialog.method = 'P';
  origin_ = DrawGraphInMemory();
  const int x = ScreenX(middle(narrow).first), row = ScreenY(0.5);
  const int far = ScreenX(middle(wide).first);
  ASSERT_LT(far, x - 5);
  EXPECT_GT(CountSet(x - 2, row - 2, x + 2, row + 2), 0);
  EXPECT_EQ(CountSet(far - 2, row - 2, far + 2, row + 2), 0);  // not the band at 99 %
  CloseGraph();
  // Without the band, the stored fit of "Ajuste".
  GraphSettings.confidenceBand = false;
  const GraphFits stored = GraphFitsOfSettings();
  EXPECT_EQ(stored.curves[0].line.logLc50, CurveAt(1).logLc50);
  EXPECT_EQ(stored.curves[0].line.sigma, CurveAt(1).sigma);
  EXPECT_TRUE(stored.curves[0].band.mortalities.empty());
  EXPECT_TRUE(stored.band.empty());
}

// The cloglog's band around the cloglog's curve; for the average of the
// models, each curve's model of least AIC (the average has no curve of its
// own); Fieller's band whatever the report's limits, its line saying so.
TEST_F(Plot, BandOfTheCloglogAndOfTheModelOfLeastAic) {
  AddCurve("Bliss",
           {{49.057, 59, 6},
            {52.991, 60, 13},
            {56.911, 62, 18},
            {60.842, 56, 28},
            {64.759, 63, 52},
            {68.691, 59, 53},
            {72.611, 62, 61},
            {76.542, 60, 60}},
           false);
  ScaleAxesFromData();
  GraphSettings.confidenceBand = true;
  LimitsDialog.method = 'W';
  const GraphFits cloglog = GraphFitsOfSettings();
  ASSERT_EQ(cloglog.curves.size(), 1u);
  EXPECT_EQ(cloglog.band, "Limites fiducielles à 95 % (cloglog) ; sans témoin"_cp);
  const PlottedFit& fit = cloglog.curves[0];
  DoseResponseOptions options = LimitsOptions(LimitsDialog);
  ASSERT_EQ(options.model, ToleranceModel::Cloglog);
  const DoseResponseResult r = AnalyseDoseResponse(DoseGroupsOf(CurveAt(1)), options);
  ASSERT_EQ(r.outcome, FitOutcome::Ok);
  EXPECT_EQ(fit.line.model, ToleranceModel::Cloglog);
  EXPECT_EQ(fit.line.logLc50, r.logLc50);
  EXPECT_NEAR(FittedMortality(std::pow(10.0, r.logLc50), fit.line), 0.5, 1e-15);
  const auto at = std::find(fit.band.mortalities.begin(), fit.band.mortalities.end(), 0.5);
  ASSERT_NE(at, fit.band.mortalities.end());
  const std::size_t i = static_cast<std::size_t>(at - fit.band.mortalities.begin());
  EXPECT_EQ(fit.band.lowerLogs[i], r.lethal[1].lowerLog);
  origin_ = DrawGraphInMemory();
  const int row = ScreenY(0.5);
  EXPECT_GT(CountSet(ScreenX(r.logLc50) - 1, row - 1, ScreenX(r.logLc50) + 1, row + 1), 0);
  CloseGraph();

  // Bliss's beetles are best fitted by the cloglog, Essai by the probit.
  LimitsDialog.method = 'M';
  const GraphFits best = GraphFitsOfSettings();
  EXPECT_EQ(best.band, "Limites fiducielles à 95 % (plus petit AIC : cloglog) ; sans témoin"_cp);
  EXPECT_EQ(best.curves[0].line.model, ToleranceModel::Cloglog);
  EXPECT_EQ(best.curves[0].analysis.aic, r.aic);
  AddEssai();
  for (int k = 0; k < 2; ++k) GraphSelection.marks[k] = true;
  const GraphFits each = GraphFitsOfSettings();
  ASSERT_EQ(each.curves.size(), 2u);
  EXPECT_EQ(each.curves[1].line.model, ToleranceModel::Probit);
  EXPECT_EQ(each.band,
            "Limites fiducielles à 95 % (plus petit AIC de chaque courbe) ; sans témoin"_cp);

  LimitsDialog.method = 'P';
  LimitsDialog.limits = 'V';
  const GraphFits profile = GraphFitsOfSettings();
  EXPECT_EQ(profile.band, "Limites fiducielles (Fieller) à 95 % (probit) ; sans témoin"_cp);
  LimitsDialog.limits = 'F';
  EXPECT_EQ(GraphFitsOfSettings().curves[1].band.lowerLogs, profile.curves[1].band.lowerLogs);
}

// A control with deaths: the curve is c + (1 - c) F of the analysis with
// natural mortality, its band that analysis's, and the picture says so. At
// the CL50 (on the scale the natural mortality spares) the curve stands at
// c + (1 - c) / 2, and the band there at the CL50's limits; far below, curve
// and band both level off at c: the curve runs inside its own band.
TEST_F(Plot, BandWithNaturalMortalityIsAroundItsOwnCurve) {
  PrepareEssai();
  GraphSettings.confidenceBand = true;
  LimitsDialog.controlAnimals = 20;
  LimitsDialog.controlKilled = 4;
  const GraphFits fits = GraphFitsOfSettings();
  EXPECT_EQ(fits.band, "Limites fiducielles à 95 % (probit) ; témoin : 20 animaux, 4 morts"_cp);
  const PlottedFit& fit = fits.curves.at(0);
  DoseResponseOptions options = LimitsOptions(LimitsDialog);
  const DoseResponseResult r = AnalyseDoseResponse(DoseGroupsOf(CurveAt(1)), options);
  ASSERT_EQ(r.outcome, FitOutcome::Ok);
  ASSERT_TRUE(r.mortalityEstimated);
  EXPECT_EQ(fit.line.naturalMortality, r.naturalMortality);
  EXPECT_EQ(fit.line.logLc50, r.logLc50);
  const double c = r.naturalMortality, half = c + (1 - c) / 2;
  EXPECT_NEAR(FittedMortality(std::pow(10.0, r.logLc50), fit.line), half, 1e-15);
  const FiducialBand& band = fit.band;
  const auto at = std::find(band.mortalities.begin(), band.mortalities.end(), half);
  ASSERT_NE(at, band.mortalities.end());
  const std::size_t i = static_cast<std::size_t>(at - band.mortalities.begin());
  EXPECT_EQ(band.lowerLogs[i], r.lethal[1].lowerLog);  // CL50 among 10, 50, 90
  EXPECT_EQ(band.upperLogs[i], r.lethal[1].upperLog);
  EXPECT_NEAR(band.mortalities.front(), c, 1e-8);
  // Inside: at every mortality of the band the curve is between its limits.
  for (std::size_t k = 0; k < band.mortalities.size(); k += 25) {
    EXPECT_LE(FittedMortality(std::pow(10.0, band.lowerLogs[k]), fit.line), band.mortalities[k] + 1e-12);
    EXPECT_GE(FittedMortality(std::pow(10.0, band.upperLogs[k]), fit.line), band.mortalities[k] - 1e-12);
  }
  // On the picture: the curve through (CL50, c + (1 - c)/2), the band's dots
  // at its limits on that row, and the band's line at the top left.
  origin_ = DrawGraphInMemory();
  const int row = ScreenY(half);
  EXPECT_GT(CountSet(ScreenX(r.logLc50) - 1, row - 1, ScreenX(r.logLc50) + 1, row + 1), 0);
  for (double log : {band.lowerLogs[i], band.upperLogs[i]})
    EXPECT_GT(CountSet(ScreenX(log) - 2, row - 2, ScreenX(log) + 2, row + 2), 0) << log;
  EXPECT_GT(CountSet(0, 0, 300, 12), 20);
  CloseGraph();
}

// A band asked for a curve that has no fit: the picture says why, in the
// engine's words, beside what the band is.
TEST_F(Plot, ABandForACurveWithoutAFitSaysWhy) {
  AddCurve("Sans effet", {{1, 10, 3}, {2, 10, 3}, {4, 10, 3}}, false);
  AddEssai();
  for (int k = 0; k < 2; ++k) GraphSelection.marks[k] = true;
  ScaleAxesFromData();
  GraphSettings.confidenceBand = true;
  const GraphFits fits = GraphFitsOfSettings();
  ASSERT_EQ(fits.curves.size(), 2u);
  EXPECT_FALSE(fits.curves[0].fitted);
  EXPECT_EQ(fits.curves[0].outcome, FitOutcome::NoMortalityChange);
  EXPECT_TRUE(fits.curves[1].fitted);
  const std::vector<std::string> notes = GraphNotes(fits, PlottedCurves());
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], fits.band);
  EXPECT_EQ(notes[1], "Sans effet : La même mortalité à toutes les concentrations"_cp);
  // Without the band the curve is drawn with its points alone, as designed.
  GraphSettings.confidenceBand = false;
  EXPECT_TRUE(GraphNotes(GraphFitsOfSettings(), PlottedCurves()).empty());
}

TEST_F(Plot, DottedPathKeepsItsDotsEvenAcrossItsPieces) {
  PrepareEssai();
  origin_ = DrawGraphInMemory();  // clipped to the frame, where the band is drawn
  // A level path sampled every 1.5 pixels over an empty part of the frame:
  // pieces of 4 and 5 pixels, dots of 2 every 4 all along.
  const double y = 0.85, start = 0.1, step = 1.5 / PlotFrame.xScale;
  std::vector<double> us, vs;
  for (int i = 0; i <= 100; ++i) us.push_back(start + i * step), vs.push_back(y);
  PlotDottedPath(static_cast<int>(us.size()), us.data(), vs.data());
  const int row = ScreenY(y), first = ScreenX(start), last = ScreenX(us.back());
  ASSERT_GT(last - first, 140);
  for (int x = first; x <= last; ++x) EXPECT_EQ(PixelSet(x, row), (x - first) % 4 < 2) << x - first;
  CloseGraph();
}

TEST_F(Plot, NoBandWhereTheSlopeIsNotSignificant) {
  // Mortality hardly follows the concentration: no finite limits at 95 %.
  AddCurve("Plate", {{1, 10, 3}, {2, 10, 6}, {4, 10, 3}, {8, 10, 6}}, true);
  const PlottedFit fit = BandedFit(CurveAt(1));
  EXPECT_TRUE(fit.fitted);
  EXPECT_TRUE(fit.band.mortalities.empty());
  DoseResponseOptions halfSure = LimitsOptions(LimitsDialog);
  halfSure.level = 0.5;
  EXPECT_GT(AnalysedFitOf(CurveAt(1), halfSure, true).band.mortalities.size(), 100u);
}

TEST_F(Plot, LabelsAndTitlesStayInsideThePicture) {
  AddCurve("Vingt caractères ici"_cp.c_str(), {{10, 20, 1}, {20, 20, 6}, {40, 20, 13}}, true);
  CurveAt(1).abscissaTitle = "mg/l de sol";
  ScaleAxesFromData();
  GraphSettings.frameRight = 85;  // "Dimensions" at 70 %: less room right of the frame
  GraphSettings.graphTitle = std::string(70, 'M');
  origin_ = DrawGraphInMemory();
  EXPECT_EQ(CountSet(0, 0, 1, 479), 0);
  EXPECT_EQ(CountSet(638, 0, 639, 479), 0);
  // The label column moved towards the frame, the label shortened.
  EXPECT_TRUE(PixelSet(543 + 10, 72 + 33));  // its disc
  EXPECT_GT(CountSet(573, 72 + 23, 600, 72 + 43), 5);
  EXPECT_GT(CountSet(610, 72 + 23, 637, 72 + 43), 5);
  EXPECT_EQ(GraphSettings.curveLabels[0], "Vingt caractères ici"_cp);  // kept whole
  CloseGraph();
}

}  // namespace

}  // namespace cl50
