// `cl50 report`: its numbers (never vanishing), its texts in both languages,
// then the real program's documents: the PDF read with poppler (pdftotext,
// pdffonts, pdfinfo), its numbers those of `cl50 fit` and `cl50 compare`;
// the HTML well-formed and self-contained, loaded in headless Chromium
// (its text, printed on A4 without anything beyond the page, a
// screenshot); the same bytes for the same inputs; the exact header; the
// refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/report_pages.h"
#include "engine/outcomes.h"
#include "model/number_format.h"
#include "platform/figure_library.h"
#include "reports/report_document.h"
#include "reports/report_language.h"
#include "reports/report_number.h"
#include "tests/cl50_process.h"
#include "tests/shell_output.h"
#include "tests/test_support.h"
#include "tests/xml_support.h"

namespace cl50 {

namespace {

const std::string Examples = std::string(CL50_SOURCE_DIR) + "/examples/";
const std::string Fixture = std::string(CL50_SOURCE_DIR) + "/tests/fixtures/report_curves.csv";
// The fixture's size and SHA-256 (sha256sum).
const std::string FixtureSize = "694";
const std::string FixtureDigest = "530a35452bfd832b76ab36ffcf7581def69335329e55ac96fa56319b3ae1225a";
constexpr const char* Epoch = "1700000000";  // 2023-11-14T22:13:20Z

// Runs of blanks (no-break spaces among them) as one space, line by line:
// a table's row as one line of words.
std::string Collapsed(const std::string& text) {
  std::string plain;
  bool blank = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool noBreak = text.compare(i, 2, "\u00A0") == 0;
    if (text[i] == ' ' || text[i] == '\t' || noBreak) {
      blank = true;
      if (noBreak) ++i;
      continue;
    }
    if (blank && text[i] != '\n' && !plain.empty() && plain.back() != '\n') plain += ' ';
    blank = false;
    plain += text[i];
  }
  return plain;
}

// The text of markup, each element a blank.
std::string WithoutTags(const std::string& markup) {
  std::string text;
  bool inside = false;
  for (char c : markup) {
    if (c == '<') inside = true;
    if (!inside) text += c;
    if (c == '>') {
      inside = false;
      text += ' ';
    }
  }
  return text;
}

std::string PdfText(const std::string& pdf) {
  return Collapsed(OutputOf("pdftotext -layout '" + pdf + "' -"));
}

std::string Comma(std::string number) {
  std::replace(number.begin(), number.end(), '.', ',');
  return number;
}

// The number that follows `label` in pdfinfo's answer ("Pages: 5").
double NumberAfter(const std::string& info, const std::string& label) {
  const std::size_t at = info.find(label);
  return at == std::string::npos ? -1 : std::strtod(info.c_str() + at + label.size(), nullptr);
}

// "12", "-0.0821": a number as the text report writes it.
bool IsDecimal(const std::string& word) {
  const std::size_t digits = word.starts_with('-') ? 1 : 0;
  bool point = false, any = false;
  for (std::size_t i = digits; i < word.size(); ++i) {
    if (word[i] == '.' && !point && any) {
      point = true;
    } else if (word[i] >= '0' && word[i] <= '9') {
      any = true;
    } else {
      return false;
    }
  }
  return any && word.back() != '.';
}

std::vector<std::string> Tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// --- the numbers -------------------------------------------------------------------

TEST(DocumentNumber, NeverVanishesAndNeverOverflowsItsColumn) {
  const struct {
    double value;
    ReportLanguage language;
    const char* text;
  } cases[] = {
      {29.23899, ReportLanguage::French, "29,2390"},
      {29.23899, ReportLanguage::English, "29.2390"},
      {0, ReportLanguage::French, "0,0000"},
      {-5.14283, ReportLanguage::French, "-5,1428"},
      {0.00005, ReportLanguage::French, "0,0001"},  // rounded half away from zero
      {3.8e-6, ReportLanguage::French, "3,800E-06"},
      {3.8e-6, ReportLanguage::English, "3.800E-06"},
      {-0.0000412, ReportLanguage::English, "-4.120E-05"},
      {6.20461791082628e-16, ReportLanguage::English, "6.205E-16"},
      {1234567.89101, ReportLanguage::French, "1234567,8910"},  // 12 characters
      {12345678.9101, ReportLanguage::French, "1,235E+07"},
      {2.92572895890849e20, ReportLanguage::English, "2.926E+20"},
      {9.99996e-5, ReportLanguage::English, "0.0001"},
      {9.99996e-9, ReportLanguage::English, "1.000E-08"},
      {HUGE_VAL, ReportLanguage::French, "∞"},
      {NAN, ReportLanguage::French, "—"},
  };
  for (const auto& c : cases) EXPECT_EQ(DocumentNumber(c.value, c.language), c.text) << c.value;
  EXPECT_EQ(DocumentPercent(0.95, ReportLanguage::French), "95\u00A0%");
  EXPECT_EQ(DocumentPercent(0.025, ReportLanguage::French), "2,5\u00A0%");
  EXPECT_EQ(DocumentPercent(0.025, ReportLanguage::English), "2.5%");
}

// --- the texts ---------------------------------------------------------------------

int Holes(std::string_view text) {
  int n = 0;
  for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2)) ++n;
  return n;
}

