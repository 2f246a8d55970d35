// The command line end to end: the real program run with arguments, its
// help, version, usage errors, exit statuses, conversions byte for byte and
// graphs as PNG and SVG (the PNG equal to the picture "Trace" draws, the SVG
// parsed as XML and holding the curve titles as text).
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "curves/dat_file.h"
#include "curves/tox_file.h"
#include "graph/axis_scaling.h"
#include "graph/graph_settings.h"
#include "graph/probit_axis.h"
#include "model/safe_math.h"
#include "platform/cp850.h"
#include "platform/png_writer.h"
#include "calculs/lc50_fit.h"
#include "tests/cl50_process.h"
#include "tests/plot_fixture.h"
#include "tests/test_support.h"
#include "tests/xml_support.h"

namespace cl50 {

namespace {

namespace fs = std::filesystem;

const std::string Examples = std::string(CL50_SOURCE_DIR) + "/examples/";

// The number of characters of each line of a UTF-8 text, the longest.
std::size_t LongestLine(const std::string& utf8) {
  std::size_t longest = 0, current = 0;
  for (unsigned char c : utf8) {
    if (c == '\n') {
      longest = std::max(longest, current);
      current = 0;
    } else if ((c & 0xC0) != 0x80) {
      ++current;
    }
  }
  return std::max(longest, current);
}

class CommandLine : public ::testing::Test {
 protected:
  ScratchDirectory folder;

