// `cl50 plot --style report`: the figure for documents. Its numbers and
// layout from the record, then the real program's SVG (read with expat),
// PDF (read with poppler's pdftotext, pdffonts and pdfinfo) and PNG (read
// with libpng).
#include "graph/curve_fits.h"
#include "graph/report_figure.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/dose_response.h"
#include "engine/outcomes.h"
#include "graph/plot_band.h"
#include "tests/cl50_process.h"
#include "tests/shell_output.h"
#include "tests/test_support.h"
#include "tests/xml_support.h"

namespace cl50 {

namespace {

const std::string Examples = std::string(CL50_SOURCE_DIR) + "/examples/";

// The legend of ESSAI.DAT: the CL50 and its 95 % limits of `cl50 fit`
// (29.23899, 23.01438, 37.23712), with a decimal comma.
// No-break spaces keep "CL50 = x" and the bracket together.
const std::string EssaiLegend = "Essai\u00A0: CL50\u00A0=\u00A029,24 [23,01\u00A0;\u00A037,24]";
// The same as pdftotext gives it, the no-break space as a blank.
const std::string EssaiLegendText = "Essai : CL50 = 29,24 [23,01 ; 37,24]";

TEST(FigureNumber, FourSignificantDigitsWithADecimalComma) {
  const struct {
    double value;
    double reference;
    const char* text;
  } cases[] = {
      {59.0001, 59.0001, "59,00"},
      {4.28571, 4.28571, "4,286"},
      {0.012301, 0.012301, "0,01230"},
      {1234.56, 1234.56, "1235"},
      {12345.6, 12345.6, "12\u202F346"},
      {0.001, 0.001, "0,001000"},
      {3.8e-6, 3.8e-6, "3,800 × 10⁻⁶"},
      {9.99996e-7, 9.99996e-7, "1,000 × 10⁻⁶"},
      {2.5e7, 2.5e7, "2,500 × 10⁷"},
      {57.9582, 59.0001, "57,96"},  // a limit with the decimals of its estimate
      {112.346, 59.0001, "112,35"},
      {0.00001, 59.0001, "1,000 × 10⁻⁵"},  // never written as 0,00
      {0, 59.0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FigureNumber(c.value, c.reference), c.text) << c.value;
  EXPECT_EQ(FigureTickText(0.5), "0,5");
  EXPECT_EQ(PowerOfTenText(-12), "10⁻¹²");
}

// A curve of three groups with 0 %, 50 % and 100 % and its fitted line.
ReportFigure EdgeFigure(AxisKind axis) {
  ReportFigure figure;
  figure.xTitle = "mg/l";
  figure.mortalityAxis = axis;
  FigureSeries series;
  series.legend = "A";
  series.points = {{1, 0}, {10, 0.5}, {100, 1}};
  series.hasFit = true;
  series.intercept = -1;  // CL50 at 10
  series.slope = 1;
  figure.curves.push_back(series);
  return figure;
}

const FigureText* TextOf(const FigureScene& scene, const std::string& text, TextAnchor anchor) {
  for (const FigureText& t : scene.texts)
    if (t.text == text && t.anchor == anchor) return &t;
  return nullptr;
}

// On a probit axis 0 % and 100 % have no probit: they stand on the frame's
// bottom and top edges, labelled 0 and 100, beyond the scale, which ends
// short of them with the curves clipped to it.
TEST(ReportFigureLayout, ObservedZeroAndHundredPercentOnTheEdgesOfAProbitAxis) {
  const FigureScene scene = LayOutReportFigure(EdgeFigure(Probit), 450, 340);
  ASSERT_EQ(scene.markers.size(), 4u);  // three points and the legend's
  const FigureText* zero = TextOf(scene, "0", TextAnchor::End);
  const FigureText* hundred = TextOf(scene, "100", TextAnchor::End);
  const FigureText* fifty = TextOf(scene, "50", TextAnchor::End);
  ASSERT_TRUE(zero && hundred && fifty);
  const double lift = zero->at.y - scene.markers[0].at.y;  // a label's baseline below its tick
  EXPECT_GT(scene.markers[0].at.y, scene.clip.bottom);
  EXPECT_NEAR(scene.markers[2].at.y, hundred->at.y - lift, 1e-9);
  EXPECT_LT(scene.markers[2].at.y, scene.clip.top);
  EXPECT_NEAR(scene.markers[1].at.y, fifty->at.y - lift, 1e-9);
  // The concentration of 50 % is the CL50 of the line: at the tick "10".
  const FigureText* ten = TextOf(scene, "10", TextAnchor::Middle);
  ASSERT_TRUE(ten);
  EXPECT_NEAR(scene.markers[1].at.x, ten->at.x, 1e-9);

  // The fitted probit line is straight on this axis and passes there too.
  const FigurePath* curve = nullptr;
  for (const FigurePath& path : scene.paths)
    if (path.clipped && path.fillOpacity == 0) curve = &path;
  ASSERT_TRUE(curve);
  const std::vector<FigurePoint>& p = curve->points;
  const FigurePoint a = p[p.size() / 3], b = p[2 * p.size() / 3];
  for (std::size_t i = p.size() / 3; i <= 2 * p.size() / 3; ++i)
    EXPECT_NEAR((p[i].y - a.y) * (b.x - a.x), (b.y - a.y) * (p[i].x - a.x), 1e-6 * 450 * 340);
  const double slope = (b.y - a.y) / (b.x - a.x);
  EXPECT_NEAR(a.y + slope * (ten->at.x - a.x), scene.markers[1].at.y, 1e-6);

  // On a linear axis 0 % and 100 % are on the scale: its ends.
  const FigureScene linear = LayOutReportFigure(EdgeFigure(Linear), 450, 340);
  EXPECT_NEAR(linear.markers[0].at.y, linear.clip.bottom, 1e-9);
  EXPECT_NEAR(linear.markers[2].at.y, linear.clip.top, 1e-9);
}

// A small probit figure has no room for every label: those it keeps never
// overlap, 50 always among them.
TEST(ReportFigureLayout, TickLabelsOfASmallFigureKeepApart) {
  const FigureScene scene = LayOutReportFigure(EdgeFigure(Probit), 200, 150);
  std::vector<double> heights;
  for (const FigureText& t : scene.texts)
    if (t.anchor == TextAnchor::End) heights.push_back(t.at.y);
  std::sort(heights.begin(), heights.end());
  ASSERT_GE(heights.size(), 3u);
  for (std::size_t i = 1; i < heights.size(); ++i) EXPECT_GE(heights[i] - heights[i - 1], 0.75 * 8);
  EXPECT_TRUE(TextOf(scene, "50", TextAnchor::End));
  EXPECT_LT(heights.size(), 15u);  // 13 ticks and the two edges do not fit
}

// The legend and the band come from one analysis: the band's, which also
// holds the CL50 and its limits as `cl50 fit` gives them.
TEST(ReportFigureRecord, LegendAndBandFromTheBandsAnalysis) {
  Curve curve = CurveOfPoints({{10, 20, 1}, {20, 20, 6}, {40, 20, 13}, {80, 20, 19}});
  curve.title = "Essai";
  const PlottedFit fit = AnalysedFitOf(curve, {}, true);
  const DoseResponseResult& analysis = fit.analysis;
  const FigureSeries series = FigureSeriesOf(curve, analysis, true);
  EXPECT_EQ(series.legend, EssaiLegend);
  EXPECT_EQ(series.points.size(), 4u);
  EXPECT_TRUE(series.hasFit);
  EXPECT_EQ(series.band.lowerLogs, fit.band.lowerLogs);
  EXPECT_TRUE(FigureSeriesOf(curve, analysis, false).band.mortalities.empty());

  Curve apart = CurveOfPoints({{5, 10, 0}, {50, 10, 4}, {500, 10, 10}});
  apart.title = "T\x82moin";  // CP850
  const FigureSeries none = FigureSeriesOf(apart, AnalysedFitOf(apart, {}, true).analysis, true);
  EXPECT_FALSE(none.hasFit);
  EXPECT_EQ(none.legend, "Témoin\u00A0: pas d'estimation (" +
                             std::string(Describe(FitOutcome::Separated).sentence) + ")");
}

// --- the real program -------------------------------------------------------------

class PlotReportStyle : public ::testing::Test {
 protected:
  ScratchDirectory folder;

  ProcessResult Run(const std::vector<std::string>& args) { return RunCl50(args, folder.path); }
  std::string Path(const std::string& name) const { return folder / name; }
};

TEST_F(PlotReportStyle, SvgHasItsTextsAsTextElementsAndAColourForEachCurve) {
  const ProcessResult r =
      Run({"plot", "--style", "report", "--band", Examples + "ESSAI.DAT", Examples + "BLISS.DAT",
           Examples + "ESSAI2.DAT", "-o", Path("f.svg")});
  ASSERT_EQ(r.status, 0) << r.err;
  const ParsedXml svg = ParseXml(FileBytes(Path("f.svg")));
  ASSERT_TRUE(svg.wellFormed) << svg.error;
  EXPECT_EQ(svg.root, "svg");
  EXPECT_EQ(svg.attributes[0].at("width"), "160mm");
  EXPECT_EQ(svg.attributes[0].at("height"), "120mm");
  EXPECT_TRUE(svg.attributes[0].at("font-family").starts_with("DejaVu Sans"));
  const std::vector<std::string>& texts = svg.texts;
  auto has = [&](const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  EXPECT_TRUE(has(EssaiLegend));
  EXPECT_TRUE(has("Bliss 1935 CS2\u00A0: CL50\u00A0=\u00A059,00 [57,96\u00A0;\u00A060,01]"));
  EXPECT_TRUE(has("mg/l"));
  EXPECT_TRUE(has("Mortalité (%)"));
  for (const char* tick : {"1", "10", "100", "0", "20", "100"}) EXPECT_TRUE(has(tick)) << tick;
  // A white page; the fitted curves, their bands and their symbols in one
  // colour per curve, three colours for three curves.
  std::set<std::string> curveColours, bandColours, symbolColours;
  for (std::size_t i = 0; i < svg.names.size(); ++i) {
    const auto& a = svg.attributes[i];
    const std::string& name = svg.names[i];
    if (name == "rect" && !a.count("x")) {
      EXPECT_EQ(a.at("fill"), "#ffffff");
    }
    if (name == "polyline" && a.count("clip-path")) curveColours.insert(a.at("stroke"));
    if (name == "polygon" && a.count("fill-opacity")) bandColours.insert(a.at("fill"));
    if ((name == "circle" || name == "polygon") && a.count("stroke") && !a.count("clip-path"))
      symbolColours.insert(a.at("stroke"));
  }
  EXPECT_EQ(curveColours.size(), 3u);
  EXPECT_EQ(bandColours, curveColours);
  for (const std::string& colour : curveColours) EXPECT_TRUE(symbolColours.count(colour)) << colour;
  EXPECT_EQ(svg.elements.count("path"), 0u);  // no text drawn as strokes
}

TEST_F(PlotReportStyle, PdfHasSelectableTextInEmbeddedFonts) {
  EnvironmentScope date("SOURCE_DATE_EPOCH", "1700000000");
  ASSERT_EQ(Run({"plot", "--style", "report", "--y-scale", "probit", Examples + "ESSAI.DAT", "-o",
                 Path("f.pdf")})
                .status,
            0);
  const std::string text = OutputOf("pdftotext " + Path("f.pdf") + " -");
  EXPECT_TRUE(Contains(text, EssaiLegendText)) << text;
  EXPECT_TRUE(Contains(text, "Mortalité en échelle de probits")) << text;
  const std::string fonts = OutputOf("pdffonts " + Path("f.pdf"));
  EXPECT_TRUE(Contains(fonts, "DejaVuSans")) << fonts;
  std::size_t lines = 0;
  for (std::size_t at = fonts.find('\n', fonts.find("---")); at != std::string::npos;
       at = fonts.find('\n', at + 1)) {
    const std::string line = fonts.substr(at + 1, fonts.find('\n', at + 1) - at - 1);
    if (line.empty()) continue;
    ++lines;
    EXPECT_TRUE(Contains(line, " yes ")) << line;  // embedded
  }
  EXPECT_GE(lines, 1u);
  const std::string info = OutputOf("pdfinfo " + Path("f.pdf"));
  EXPECT_TRUE(Contains(info, "Page size:       453.543 x 340.157 pts")) << info;
  EXPECT_TRUE(Contains(info, "Creator:         cl50 ")) << info;
  EXPECT_TRUE(Contains(info, "Nov 14 22:13:20 2023")) << info;  // SOURCE_DATE_EPOCH
  // The same inputs, the same bytes.
  ASSERT_EQ(Run({"plot", "--style", "report", "--y-scale", "probit", Examples + "ESSAI.DAT", "-o",
                 Path("again.pdf")})
                .status,
            0);
  EXPECT_EQ(FileBytes(Path("again.pdf")), FileBytes(Path("f.pdf")));

  ASSERT_EQ(Run({"plot", "--style", "report", "--page", "a4", Examples + "ESSAI.DAT", "-o",
                 Path("a4.pdf")})
                .status,
            0);
  EXPECT_TRUE(
      Contains(OutputOf("pdfinfo " + Path("a4.pdf")), "Page size:       595.276 x 841.89 pts"));
  EXPECT_TRUE(Contains(OutputOf("pdftotext " + Path("a4.pdf") + " -"), EssaiLegendText));
}

struct DecodedPng {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

DecodedPng DecodePng(const std::string& bytes) {
  DecodedPng decoded;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return decoded;
  image.format = PNG_FORMAT_RGB;
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) {
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
  }
  png_image_free(&image);
  return decoded;
}

TEST_F(PlotReportStyle, PngHasTheSizeOfItsMillimetresAtItsResolution) {
  ASSERT_EQ(Run({"plot", "--style", "report", "--dpi", "150", "--size", "100x50",
                 Examples + "ESSAI.DAT", "-o", Path("f.png")})
                .status,
            0);
  const std::string bytes = FileBytes(Path("f.png"));
  const DecodedPng png = DecodePng(bytes);
  EXPECT_EQ(png.width, 591);  // 100 mm at 150 dpi
  EXPECT_EQ(png.height, 295);
  // pHYs: 5906 pixels per metre both ways, the unit the metre.
  const std::size_t at = bytes.find("pHYs");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(at, bytes.find("IDAT"));
  EXPECT_EQ(bytes.substr(at + 4, 9), std::string("\x00\x00\x17\x12\x00\x00\x17\x12\x01", 9));
  // White around the figure; antialiased edges give many shades, the
  // curve's blue among them.
  ASSERT_FALSE(png.rgb.empty());
  EXPECT_EQ(png.rgb[0], 255);
  std::set<uint32_t> shades;
  bool blue = false;
  for (std::size_t i = 0; i + 2 < png.rgb.size(); i += 3) {
    shades.insert(png.rgb[i] << 16 | png.rgb[i + 1] << 8 | png.rgb[i + 2]);
    blue = blue || (png.rgb[i] == 0 && png.rgb[i + 1] == 114 && png.rgb[i + 2] == 178);
  }
  EXPECT_GT(shades.size(), 100u);
  EXPECT_TRUE(blue);

  ASSERT_EQ(Run({"plot", "--style", "report", Examples + "ESSAI.DAT", "-o", Path("d.png")}).status,
            0);
  const DecodedPng standard = DecodePng(FileBytes(Path("d.png")));
  EXPECT_EQ(standard.width, 1890);  // 160 x 120 mm at 300 dpi
  EXPECT_EQ(standard.height, 1417);
}

TEST_F(PlotReportStyle, OptionsOfOneStyleAreRefusedInTheOther) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--style", "paper"}, "--style : « paper » : screen ou report attendu"},
      {{"--style", "report", "--dpi", "20"},
       "--dpi : « 20 » n'est pas un nombre entier de 50 à 1200"},
      {{"--style", "report", "--page", "a3"}, "--page : « a3 » : figure ou a4 attendu"},
      {{"--style", "report", "--page", "a4"}, "--page ne vaut que pour un PDF"},
      {{"--dpi", "300"}, "--dpi ne vaut qu'avec --style report"},
      {{"--style", "report", "--size", "640x480"},
       "--size : « 640x480 » n'est pas une taille LARGEURxHAUTEUR de 40 à 500 millimètres"},
      {{"--style", "report", "--size", "500x500", "--dpi", "1200"},
       "une image de 23622x23622 pixels est trop grande (8192 au plus)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"plot"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {Examples + "ESSAI.DAT", "-o", Path("x.png")});
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
  }
  const ProcessResult pdf = Run({"plot", Examples + "ESSAI.DAT", "-o", Path("x.pdf")});
  EXPECT_EQ(pdf.status, 2);
  EXPECT_TRUE(Contains(pdf.err, "le PDF demande --style report")) << pdf.err;
  // Nothing is written after a refusal; the screen style keeps its pixels.
  EXPECT_EQ(FileBytes(Path("x.png")), "");
  ASSERT_EQ(Run({"plot", "--style", "screen", "--size", "320x240", Examples + "ESSAI.DAT", "-o",
                 Path("s.png")})
                .status,
            0);
  EXPECT_EQ(DecodePng(FileBytes(Path("s.png"))).width, 320);
}

// cairo and pango are loaded when a figure is made: without them (here a
// broken copy found first) the report style says what to install, and the
// screen style still draws.
TEST_F(PlotReportStyle, WithoutCairoAndPangoTheMessageSaysWhatToInstall) {
  ScratchDirectory libraries;
  WriteBytes(libraries / "libpangocairo-1.0.so.0", "not a library");
  EnvironmentScope path("LD_LIBRARY_PATH", libraries.path);
  const ProcessResult r =
      Run({"plot", "--style", "report", Examples + "ESSAI.DAT", "-o", Path("f.svg")});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Contains(r.err, "cairo et pango manquent : installez libpangocairo-1.0-0")) << r.err;
  EXPECT_EQ(FileBytes(Path("f.svg")), "");
  EXPECT_EQ(Run({"plot", Examples + "ESSAI.DAT", "-o", Path("s.svg")}).status, 0);
  EXPECT_TRUE(ParseXml(FileBytes(Path("s.svg"))).wellFormed);
}

}  // namespace

}  // namespace cl50