TEST(ReportLanguage, EveryTextInBothLanguagesWithTheSameValues) {
  for (int k = 0; k < static_cast<int>(Words::Count); ++k) {
    const Words key = static_cast<Words>(k);
    const std::string_view french = Say(ReportLanguage::French, key);
    const std::string_view english = Say(ReportLanguage::English, key);
    EXPECT_FALSE(french.empty()) << k;
    EXPECT_FALSE(english.empty()) << k;
    EXPECT_EQ(Holes(french), Holes(english)) << french;
  }
  EXPECT_EQ(Fill("{} ({} ddl)", {"0,19", "2"}), "0,19 (2 ddl)");
  EXPECT_EQ(CountOf(ReportLanguage::French, 0, Words::DeadOne, Words::DeadMany), "0 mort");
  EXPECT_EQ(CountOf(ReportLanguage::French, 1, Words::DeadOne, Words::DeadMany), "1 mort");
  EXPECT_EQ(CountOf(ReportLanguage::French, 2, Words::AnimalOne, Words::AnimalMany), "2 animaux");
  EXPECT_EQ(CountOf(ReportLanguage::English, 0, Words::AnimalOne, Words::AnimalMany), "0 animals");
  EXPECT_EQ(CountOf(ReportLanguage::English, 1, Words::AnimalOne, Words::AnimalMany), "1 animal");
}

// Every sentence of the engine has its English, and the French is the
// engine's own.
TEST(ReportLanguage, EveryOutcomeOfTheEngineInEnglish) {
  std::vector<OutcomeText> outcomes;
  for (int k = 0; k <= static_cast<int>(FitOutcome::InvalidOptions); ++k)
    outcomes.push_back(Describe(static_cast<FitOutcome>(k)));
  for (int k = 0; k <= static_cast<int>(SpearmanKarberStatus::TrimTooSmall); ++k)
    outcomes.push_back(Describe(static_cast<SpearmanKarberStatus>(k)));
  for (int k = 0; k <= static_cast<int>(BinomialStatus::BelowLowest); ++k)
    outcomes.push_back(Describe(static_cast<BinomialStatus>(k)));
  for (int k = 0; k <= static_cast<int>(LimitBound::NoConvergence); ++k)
    outcomes.push_back(Describe(static_cast<LimitBound>(k)));
  for (const OutcomeText& o : outcomes) {
    EXPECT_EQ(OutcomeSentence(ReportLanguage::French, o), o.sentence);
    if (!o.sentence.empty()) {
      EXPECT_NE(OutcomeSentence(ReportLanguage::English, o), o.sentence) << o.sentence;
    }
  }
}

// --- the pages of the PDF -----------------------------------------------------------

// Every text within the page's margins, a long table continued under its
// headings, a short one kept whole, the page numbers at the foot.
TEST(ReportPages, NothingBeyondTheMarginsAndLongTablesContinueUnderTheirHeadings) {
  if (LoadFigureLibrary() == nullptr) GTEST_SKIP() << "cairo and pango not installed";
  ReportDocument document;
  document.pageLabel = "Page {} sur {}";
  AddHeading(document, 1, "Un titre assez long pour un rapport d'étude de toxicité aiguë des poissons");
  std::string words;
  for (int k = 0; k < 60; ++k) words += "mortalité ";
  AddParagraph(document, words);
  AddWarning(document, words);
  AddFields(document, {{"Commande", "cl50 report " + std::string(300, 'x'), true}});
  DocumentTable table;
  table.columns = {{"N°", ColumnKind::Text}, {"Fichier d'entrée", ColumnKind::Text},
                   {"Concentration (mg/l)"}, {"SHA-256", ColumnKind::Code}};
  for (int r = 1; r <= 120; ++r)
    table.rows.push_back({std::to_string(r), "/un/chemin/assez/long/vers/les/fichiers/de/l/essai.csv",
                          "12345,6789", std::string(64, 'a')});
  AddTable(document, table);
  DocumentTable short_;
  short_.columns = {{"CLx", ColumnKind::Text}, {"Valeur"}};
  for (int r = 0; r < 30; ++r) short_.rows.push_back({"CL" + std::to_string(r), "1,0000"});
  AddHeading(document, 3, "Résultats");
  AddTable(document, short_);

  const std::vector<PagePieces> pages = LayOutReportPages(document, 425, 298);
  ASSERT_GE(pages.size(), 4u);
  int headingsRepeated = 0;
  std::size_t shortTablePage = 0, shortTableEnd = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (const PagePiece& piece : pages[p]) {
      if (piece.kind != PieceKind::Text) continue;
      const TextBlockExtent extent = MeasureTextBlock(piece.text, piece.style);
      EXPECT_LE(piece.at.x + extent.width, A4Width - PageMargin + 0.5) << piece.text;
      EXPECT_GE(piece.at.x, PageMargin - 0.01) << piece.text;
      const bool footer = piece.text.starts_with("Page ");
      if (!footer) {
        EXPECT_LE(piece.at.y + extent.height, A4Height - PageMargin + 0.5) << piece.text;
      }
      if (piece.text == "Concentration (mg/l)") ++headingsRepeated;
      if (piece.text == "CL0") shortTablePage = p;
      if (piece.text == "CL29") shortTableEnd = p;
    }
    EXPECT_EQ(pages[p].back().text, "Page " + std::to_string(p + 1) + " sur " + std::to_string(pages.size()));
  }
  EXPECT_GE(headingsRepeated, 3);
  EXPECT_EQ(shortTablePage, shortTableEnd);
}