  ProcessResult Run(const std::vector<std::string>& args) { return RunCl50(args, folder.path); }
  std::string Path(const std::string& name) const { return folder / name; }
};

// --- help and version ---------------------------------------------------------

TEST_F(CommandLine, HelpOfTheProgramAndOfEachCommand) {
  const std::vector<std::vector<std::string>> asks = {
      {"--help"},
      {"-h"},
      {"fit", "--help"},
      {"compare", "--help"},
      {"plot", "--help"},
      {"convert", "--help"},
      {"convert", "a.tox", "b.csv", "--help"}};  // --help wins wherever it stands
  for (const auto& args : asks) {
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_TRUE(r.out.starts_with("Usage : cl50")) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_LE(LongestLine(r.out), 80u) << r.out;
  }
  EXPECT_NE(Run({"--help"}).out.find("plot "), std::string::npos);
  EXPECT_NE(Run({"plot", "--help"}).out.find("--size"), std::string::npos);
}

TEST_F(CommandLine, VersionIsTheProjectsWithTheCheckoutsDescription) {
  const ProcessResult r = Run({"--version"});
  EXPECT_EQ(r.status, 0);
  const std::string expected = std::string("cl50 ") + CL50_PROJECT_VERSION;
  EXPECT_TRUE(r.out == expected + "\n" || r.out.starts_with(expected + " (")) << r.out;
  EXPECT_EQ(Run({"-V"}).out, r.out);
}

// --- usage errors ------------------------------------------------------------------

struct UsageCase {
  std::vector<std::string> args;
  const char* message;
};

TEST_F(CommandLine, UsageErrorsSayWhatAndEndWithStatusTwo) {
  const UsageCase cases[] = {
      {{"frobnicate"}, "commande inconnue « frobnicate »"},
      {{"--frob"}, "option inconnue « --frob »"},
      {{"plot", "--bogus", "x.tox", "-o", "y.png"}, "option inconnue « --bogus »"},
      {{"plot", "-q", "x.tox", "-o", "y.png"}, "option inconnue « -q »"},
      {{"plot", "x.tox", "-o"}, "l'option « -o » demande une valeur"},
      {{"plot", "x.tox", "--output"}, "l'option « --output » demande une valeur"},
      {{"plot", "x.tox"}, "il faut le fichier à écrire"},
      {{"plot", "-o", "y.png"}, "il faut au moins un fichier de données"},
      {{"plot", "-o", "y.gif", "x.tox"}, "y.gif : suffixe inconnu"},
      {{"plot", "--size", "10x", "-o", "y.png", "x.tox"}, "--size : « 10x »"},
      {{"plot", "--curve", "0", "-o", "y.png", "x.tox"}, "--curve : « 0 »"},
      {{"convert", "a.tox"}, "il faut un fichier d'entrée et un fichier de sortie"},
      {{"convert", "a.tox", "b.tox", "c.tox"}, "un seul fichier d'entrée"},
      {{"convert", "--curve", "x", "a.tox", "b.csv"}, "--curve : « x »"},
      {{"convert", "a.tox", "b.xyz"}, "b.xyz : suffixe inconnu"},
  };
  for (const UsageCase& c : cases) {
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(std::string("cl50: ") + c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Essayez « cl50 "), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// One prefix for every message: the problems, the warnings and the
// refusal of the full-screen program without a terminal start with
// "cl50: ", never with a second name ("compare : ...").
TEST_F(CommandLine, EveryMessageStartsWithTheProgramsName) {
  const std::string examples = Examples + "EXEMPLES.TOX";
  const std::vector<std::vector<std::string>> cases = {
      {},  // the full-screen program, its standard output a file
      {"fit", "absent.tox"},
      {"fit", "--control", "2/20", Examples + "BLISS.DAT"},
      {"compare", "-c", examples + ":1", "-c", examples + ":9"},
      {"compare", examples},
      {"plot", "-o", "p.png", examples + "x"},
  };
  for (const auto& args : cases) {
    const ProcessResult r = Run(args);
    ASSERT_FALSE(r.err.empty()) << args.size();
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("Essayez « cl50 ")) continue;
      EXPECT_TRUE(line.starts_with("cl50: ")) << line;
      EXPECT_FALSE(line.starts_with("cl50: compare :") || line.starts_with("cl50: fit :")) << line;
    }
  }
}

// --- convert -------------------------------------------------------------------------

struct RoundTrip {
  const char* source;  // in examples/
  const char* via;     // suffix of the intermediate file
  std::vector<std::string> options;
};

TEST_F(CommandLine, ConversionsRoundTripByteForByte) {
  const RoundTrip trips[] = {
      {"ESSAI.DAT", ".csv", {}},    {"ESSAI.DAT", ".TOX", {}},
      {"BUDWORM.DAT", ".csv", {}},  {"EXEMPLES.TOX", ".csv", {}},
      {"EXEMPLES.TOX", ".TOX", {}}, {"EXEMPLES.TOX", ".DAT", {"--curve", "6"}},
  };
  for (const RoundTrip& trip : trips) {
    const std::string source = Examples + trip.source;
    const std::string suffix = fs::path(trip.source).extension().string();
    std::vector<std::string> there{"convert", source, Path(std::string("via") + trip.via)};
    there.insert(there.end(), trip.options.begin(), trip.options.end());
    ASSERT_EQ(Run(there).status, 0) << trip.source << " " << trip.via << Run(there).err;
    const ProcessResult back =
        Run({"convert", Path(std::string("via") + trip.via), Path("back" + suffix)});
    ASSERT_EQ(back.status, 0) << back.err;
    std::string expected = FileBytes(source);
    if (!trip.options.empty()) {  // one curve of the table: as "Sauve" would write it alone
      std::vector<Curve> curves;
      ASSERT_EQ(LoadToxFile(source, MaxCurves, curves).outcome, ToxLoad::Loaded);
      CurveTable table;
      table.count = 1;
      table.curves[0] = curves[5];
      ASSERT_TRUE(SaveToxFile(Path("expected.TOX"), table));
      expected = FileBytes(Path("expected.TOX"));
    }
    EXPECT_EQ(FileBytes(Path("back" + suffix)), expected) << trip.source << " via " << trip.via;
  }
}

TEST_F(CommandLine, WrittenCsvRoundTripsThroughBothFormats) {
  ASSERT_EQ(Run({"convert", Examples + "EXEMPLES.TOX", Path("all.csv")}).status, 0);
  ASSERT_EQ(Run({"convert", Path("all.csv"), Path("all.tox")}).status, 0);
  ASSERT_EQ(Run({"convert", Path("all.tox"), Path("again.csv")}).status, 0);
  EXPECT_EQ(FileBytes(Path("again.csv")), FileBytes(Path("all.csv")));
  // Options may follow the files; -- lets a name start with a dash.
  ASSERT_EQ(Run({"convert", Path("all.csv"), "--", "-essai.dat", "--curve", "1"}).status, 2);
  ASSERT_EQ(Run({"convert", Path("all.csv"), "--curve", "1", "--", "-essai.dat"}).status, 0);
  EXPECT_EQ(FileBytes(Path("-essai.dat")), FileBytes(Examples + "ESSAI.DAT"));
}

TEST_F(CommandLine, ConvertWritesDatAndToxAsTheSaveDoes) {
  Curve essai;
  ASSERT_EQ(LoadDatFile(Examples + "ESSAI.DAT", essai).outcome, DatLoad::Loaded);
  CurveTable table;
  table.count = 1;
  table.curves[0] = essai;
  ASSERT_TRUE(SaveToxFile(Path("saved.TOX"), table));
  ASSERT_TRUE(SaveDatFile(Path("saved.DAT"), essai));
  WriteBytes(Path("essai.csv"),
             "concentration;animaux;morts;unité\n10;20;1;mg/l\n40;20;13;mg/l\n"
             "20;20;6;mg/l\n80;20;19;mg/l\n");
  ASSERT_EQ(Run({"convert", Path("essai.csv"), Path("essai.TOX")}).status, 0);
  ASSERT_EQ(Run({"convert", Path("essai.csv"), Path("essai.DAT")}).status, 0);
  // The CSV file's name titles its curve: "essai", not "Essai".
  essai.title = "essai";
  table.curves[0] = essai;
  ASSERT_TRUE(SaveToxFile(Path("saved.TOX"), table));
  ASSERT_TRUE(SaveDatFile(Path("saved.DAT"), essai));
  EXPECT_EQ(FileBytes(Path("essai.TOX")), FileBytes(Path("saved.TOX")));
  EXPECT_EQ(FileBytes(Path("essai.DAT")), FileBytes(Path("saved.DAT")));
}

TEST_F(CommandLine, ConvertProblemsAreNamedWithFileAndLine) {
  WriteBytes(Path("rows.csv"), "curve,concentration,total,killed\nA,1,10,2\nA,2,10,12\nA,0,20,3\n");
  ProcessResult r = Run({"convert", Path("rows.csv"), Path("rows.tox")});
  EXPECT_EQ(r.status, 2);  // a refused row is a file error: nothing is written
  EXPECT_NE(r.err.find("rows.csv:3: ligne refusée : plus de morts (12) que d'animaux (10)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("rows.tox: rien n'est écrit : 1 ligne refusée ci-dessus ; --drop-invalid "
                       "écrit le reste"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(Path("rows.tox")));
  // Asked for, the rest is written.
  r = Run({"convert", "--drop-invalid", Path("rows.csv"), Path("rows.tox")});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("rows.csv:3: ligne refusée"), std::string::npos) << r.err;
  // The control group is the curve's point at concentration 0, in a .TOX
  // file as in the others.
  EXPECT_EQ(r.err.find("témoin"), std::string::npos) << r.err;
  ASSERT_EQ(FileBytes(Path("rows.tox")).size(), 660u);
  std::vector<Curve> read;
  ASSERT_EQ(LoadToxFile(Path("rows.tox"), 1, read).outcome, ToxLoad::Loaded);
  EXPECT_EQ(read.at(0).pointCount, 2);
  EXPECT_EQ(read.at(0).points[0], (DosePoint{0, 20, 3}));

  r = Run({"convert", Path("absent.csv"), Path("out.tox")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("absent.csv: Fichier non trouvé"), std::string::npos) << r.err;

  r = Run({"convert", Examples + "EXEMPLES.TOX", Path("one.dat")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("un fichier .DAT ne tient qu'une courbe"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("one.dat")));

  r = Run({"convert", "--curve", "7", Examples + "EXEMPLES.TOX", Path("one.dat")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("EXEMPLES.TOX: pas de courbe 7 : le fichier en a 6"), std::string::npos);

  WriteBytes(Path("empty.TOX"), "");
  r = Run({"convert", Path("empty.TOX"), Path("out.csv")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("empty.TOX: aucune courbe dans le fichier"), std::string::npos) << r.err;

  fs::create_directory(Path("folder.csv"));
  r = Run({"convert", Path("folder.csv"), Path("out.tox")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("folder.csv: c'est un répertoire, pas un fichier\n"), std::string::npos)
      << r.err;

  r = Run({"convert", Examples + "ESSAI.DAT", Path("no/such/dir/out.csv")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("out.csv: Chemin non trouvé"), std::string::npos) << r.err;
}

TEST_F(CommandLine, DatRefusalsNameTheirLine) {
  const struct {
    const char* bytes;
    const char* message;
  } cases[] = {
      {"Essai\r\nmg/l\r\n3\r\n 1 10 2\r\n 1,5 10 3\r\n 3 10 4\r\n",
       "bad.DAT:5: Format numérique invalide"},
      {"Essai\nmg/l\n\n\n51\n", "bad.DAT:5: Nombre de points hors de l'intervalle [0..50]"},
      {"\xFF\xFE" "E", "bad.DAT: Texte UTF-16 : à enregistrer en UTF-8 ou CP850"},
      {"Essai\rmg/l\r3\r1 10 2\r2 10\r\r 3.5.1 10 4\r", "bad.DAT:7: Format numérique invalide"},
  };
  for (const auto& c : cases) {
    WriteBytes(Path("bad.DAT"), c.bytes);
    const ProcessResult r = Run({"convert", Path("bad.DAT"), Path("out.csv")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // A file that ends before its points is read as the full-screen program
  // reads it (the missing numbers are 0), and said.
  WriteBytes(Path("short.DAT"), "Essai\nmg/l\n3\n1 10 2\n2 10 5\n");
  const ProcessResult r = Run({"convert", Path("short.DAT"), Path("out.csv")});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("short.DAT:6: avertissement : fin du texte au point 3 des 3"),
            std::string::npos)
      << r.err;
}

// --- plot ------------------------------------------------------------------------------

struct PngImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

PngImage ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  PngImage result;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
  image.format = PNG_FORMAT_RGB;
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) return result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  return result;
}

// The graph of the example curves drawn here as "Trace" draws it, the
// curves without a fit fitted as by "Ajuste".
void DrawExamplesHere() {
  ResetProgramState();
  std::vector<Curve> curves;
  ASSERT_EQ(LoadToxFile(Examples + "EXEMPLES.TOX", MaxCurves, curves).outcome, ToxLoad::Loaded);
  for (Curve& curve : curves) {
    if (curve.sigma <= 0) FitCurve(curve);
    CurveAt(++Curves.count) = curve;
    GraphSelection.marks[Curves.count - 1] = true;
  }
  ScaleAxesFromData();
  DrawGraphInMemory();
  CloseGraph();
}

TEST_F(CommandLine, PlotPngIsThePictureTheGraphCommandDraws) {
  const ProcessResult r = Run({"plot", Examples + "EXEMPLES.TOX", "-o", Path("graph.png")});
  EXPECT_EQ(r.status, 1);  // "Témoin" cannot be fitted: drawn without a fitted curve
  EXPECT_NE(r.err.find("courbe 2 (« Témoin ») : pas de courbe ajustée"), std::string::npos)
      << r.err;
  const PngImage png = ReadPng(Path("graph.png"));
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 480);
  DrawExamplesHere();
  int different = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const PaletteColour& c = EgaPalette[GraphPicture().pixels[y][x]];
      const uint8_t* p = &png.rgb[(static_cast<size_t>(y) * 640 + x) * 3];
      different += p[0] != c.red || p[1] != c.green || p[2] != c.blue;
    }
  EXPECT_EQ(different, 0);

  ASSERT_EQ(Run({"plot", "--size", "320x240", Examples + "ESSAI.DAT", "-o", Path("s.png")}).status,
            0);
  const PngImage small = ReadPng(Path("s.png"));
  EXPECT_EQ(small.width, 320);
  EXPECT_EQ(small.height, 240);
}

TEST_F(CommandLine, PlotSvgParsesAndHoldsTheTitlesAsText) {
  const ProcessResult r = Run({"plot", Examples + "ESSAI.DAT", Examples + "BLISS.DAT",
                               Examples + "ROTENONE.DAT", "-o", Path("graph.svg")});
  ASSERT_EQ(r.status, 0) << r.err;
  const ParsedXml svg = ParseXml(FileBytes(Path("graph.svg")));
  ASSERT_TRUE(svg.wellFormed) << svg.error;
  EXPECT_EQ(svg.root, "svg");
  // The label too long for the room right of the frame is shortened.
  for (const char* title : {"Essai", "Bliss 1935 CS2", "Roténone Mart...", "Mortalité", "mg/l"})
    EXPECT_NE(std::find(svg.titles.begin(), svg.titles.end(), title), svg.titles.end()) << title;
  EXPECT_GE(svg.elements.at("polyline"), 3);  // frame, axes, the fitted curves
  EXPECT_GE(svg.elements.at("ellipse"), 8);   // Essai's points and its label's symbol
}

TEST_F(CommandLine, PlotGoesOnPastAFileItCannotRead) {
  ProcessResult r = Run({"plot", Path("absent.DAT"), Examples + "ESSAI.DAT", "-o", Path("g.svg")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("absent.DAT: Fichier non trouvé"), std::string::npos) << r.err;
  EXPECT_TRUE(ParseXml(FileBytes(Path("g.svg"))).wellFormed);

  r = Run({"plot", Path("absent.DAT"), "-o", Path("none.png")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("aucune courbe à tracer"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(Path("none.png")));
}

// A probit fit drawn on the probit scale is a straight line: every pixel of
// the fitted curve in the picture lies within a pixel of the line through
// its two ends.
TEST_F(CommandLine, PlotProbitScaleDrawsTheProbitFitStraight) {
  WriteBytes(Path("line.DAT"), "Droite\r\nmg/l\r\n5\r\n 2 40 3\r\n 4 40 9\r\n 8 40 21\r\n"
                               " 16 40 31\r\n 32 40 38\r\n");
  const ProcessResult r =
      Run({"plot", "--y-scale", "probit", Path("line.DAT"), "-o", Path("p.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  const PngImage png = ReadPng(Path("p.png"));
  ASSERT_EQ(png.width, 640);
  // The points' places, from the same graph drawn here, to leave their discs out.
  ResetProgramState();
  Curve curve;
  ASSERT_EQ(LoadDatFile(Path("line.DAT"), curve).outcome, DatLoad::Loaded);
  ASSERT_EQ(FitCurve(curve), FitOk);
  CurveAt(++Curves.count) = curve;
  GraphSettings.yAxis.kind = Probit;
  ScaleAxesFromData();
  const FrameOrigin origin = DrawGraphInMemory();
  CloseGraph();
  std::vector<std::pair<int, int>> discs;
  for (int i = 0; i < curve.pointCount; ++i) {
    const DosePoint& p = curve.points[i];
    discs.push_back({origin.left + MapX(SafeLog10(p.concentration)),
                     origin.top + MapY(ProbitOf(static_cast<double>(p.killed) / p.total))});
  }
  std::vector<std::pair<int, int>> line;
  for (int y = 73; y <= 406; ++y)
    for (int x = 97; x <= 478; ++x) {
      const uint8_t* rgb = &png.rgb[(static_cast<size_t>(y) * 640 + x) * 3];
      if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) continue;
      bool disc = false;
      for (auto [dx, dy] : discs) disc = disc || (std::abs(x - dx) <= 4 && std::abs(y - dy) <= 4);
      if (!disc) line.push_back({x, y});
    }
  ASSERT_GT(line.size(), 200u);
  // The ends: the leftmost and the rightmost pixel.
  const auto ends = std::minmax_element(line.begin(), line.end());
  const double ax = ends.first->first, ay = ends.first->second;
  const double bx = ends.second->first, by = ends.second->second;
  double farthest = 0;
  for (auto [x, y] : line)
    farthest = std::max(farthest, std::fabs((bx - ax) * (y - ay) - (by - ay) * (x - ax)) /
                                      std::hypot(bx - ax, by - ay));
  EXPECT_LE(farthest, 1.0);
}

TEST_F(CommandLine, PlotBandIsDottedInTheSvgAndAScaleMustBeKnown) {
  ProcessResult r = Run({"plot", "--band", Examples + "ESSAI.DAT", "-o", Path("b.svg")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = FileBytes(Path("b.svg"));
  EXPECT_TRUE(ParseXml(svg).wellFormed);
  EXPECT_NE(svg.find("stroke-dasharray=\"2 2\""), std::string::npos);
  r = Run({"plot", Examples + "ESSAI.DAT", "-o", Path("n.svg")});
  EXPECT_EQ(FileBytes(Path("n.svg")).find("stroke-dasharray"), std::string::npos);

  r = Run({"plot", "--y-scale", "log", Examples + "ESSAI.DAT", "-o", Path("x.png")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--y-scale : « log » : linear ou probit attendu"), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(Path("x.png")));
}

// The points of the polylines of an SVG, those drawn dashed apart.
struct SvgLines {
  std::vector<std::vector<std::pair<double, double>>> solid, dashed;
};

SvgLines LinesOf(const ParsedXml& svg) {
  SvgLines lines;
  for (std::size_t i = 0; i < svg.names.size(); ++i) {
    if (svg.names[i] != "polyline") continue;
    const auto& a = svg.attributes[i];
    std::vector<std::pair<double, double>> points;
    std::istringstream words(a.at("points"));
    for (std::string pair; words >> pair;) {
      const std::size_t comma = pair.find(',');
      points.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
    }
    (a.contains("stroke-dasharray") ? lines.dashed : lines.solid).push_back(points);
  }
  return lines;
}

// Where the segments of `lines` cross the row y (pixel centres), left to right.
std::vector<double> Crossings(const std::vector<std::vector<std::pair<double, double>>>& lines,
                              double y) {
  std::vector<double> xs;
  for (const auto& line : lines)
    for (std::size_t k = 1; k < line.size(); ++k) {
      const auto [x1, y1] = line[k - 1];
      const auto [x2, y2] = line[k];
      if ((y1 - y) * (y2 - y) > 0 || y1 == y2) continue;
      xs.push_back(x1 + (x2 - x1) * (y - y1) / (y2 - y1));
    }
  std::sort(xs.begin(), xs.end());
  // A vertex on the row ends one segment and starts the next.
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  return xs;
}

// "cl50 plot" draws the analysis "cl50 fit" makes: with the file's control
// of 8 dead in 50 the curve is c + (1 - c) F of the fit with natural
// mortality, so that it stands at c + (1 - c) / 2 (50 % of the animals the
// natural mortality spares) at the fit's CL50, and the band on that row at
// the fit's limits of the CL50; the picture says what the band is. Without
// the control rows it is another picture.
TEST_F(CommandLine, PlotDrawsTheAnalysisOfFitWithTheFilesControl) {
  const std::string csv = "concentration,total,killed\n0,50,8\n10,20,4\n20,20,8\n40,20,14\n80,20,19\n";
  WriteBytes(Path("nm.csv"), csv);
  ProcessResult r = Run({"plot", "--band", Path("nm.csv"), "-o", Path("nm.svg")});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run({"fit", "-f", "json", "--lc", "50", Path("nm.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json fit = nlohmann::json::parse(r.out).at("curves").at(0);
  const double c = fit.at("natural_mortality").get<double>();
  ASSERT_GT(c, 0.1);
  const nlohmann::json& lc50 = fit.at("lethal").at(0);
  // The same frame and axes drawn here give the pixels of those numbers.
  ResetProgramState();
  Curve& curve = CurveAt(++Curves.count);
  const PointRow rows[] = {{10, 20, 4}, {20, 20, 8}, {40, 20, 14}, {80, 20, 19}};
  SetCurvePoints(curve, rows, 4);
  curve.title = "nm";
  ScaleAxesFromData();
  const FrameOrigin origin = DrawGraphInMemory();
  auto px = [&](double log) { return origin.left + MapX(log) + 0.5; };
  const double row = origin.top + MapY(c + (1 - c) / 2) + 0.5;
  CloseGraph();
  const ParsedXml svg = ParseXml(FileBytes(Path("nm.svg")));
  ASSERT_TRUE(svg.wellFormed) << svg.error;
  const SvgLines lines = LinesOf(svg);
  // The fitted curve: the longest solid line, sampled once per pixel column.
  const auto curveLine = *std::max_element(lines.solid.begin(), lines.solid.end(),
                                           [](const auto& a, const auto& b) { return a.size() < b.size(); });
  const std::vector<double> crossing = Crossings({curveLine}, row);
  ASSERT_EQ(crossing.size(), 1u);
  EXPECT_NEAR(crossing[0], px(lc50.at("log_lcx").get<double>()), 1.0);
  const std::vector<double> band = Crossings(lines.dashed, row);
  ASSERT_EQ(band.size(), 2u);
  EXPECT_NEAR(band[0], px(lc50.at("log_lower").get<double>()), 1.5);
  EXPECT_NEAR(band[1], px(lc50.at("log_upper").get<double>()), 1.5);
  EXPECT_NE(std::find(svg.titles.begin(), svg.titles.end(),
                      "Limites fiducielles à 95 % (probit) ; témoin : 50 animaux, 8 morts"),
            svg.titles.end());
  // --control stands for a file without control rows; --level and --model apply.
  WriteBytes(Path("bare.csv"), "concentration,total,killed\n10,20,4\n20,20,8\n40,20,14\n80,20,19\n");
  ASSERT_EQ(Run({"plot", "--band", "--control", "8/50", Path("bare.csv"), "-o", Path("c.svg")}).status, 0);
  EXPECT_EQ(LinesOf(ParseXml(FileBytes(Path("c.svg")))).dashed.size(), lines.dashed.size());
  ASSERT_EQ(Run({"plot", "--band", Path("bare.csv"), "-o", Path("bare.svg")}).status, 0);
  EXPECT_NE(Crossings(LinesOf(ParseXml(FileBytes(Path("bare.svg")))).dashed, row), band);
  ASSERT_EQ(Run({"plot", "--band", "--model", "logit", "--level", "90", Path("nm.csv"), "-o",
                 Path("l.svg")}).status, 0);
  const ParsedXml logit = ParseXml(FileBytes(Path("l.svg")));
  EXPECT_NE(std::find(logit.titles.begin(), logit.titles.end(),
                      "Limites fiducielles à 90 % (logit) ; témoin : 50 animaux, 8 morts"),
            logit.titles.end());
  // The cloglog's curve through the cloglog's CL50, its band named.
  ASSERT_EQ(
      Run({"plot", "--band", "--model", "cloglog", Path("nm.csv"), "-o", Path("w.svg")}).status, 0);
  r = Run({"fit", "-f", "json", "--lc", "50", "--model", "cloglog", Path("nm.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json w = nlohmann::json::parse(r.out).at("curves").at(0);
  const double cw = w.at("natural_mortality").get<double>();
  const ParsedXml cloglog = ParseXml(FileBytes(Path("w.svg")));
  const SvgLines wLines = LinesOf(cloglog);
  const auto wCurve =
      *std::max_element(wLines.solid.begin(), wLines.solid.end(),
                        [](const auto& a, const auto& b) { return a.size() < b.size(); });
  const std::vector<double> wCrossing =
      Crossings({wCurve}, origin.top + MapY(cw + (1 - cw) / 2) + 0.5);
  ASSERT_EQ(wCrossing.size(), 1u);
  EXPECT_NEAR(wCrossing[0], px(w.at("lethal").at(0).at("log_lcx").get<double>()), 1.0);
  EXPECT_NE(std::find(cloglog.titles.begin(), cloglog.titles.end(),
                      "Limites fiducielles à 95 % (cloglog) ; témoin : 50 animaux, 8 morts"),
            cloglog.titles.end());
}

// A curve plot cannot fit is named with the engine's sentence; with --band
// the picture says it too.
TEST_F(CommandLine, PlotSaysWhyACurveHasNoFittedCurve) {
  WriteBytes(Path("flat.csv"), "concentration,total,killed\n1,10,3\n2,10,3\n4,10,3\n");
  const ProcessResult r = Run({"plot", "--band", Path("flat.csv"), "-o", Path("f.svg")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("courbe 1 (« flat ») : pas de courbe ajustée : La même mortalité à toutes "
                       "les concentrations"),
            std::string::npos)
      << r.err;
  const ParsedXml svg = ParseXml(FileBytes(Path("f.svg")));
  EXPECT_NE(std::find(svg.titles.begin(), svg.titles.end(),
                      "flat : La même mortalité à toutes les concentrations"),
            svg.titles.end());
}

}  // namespace

}  // namespace cl50