// --- the real program ------------------------------------------------------------

class ReportCommand : public ::testing::Test {
 protected:
  ScratchDirectory folder;
  EnvironmentScope date{"SOURCE_DATE_EPOCH", Epoch};

  ProcessResult Run(const std::vector<std::string>& args) { return RunCl50(args, folder.path); }
  std::string Path(const std::string& name) const { return folder / name; }
};

// What `cl50 fit` prints for the curves, as the report must give it: the
// lines of its text report, with their numbers.
struct FitNumbers {
  std::vector<std::string> expected;  // texts the report holds, decimal comma
};

// The numbers of `cl50 fit`'s text report turned into the report's lines:
// the CLx and their limits, their logarithms, the line's estimates, the
// chi-square, g and each group's mortalities and chi-square term.
FitNumbers ExpectedFromFit(const std::string& fitText) {
  FitNumbers numbers;
  enum { None, Lethal, Logs, Groups } section = None;
  std::string chi, df;
  std::istringstream in(fitText);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = Tokens(line);
    if (Contains(line, "CLx Limite inf.")) section = Lethal;
    if (Contains(line, "Log CLx Erreur type")) section = Logs;
    if (Contains(line, "log Conc.")) section = Groups;
    if (Contains(line, "═") && section != None && w.size() == 1) continue;
    const std::size_t equals = line.find(" = ");
    if (equals != std::string::npos && w.size() >= 3) {
      const std::string label = Tokens(line.substr(0, equals)).empty() ? "" : line.substr(0, equals);
      const std::vector<std::string> values = Tokens(line.substr(equals + 3));
      const std::string name = Trim(label);
      if (name == "Log CL50") numbers.expected.push_back("Log CL50 " + Comma(values[0]) + " " + Comma(values[1]));
      if (name == "Pente") numbers.expected.push_back("Pente " + Comma(values[0]) + " " + Comma(values[1]));
      if (name == "Ecart-type")
        numbers.expected.push_back("Écart-type des tolérances (1 / pente) " + Comma(values[0]) + " " +
                                   Comma(values[1]));
      if (name == "Khi-deux") chi = Comma(values[0]);
      if (name == "ddl") df = values[0];
      if (name == "p") numbers.expected.push_back("Khi-deux de Pearson " + chi + " (" + df + " ddl, p = " + Comma(values[0]) + ")");
      if (name == "g") numbers.expected.push_back("g " + Comma(values[0]));
      if (name == "AIC") numbers.expected.push_back("AIC " + Comma(values[0]));
      if (name == "Déviance (G²)")  // "3.4462  6 ddl, p = 0.7511"
        numbers.expected.push_back("Déviance " + Comma(values[0]) + " (" + values[1] +
                                   " ddl, p = " + Comma(values.back()) + ")");
      if (name == "Mortalité naturelle")
        numbers.expected.push_back("Mortalité naturelle " + Comma(values[0]) + " " + Comma(values[1]));
      continue;
    }
    const bool numeric = !w.empty() && std::all_of(w.begin(), w.end(), IsDecimal);
    if (!numeric) continue;
    std::string row;
    if (section == Lethal && w.size() == 4) row = "CL" + Comma(w[0]);
    if (section == Logs && w.size() == 5) row = "CL" + Comma(w[0]);
    if (section == Groups && w.size() == 7) {  // N°, log conc., animals, deaths, p obs., p calc., chi-square
      numbers.expected.push_back(w[2] + " " + w[3] + " " + Comma(w[4]) + " " + Comma(w[5]) + " " + Comma(w[6]));
      continue;
    }
    if (row.empty()) continue;
    for (std::size_t k = 1; k < w.size(); ++k) row += " " + Comma(w[k]);
    numbers.expected.push_back(row);
  }
  return numbers;
}

TEST_F(ReportCommand, PdfNumbersAreThoseOfFitForEveryOption) {
  const std::vector<std::vector<std::string>> optionSets = {
      {},
      {"--method", "logit", "--level", "90", "--lc", "5,50,99.5"},
      {"--control", "2/20", "--heterogeneity", "100"},
      {"--method", "cloglog", "--control", "2/20"},
  };
  for (const std::vector<std::string>& options : optionSets) {
    std::vector<std::string> fit = {"fit"}, report = {"report", "-o", Path("r.pdf")};
    for (const std::string& o : options) fit.push_back(o), report.push_back(o);
    for (const std::string& file : {Examples + "ESSAI.DAT", Examples + "BLISS.DAT"})
      fit.push_back(file), report.push_back(file);
    const ProcessResult fitted = Run(fit);
    ASSERT_EQ(fitted.status, 0) << fitted.err;
    const ProcessResult made = Run(report);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string text = PdfText(Path("r.pdf"));
    const FitNumbers numbers = ExpectedFromFit(fitted.out);
    ASSERT_GE(numbers.expected.size(), 2 * (3 + 3 + 7u)) << fitted.out;
    for (const std::string& line : numbers.expected)
      EXPECT_TRUE(Contains(text, line)) << "options " << options.size() << ": " << line << "\n" << text;
  }
}

TEST_F(ReportCommand, PdfIsA4WithEmbeddedFontsPageNumbersAndItsInformation) {
  const ProcessResult r = Run({"report", "--title", "Essai aigu", "--author", "A. Testeur", "-o", Path("r.pdf"),
                               Examples + "ESSAI.DAT", Examples + "BLISS.DAT", "--compare"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string info = OutputOf("pdfinfo " + Path("r.pdf"));
  EXPECT_TRUE(Contains(info, "Page size:       595.276 x 841.89 pts (A4)")) << info;
  EXPECT_TRUE(Contains(info, "Title:           Essai aigu")) << info;
  EXPECT_TRUE(Contains(info, "Author:          A. Testeur")) << info;
  EXPECT_TRUE(Contains(info, "Creator:         cl50 ")) << info;
  EXPECT_TRUE(Contains(info, "Nov 14 22:13:20 2023")) << info;
  const int count = static_cast<int>(NumberAfter(info, "Pages:"));
  EXPECT_GE(count, 3);
  const std::string text = PdfText(Path("r.pdf"));
  for (int p = 1; p <= count; ++p)
    EXPECT_TRUE(Contains(text, "Page " + std::to_string(p) + " sur " + std::to_string(count))) << p;
  const std::string fonts = OutputOf("pdffonts " + Path("r.pdf"));
  int listed = 0;
  std::istringstream in(fonts.substr(fonts.find("---")));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    ++listed;
    EXPECT_TRUE(Contains(line, "DejaVuSans")) << line;
    EXPECT_TRUE(Contains(line, " yes yes yes ")) << line;  // embedded, subset, with a Unicode map
  }
  EXPECT_GE(listed, 2);
  // The comparison's tables and its references.
  for (const char* part : {"Comparaison des courbes", "Tests du rapport de vraisemblance",
                           "Parallélisme (pentes égales)", "Puissance relative", "Rapport des CL50",
                           "Wheeler, M. W., Park, R. M. & Bailer, A. J. (2006)",
                           "Finney, D. J. (1971). Probit Analysis"})
    EXPECT_TRUE(Contains(text, part)) << part;
}

// The potencies and LC50 ratios are those of `cl50 compare` on the same
// curves and options, with the probit and with the cloglog.
TEST_F(ReportCommand, ComparisonNumbersAreThoseOfCompare) {
  const struct {
    std::vector<std::string> options;
    const char* method;  // the comparison's paragraph
  } cases[] = {
      {{"--level", "90"}, "Le modèle probit (loi normale des tolérances) est ajusté"},
      {{"--model", "cloglog"},
       "Le modèle log-log complémentaire (loi de Weibull des tolérances) est ajusté"},
  };
  const std::vector<std::string> files = {Examples + "ESSAI.DAT", Examples + "ESSAI2.DAT",
                                          Examples + "ROTENONE.DAT"};
  for (const auto& c : cases) {
    std::vector<std::string> compare = {"compare", "--format", "json"},
                             report = {"report", "--compare", "-o", Path("r.pdf")};
    for (const std::vector<std::string>* part : {&c.options, &files})
      for (const std::string& word : *part) compare.push_back(word), report.push_back(word);
    const ProcessResult compared = Run(compare);
    ASSERT_EQ(compared.status, 0) << compared.err;
    ASSERT_EQ(Run(report).status, 0) << c.method;
    const std::string text = PdfText(Path("r.pdf"));
    EXPECT_TRUE(Contains(text, c.method)) << text;
    const nlohmann::json j = nlohmann::json::parse(compared.out);
    auto n = [](const nlohmann::json& v) {
      return DocumentNumber(v.get<double>(), ReportLanguage::French);
    };
    for (const nlohmann::json& p : j["potencies"])
      EXPECT_TRUE(Contains(text, std::to_string(p["curve"].get<int>()) + " " + n(p["potency"]) +
                                     " " + n(p["lower"]) + " " + n(p["upper"])))
          << p.dump() << "\n"
          << text;
    for (const nlohmann::json& r : j["lc50_ratios"])
      EXPECT_TRUE(Contains(text, std::to_string(r["curve"].get<int>()) + " " + n(r["ratio"]) + " " +
                                     n(r["lower"]) + " " + n(r["upper"])))
          << r.dump();
    const nlohmann::json& t = j["tests"]["parallelism"];
    EXPECT_TRUE(Contains(text, "Parallélisme (pentes égales) " + n(t["chi_square"]) + " " +
                                   std::to_string(t["df"].get<int>()) + " " + n(t["p"])));
  }
}

// --- the choice of models ----------------------------------------------------------

// The text of the HTML as a browser reads it: headless Chromium's DOM when
// it is installed, else the markup without its tags.
std::string HtmlText(const std::string& path);

// A limit of fit's JSON as the report's cell gives it: its number, or why
// it has none.
std::string LimitCell(const nlohmann::json& lc, const std::string& side, bool log,
                      ReportLanguage language) {
  const std::string status = lc[side + "_status"].get<std::string>();
  const bool french = language == ReportLanguage::French;
  if (status == "not_bounded") return french ? "non bornée" : "not bounded";
  if (status == "no_convergence") return french ? "non trouvée" : "not found";
  if (status == "undefined") return french ? "non définie" : "undefined";
  if (status == "beyond_range")
    return french ? "hors des nombres représentables" : "beyond representable numbers";
  return DocumentNumber(lc[(log ? "log_" : "") + side].get<double>(), language);
}

std::string Number(const nlohmann::json& v, ReportLanguage language) {
  return v.is_null() ? (language == ReportLanguage::French ? "non défini" : "undefined")
                     : DocumentNumber(v.get<double>(), language);
}

// The rows of the two tables of CLx: "CL10 12,6081 7,7667 17,1750" and
// "CL10 1,1007 0,0821 0,8902 1,2349".
std::vector<std::string> LethalRows(const nlohmann::json& lethal, ReportLanguage language) {
  std::vector<std::string> rows;
  const std::string name = language == ReportLanguage::French ? "CL" : "LC";
  for (const nlohmann::json& lc : lethal) {
    const std::string x = name + DocumentDecimal(lc["x"].get<double>(), language);
    rows.push_back(x + " " + Number(lc["lcx"], language) + " " +
                   LimitCell(lc, "lower", false, language) + " " +
                   LimitCell(lc, "upper", false, language));
    rows.push_back(
        x + " " + Number(lc["log_lcx"], language) + " " + Number(lc["log_lcx_se"], language) + " " +
        LimitCell(lc, "lower", true, language) + " " + LimitCell(lc, "upper", true, language));
  }
  return rows;
}

struct ChoiceCase {
  std::vector<std::string> options;
  std::vector<std::string> files;
  ReportLanguage language;
  std::vector<std::string> texts;  // besides the numbers
};

// The report of each case as PDF and as HTML, and fit's JSON of the same
// curves with the same options.
struct ChoiceRun {
  nlohmann::json fit;
  std::vector<std::string> documents;  // the PDF's text, the HTML's
};

class ModelChoiceReport : public ReportCommand {
 protected:
  ChoiceRun RunCase(const ChoiceCase& c) {
    ChoiceRun run;
    std::vector<std::string> fit = {"fit", "--format", "json"};
    for (const std::vector<std::string>* part : {&c.options, &c.files})
      for (const std::string& word : *part) fit.push_back(word);
    const ProcessResult fitted = Run(fit);
    run.fit = nlohmann::json::parse(fitted.out);
    for (const char* name : {"r.pdf", "r.html"}) {
      std::vector<std::string> report = {"report", "-o", Path(name)};
      if (c.language == ReportLanguage::English) report.insert(report.end(), {"--lang", "en"});
      for (const std::vector<std::string>* part : {&c.options, &c.files})
        for (const std::string& word : *part) report.push_back(word);
      const ProcessResult made = Run(report);
      EXPECT_EQ(made.status, fitted.status) << made.err;
      // One line: the paragraphs' sentences whatever their line breaks.
      std::string text = std::string(name) == "r.pdf" ? PdfText(Path(name)) : HtmlText(Path(name));
      std::replace(text.begin(), text.end(), '\n', ' ');
      run.documents.push_back(text);
    }
    return run;
  }
};

std::string ChromiumText(const std::string& path);

std::string HtmlText(const std::string& path) { return ChromiumText(path); }

const std::string Curves = std::string(CL50_SOURCE_DIR) + "/tests/fixtures/report_curves.csv";

// With --limits profile the CLx tables give the profile likelihood's
// limits of `cl50 fit`, "non bornée" for a side without one, under a
// caption that says which limits they are, as does the header.
TEST_F(ModelChoiceReport, ProfileLimitsAreThoseOfFit) {
  const ChoiceCase cases[] = {
      {{"--limits", "profile"},
       {Curves},
       ReportLanguage::French,
       {"Méthode probit (loi normale), limites du profil de vraisemblance",
        "Limites du profil de vraisemblance à 95 %",
        "Non bornée : pas de limite à 10 décades des concentrations testées.",
        "limites des CLx à 95 % par le profil de vraisemblance (Venzon & Moolgavkar, 1988)",
        "Venzon, D. J. & Moolgavkar, S. H. (1988). A method for computing profile-likelihood-based",
        "La légende donne la CL50 avec les limites du profil de vraisemblance."}},
      {{"--method", "cloglog", "--limits", "profile", "--level", "90"},
       {Examples + "BLISS.DAT", Examples + "ESSAI.DAT"},
       ReportLanguage::English,
       {"Method cloglog (Weibull distribution), profile-likelihood limits",
        "Profile-likelihood limits at 90%",
        "complementary log-log (Weibull distribution of tolerances)",
        "Christensen, E. R. & Nyholm, N. (1984). Ecotoxicological assays with algae: Weibull",
        "fitted curve of the cloglog model and Fieller's fiducial limits at 90%",
        "mg/l cloglog (profile likelihood)"}},
  };
  for (const ChoiceCase& c : cases) {
    const ChoiceRun run = RunCase(c);
    for (const std::string& document : run.documents) {
      for (const std::string& text : c.texts)
        EXPECT_TRUE(Contains(document, text)) << text << "\n" << document;
      int unbounded = 0;
      for (const nlohmann::json& curve : run.fit["curves"]) {
        if (curve["status"] != "ok") continue;
        for (const std::string& row : LethalRows(curve["lethal"], c.language)) {
          EXPECT_TRUE(Contains(document, row)) << row << "\n" << document;
          unbounded += Contains(row, "non bornée") || Contains(row, "not bounded");
        }
        EXPECT_TRUE(
            Contains(document, "AIC " + DocumentNumber(curve["aic"].get<double>(), c.language)));
      }
      if (c.language == ReportLanguage::French) {
        EXPECT_GE(unbounded, 4);  // the flat curve's LC10 below and LC90 above, in both tables
      }
    }
  }
}

// With --method average the table "Choix du modèle" gives each model's
// AIC, Δ, weight, CL50 with its limits (Fieller's or the profile's) and the
// p of Pearson's chi-square and of the deviance, then the averaged CLx with
// their limits, as `cl50 fit` has them; the summary gives the average's
// CL50, the figure the model of least AIC and says so.
TEST_F(ModelChoiceReport, ModelChoiceAndAverageAreThoseOfFit) {
  const ChoiceCase cases[] = {
      {{"--method", "average"},
       {Examples + "ESSAI.DAT", Examples + "BLISS.DAT"},
       ReportLanguage::French,
       {"Méthode moyenne des modèles probit, logit et cloglog (poids d'Akaike)", "Choix du modèle",
        "Moyenne des modèles (poids d'Akaike)",
        "Limites de la CL50 : fiducielles à 95 % (Fieller).",
        "courbe ajustée du modèle cloglog (celui de plus petit AIC) et limites fiducielles de "
        "Fieller",
        "Bliss 1935 CS2 : CL50 = 60,08 [58,91 ; 61,12] (cloglog, plus petit AIC)",
        "Ajustement du modèle de plus petit AIC : cloglog",
        "Mortalité ajustée : celle du modèle cloglog, de plus petit AIC.",
        "Buckland, S. T., Burnham, K. P. & Augustin, N. H. (1997). Model selection: an integral",
        "(Buckland, Burnham & Augustin, 1997)", "Christensen, E. R. & Nyholm, N. (1984)"}},
      {{"--method", "average", "--limits", "profile"},
       {Curves},
       ReportLanguage::English,
       {"Method average of the probit, logit and cloglog models (Akaike weights), the models' "
        "limits",
        "Model choice", "Limits of the LC50: of the profile likelihood at 95%.",
        "Heterogeneity applied to the models' limits (p < 5%): probit, logit, cloglog;",
        "Not bounded: no limit within 10 decades of the tested concentrations.",
        "Venzon, D. J. & Moolgavkar, S. H. (1988)"}},
  };
  for (const ChoiceCase& c : cases) {
    const ChoiceRun run = RunCase(c);
    const std::string average =
        c.language == ReportLanguage::French ? "moyenne des modèles" : "model average";
    for (const std::string& document : run.documents) {
      for (const std::string& text : c.texts)
        EXPECT_TRUE(Contains(document, text)) << text << "\n" << document;
      int averaged = 0;
      for (const nlohmann::json& curve : run.fit["curves"]) {
        if (curve["status"] != "ok") continue;
        ++averaged;
        for (const nlohmann::json& m : curve["models"]) {
          std::string row = m["model"].get<std::string>();
          for (const char* key : {"aic", "delta", "weight"})
            row += " " + Number(m[key], c.language);
          for (const nlohmann::json& lc : m["lethal"])
            if (lc["x"] == 50)
              row += " " + Number(lc["lcx"], c.language) + " " +
                     LimitCell(lc, "lower", false, c.language) + " " +
                     LimitCell(lc, "upper", false, c.language);
          row += " " + Number(m["goodness_of_fit"]["p"], c.language) + " " +
                 Number(m["deviance"]["p"], c.language);
          EXPECT_TRUE(Contains(document, row)) << row << "\n" << document;
        }
        for (const std::string& row : LethalRows(curve["average"]["lethal"], c.language))
          EXPECT_TRUE(Contains(document, row)) << row;
        for (const nlohmann::json& lc : curve["average"]["lethal"])
          if (lc["x"] == 50) {
            const std::string summary = Number(lc["lcx"], c.language) + " " +
                                        Number(lc["lower"], c.language) + " " +
                                        Number(lc["upper"], c.language) + " mg/l " + average;
            EXPECT_TRUE(Contains(document, summary)) << summary;
          }
      }
      EXPECT_GE(averaged, 2);
    }
  }
}

TEST_F(ReportCommand, TheSameInputsGiveTheSameBytes) {
  for (const char* name : {"a.pdf", "a.html"}) {
    // One curve of the examples is in µg: compared only when asked.
    std::vector<std::string> args = {"report", "--compare", "-o", Path(name), Examples + "EXEMPLES.TOX"};
    ProcessResult refused = Run(args);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("cl50: unités différentes : mg/l"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(Path(name)));
    args.insert(args.begin() + 2, "--ignore-units");
    ASSERT_EQ(Run(args).status, 1);  // one curve of the examples has no estimate by the model
    const std::string first = FileBytes(Path(name));
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(Run(args).status, 1);
    EXPECT_EQ(FileBytes(Path(name)), first) << name;
  }
}

// The head, word for word, and the warnings of the fixture's curves: the
// control of the file, a row refused, heterogeneity applied, g close to 1
// and beyond, one partial mortality, no partial mortality at all; and no
// number that vanishes.
TEST_F(ReportCommand, HtmlHeadWordForWordAndTheWarningsOfTheCurves) {
  std::filesystem::copy_file(Fixture, Path("report_curves.csv"));
  const ProcessResult version = Run({"--version"});
  const std::string programVersion = version.out.substr(0, version.out.find('\n'));
  const ProcessResult r = Run({"report", "--author", "A. Testeur", "-o", "r.html", "report_curves.csv"});
  EXPECT_EQ(r.status, 2) << r.err;  // a row refused, as `fit` says it
  EXPECT_TRUE(Contains(r.err, "report_curves.csv:18: ligne refusée")) << r.err;
  const std::string html = FileBytes(Path("r.html"));
  const ParsedXml parsed = ParseXml(html);
  ASSERT_TRUE(parsed.wellFormed) << parsed.error;
  EXPECT_EQ(parsed.root, "html");
  for (const std::string& part : {
           std::string("<h1>Rapport d'analyse des CL50</h1>"),
           std::string("<dt>Auteur</dt><dd>A. Testeur</dd>"),
           std::string("<dt>Date</dt><dd>2023-11-14T22:13:20Z</dd>"),
           "<dt>Programme</dt><dd>" + programVersion + "</dd>",
           std::string("<dt>Commande</dt><dd class=\"code\">cl50 report --author 'A. Testeur' -o r.html "
                       "report_curves.csv</dd>"),
           "<tr><td>report_curves.csv</td><td class=\"number\">" + FixtureSize + "</td><td class=\"code\">" +
               FixtureDigest + "</td></tr>",
           std::string("<dt>Témoin</dt><dd>40 animaux, 4 morts (celui du fichier)</dd>"),
           std::string("1 ligne du fichier écartée à la lecture"),
           std::string("Hétérogénéité appliquée\u00A0: p = 0,0020 &lt; 5\u00A0% ; covariance multipliée par 4,9276"),
           std::string("g = 2,7530 ≥ 1\u00A0: pente non significative"),
           std::string("g = 0,6091 proche de 1\u00A0: limites fiducielles larges"),
           std::string("Moins de deux mortalités partielles\u00A0: limites du modèle peu fiables"),
           std::string("<td>CL10</td><td class=\"number\">0,0013</td><td class=\"number\">6,205E-16</td>"),
           std::string("<td class=\"number\">2,926E+20</td>"),
           std::string("Méthode de Spearman-Kärber tronquée (Hamilton, Russo &amp; Thurston, 1977)"),
           std::string("<dt>CL50 (moyenne géométrique)</dt><dd>2,8284</dd>"),
           std::string("<dt>Confiance</dt><dd>0,9980 = 1 − (1/2)^10 − (1/2)^10</dd>"),
       })
    EXPECT_TRUE(Contains(html, part)) << part;
  // Self-contained: no resource from elsewhere, the figures inside.
  for (const char* outside : {"<link", "<script", "src=", "@import", "href="})
    EXPECT_FALSE(Contains(html, outside)) << outside;
  for (std::size_t at = html.find("url("); at != std::string::npos; at = html.find("url(", at + 1))
    EXPECT_EQ(html[at + 4], '#') << "a url() outside the page";
  EXPECT_EQ(parsed.elements.at("svg"), 5);  // one figure per curve
  EXPECT_GE(parsed.elements.at("text"), 5 * 10);
}

TEST_F(ReportCommand, EnglishTextsAndNumbers) {
  const ProcessResult r = Run({"report", "--lang", "en", "-o", Path("r.html"), Examples + "ESSAI.DAT"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string html = FileBytes(Path("r.html"));
  for (const char* part : {"<html lang=\"en\">", "<h1>LC50 analysis report</h1>", "<h2>Curve 1: Essai</h2>",
                           "<td>LC50</td><td class=\"number\">29.2390</td><td class=\"number\">23.0144</td>",
                           "Pearson's chi-square</dt><dd>0.1921 (2 df, p = 0.9084)</dd>",
                           "Mortality (%)", "Essai: LC50\u00A0=\u00A029.24 [23.01;\u00A037.24]", "References"})
    EXPECT_TRUE(Contains(html, part)) << part;
  for (const char* french : {"Courbe", "limites", "Mortalité", "29,2390"})
    EXPECT_FALSE(Contains(html, french)) << french;
}

// --- headless Chromium -------------------------------------------------------------

const char* const Chromium = "/usr/bin/chromium";

std::string ChromiumCommand(const std::string& profile, const std::string& what) {
  std::string command = std::string("timeout 120 ") + Chromium +
                        " --headless --disable-gpu --no-first-run --disable-background-networking "
                        "--disable-component-update --disable-sync --user-data-dir='" + profile + "'";
  if (getuid() == 0) command += " --no-sandbox";
  return command + " " + what + " 2>/dev/null";
}

// The text of markup with its entities read: those the writer and
// Chromium's serialiser put.
std::string MarkupText(const std::string& markup) {
  std::string text = WithoutTags(markup);
  const std::pair<const char*, const char*> entities[] = {{"&nbsp;", "\u00A0"}, {"&lt;", "<"},
                                                          {"&gt;", ">"},        {"&quot;", "\""},
                                                          {"&#39;", "'"},       {"&amp;", "&"}};
  for (const auto& [entity, character] : entities)
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1))
      text.replace(at, std::strlen(entity), character);
  return Collapsed(text);
}

std::string ChromiumText(const std::string& path) {
  if (access(Chromium, X_OK) != 0) return MarkupText(FileBytes(path));
  ScratchDirectory profile;
  return MarkupText(OutputOf(ChromiumCommand(profile.path, "--dump-dom 'file://" + path + "'")));
}

TEST_F(ReportCommand, HtmlInChromiumReadsAndPrintsOnA4WithNothingBeyondThePage) {
  if (access(Chromium, X_OK) != 0) GTEST_SKIP() << "chromium not installed";
  ASSERT_EQ(Run({"report", "--compare", "-o", Path("r.html"), Examples + "ESSAI.DAT", Examples + "BLISS.DAT"}).status, 0);
  const std::string url = "file://" + Path("r.html");
  ScratchDirectory profile;
  const std::string dom = ChromiumCommand(profile.path, "--dump-dom '" + url + "'");
  const std::string text = Collapsed(WithoutTags(OutputOf(dom)));
  for (const char* part : {"Rapport d'analyse des CL50", "CL50 29,2390 23,0144 37,2371",
                           "Khi-deux de Pearson 0,1921 (2 ddl, p = 0,9084)", "Comparaison des courbes"})
    EXPECT_TRUE(Contains(text, part)) << part << "\n" << text.substr(0, 2000);

  // Printed: A4 pages, no word beyond the right margin (15 mm), every
  // table on one page.
  OutputOf(ChromiumCommand(profile.path, "--no-pdf-header-footer --print-to-pdf='" + Path("printed.pdf") + "' '" +
                                             url + "'"));
  const std::string info = OutputOf("pdfinfo " + Path("printed.pdf"));
  ASSERT_TRUE(Contains(info, "(A4)")) << info;
  const double rightMargin = NumberAfter(info, "Page size:") - 15 / 25.4 * 72;
  const std::string boxes = OutputOf("pdftotext -bbox '" + Path("printed.pdf") + "' -");
  int words = 0;
  for (std::size_t at = boxes.find("xMax=\""); at != std::string::npos; at = boxes.find("xMax=\"", at + 1)) {
    ++words;
    const std::size_t text = boxes.find('>', at) + 1;
    EXPECT_LE(std::stod(boxes.substr(at + 6)), rightMargin + 1) << boxes.substr(text, boxes.find('<', text) - text);
  }
  EXPECT_GT(words, 300);
  // The data table of Bliss's beetles, its first and last rows on one page.
  bool together = false;
  const int pages = static_cast<int>(NumberAfter(info, "Pages:"));
  ASSERT_GE(pages, 2);
  for (int p = 1; p <= pages; ++p) {
    const std::string page = OutputOf("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" +
                                      Path("printed.pdf") + "' -");
    if (Contains(page, "49,0570")) together = Contains(page, "76,5420");
  }
  EXPECT_TRUE(together);

  OutputOf(ChromiumCommand(profile.path, "--window-size=1280,2400 --screenshot='" + Path("shot.png") + "' '" + url + "'"));
  const std::string png = FileBytes(Path("shot.png"));
  EXPECT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"));
  EXPECT_GT(png.size(), 20000u);
}

// --- refusals ----------------------------------------------------------------------

TEST_F(ReportCommand, RefusalsWriteNothing) {
  const std::string essai = Examples + "ESSAI.DAT";
  std::filesystem::copy_file(essai, Path("essai.dat"));
  std::filesystem::create_hard_link(Path("essai.dat"), Path("lien.pdf"));
  const struct {
    std::vector<std::string> args;
    const char* message;
    const char* absent;  // the file that must not be written
  } cases[] = {
      {{"report", essai}, "il faut le nom du rapport", nullptr},
      {{"report", "-o", "r.txt", essai}, "un nom en .pdf ou en .html attendu", "r.txt"},
      {{"report", "-o", "r.pdf"}, "il faut au moins un fichier", "r.pdf"},
      {{"report", "--lang", "de", "-o", "r.pdf", essai}, "--lang : « de » : fr ou en attendu", "r.pdf"},
      {{"report", "--compare", "-o", "r.pdf", essai}, "il faut au moins deux courbes", "r.pdf"},
      {{"report", "-o", "r.pdf", "absent.dat"}, "n'est pas écrit", "r.pdf"},
      {{"report", "-c", "2", "-o", "r.pdf", essai}, "pas de courbe 2", "r.pdf"},
  };
  for (const auto& c : cases) {
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
    if (c.absent != nullptr) {
      EXPECT_FALSE(std::filesystem::exists(Path(c.absent))) << c.absent;
    }
  }
  // The output is the input by another name: refused, the input whole.
  const std::string before = FileBytes(Path("essai.dat"));
  const ProcessResult r = Run({"report", "-o", "lien.pdf", "essai.dat"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Contains(r.err, "sortie refusée")) << r.err;
  EXPECT_EQ(FileBytes(Path("essai.dat")), before);
}

}  // namespace

}  // namespace cl50
