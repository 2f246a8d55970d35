// Every output of the analyses says where it comes from: the program's
// version, the date (SOURCE_DATE_EPOCH) and the data files. The text of
// `fit` and `compare` starts with that line, their CSV rows end with the
// version and the date, their JSON starts with version, date and files; the
// reports "Limites de confiance" and "Comparaison de courbes" of the
// full-screen program start with it when printed or saved, never on the
// screen, while the listing of "Ajuste" stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/number_format.h"
#include "platform/cp850.h"
#include "reports/provenance.h"
#include "tests/cl50_process.h"
#include "tests/csv_rows.h"
#include "tests/harness.h"
#include "tests/test_support.h"

namespace cl50 {

namespace {

const std::string Examples = std::string(CL50_SOURCE_DIR) + "/examples/";

class Provenance : public ::testing::Test {
 protected:
  EnvironmentScope date{"SOURCE_DATE_EPOCH", TestEpoch};
};

// The CSV rows of both styles carry the version and the date as their last
// columns, the same on every row.
void ExpectProvenanceColumns(const std::string& csv, char separator) {
  const std::string header = csv.substr(0, csv.find('\n'));
  EXPECT_TRUE(header.ends_with(std::string(1, separator) + "version" + separator + "date")) << header;
  const auto rows = CsvRows(csv, separator);
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    EXPECT_EQ(row.at("version"), ProgramVersionText());
    EXPECT_EQ(row.at("date"), TestEpochDate);
  }
}

TEST_F(Provenance, FitSaysItsVersionDateAndFilesInEveryFormat) {
  const std::string a = Examples + "ESSAI.DAT", b = Examples + "BLISS.DAT";
  const ProcessResult text = RunCl50({"fit", a, b});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(text.out.starts_with(ProvenanceLineAtTestEpoch(a + ", " + b) + "\n" + a +
                                   ", courbe 1\n"))
      << text.out;
  ExpectProvenanceColumns(RunCl50({"fit", "--format", "csv", a, b}).out, ',');
  ExpectProvenanceColumns(RunCl50({"fit", "--format", "csv2", a, b}).out, ';');
  const nlohmann::json json = nlohmann::json::parse(RunCl50({"fit", "--format", "json", a, b}).out);
  EXPECT_EQ(json.at("version"), ProgramVersionText());
  EXPECT_EQ(json.at("date"), TestEpochDate);
  EXPECT_EQ(json.at("files"), nlohmann::json::array({a, b}));
}

TEST_F(Provenance, CompareNamesEachFileOnce) {
  const std::string a = Examples + "EXEMPLES.TOX";
  const std::vector<std::string> curves = {"compare", "-c", a + ":1", "-c", a + ":3"};
  const ProcessResult text = RunCl50(curves);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(text.out.starts_with(ProvenanceLineAtTestEpoch(a) + "\n\n")) << text.out;
  auto with = [&](const std::string& format) {
    std::vector<std::string> args = curves;
    args.insert(args.end(), {"--format", format});
    return RunCl50(args).out;
  };
  ExpectProvenanceColumns(with("csv"), ',');
  ExpectProvenanceColumns(with("csv2"), ';');
  const nlohmann::json json = nlohmann::json::parse(with("json"));
  EXPECT_EQ(json.at("version"), ProgramVersionText());
  EXPECT_EQ(json.at("date"), TestEpochDate);
  EXPECT_EQ(json.at("files"), nlohmann::json::array({a}));
}

// Without SOURCE_DATE_EPOCH the date is the time of the run.
TEST(ProvenanceDate, IsNowWithoutSourceDateEpoch) {
  EnvironmentScope date("SOURCE_DATE_EPOCH");
  unsetenv("SOURCE_DATE_EPOCH");
  const ProcessResult r = RunCl50({"fit", "--format", "json", Examples + "ESSAI.DAT"});
  const std::string stamp = nlohmann::json::parse(r.out).at("date");
  EXPECT_EQ(stamp.size(), std::string(TestEpochDate).size()) << stamp;
  EXPECT_NE(stamp, TestEpochDate);
  EXPECT_TRUE(stamp.starts_with("20")) << stamp;
}

// --- the full-screen program ------------------------------------------------------

class ReportHeading : public ::testing::Test {
 protected:
  ScratchDirectory folder{ScratchEntry::Enter};
  EnvironmentScope date{"SOURCE_DATE_EPOCH", TestEpoch};
  PrinterTargetScope printer{folder / "prn"};
  Harness h;

  void SetUp() override {
    std::filesystem::copy_file(Examples + "EXEMPLES.TOX", folder / "EXEMPLES.TOX");
    std::filesystem::copy_file(Examples + "BLISS.DAT", folder / "BLISS.DAT");
  }
  // The heading the reports print, for data read from these files.
  std::string Heading(const std::string& data) const {
    return Utf8ToCp850(ProvenanceLineAtTestEpoch(data)) + "\r\n";
  }
};

// "Lit" of a .TOX and "Ajoute" of a .DAT: the report of Limites printed
// and saved names both after the version and the date; the screen shows
// the report from its first line, without it. Another "Lit" starts the list
// again, and curves typed in are "(clavier)".
TEST_F(ReportHeading, LimitesPrintedAndSavedNameTheFilesRead) {
  h.keys.Type("lf\rb\rEXEMPLES.TOX\r");
  h.keys.Type("maf\ra\rBLISS.DAT\r\x1b");
  h.keys.Type("cl" + std::string(9, '\r') + "is\r");
  EXPECT_FALSE(h.RunProgram());
  // Still in the viewer: the report's first lines, not the heading.
  EXPECT_EQ(TrimRight(h.Row(2)), "");
  EXPECT_EQ(Trim(h.Row(3)), "Essai");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(h.Row(row).find("cl50 "), std::string::npos) << row;
  const std::string heading = Heading(folder / "EXEMPLES.TOX" + ", " + folder / "BLISS.DAT");
  const std::string printed = FileBytes(folder / "prn");
  EXPECT_TRUE(printed.starts_with(heading + "\r\n")) << printed.substr(0, 200);
  EXPECT_EQ(FileBytes(folder / "EXEMPLE.OUT"), printed);

  Harness again;
  again.keys.Type("lf\rb\rEXEMPLES.TOX\r");
  again.keys.Type("mac\r\rSaisie\tmg/l\t1\t10\t1\t2\t10\t5\t4\t10\t9\t\x1b\x1b");
  again.keys.Type("cl" + std::string(9, '\r') + "s\r");
  std::filesystem::remove(folder / "EXEMPLE.OUT");
  EXPECT_FALSE(again.RunProgram());
  EXPECT_TRUE(FileBytes(folder / "EXEMPLE.OUT").starts_with(Heading(folder / "EXEMPLES.TOX" + ", (clavier)")))
      << FileBytes(folder / "EXEMPLE.OUT").substr(0, 200);
}

// Compare's report printed starts with the heading; the listing of Ajuste
// printed after it does not: it prints as it shows.
TEST_F(ReportHeading, CompareHasItAndAjusteStaysAsItWas) {
  h.keys.Type("lf\rb\rEXEMPLES.TOX\r");
  h.keys.Type("cc ");
  h.keys.Press(ScanRight);
  h.keys.Press(ScanRight);
  h.keys.Type(" \r" + std::string(5, '\r') + "i\x1b");
  h.keys.Type("aI\x1b");
  EXPECT_FALSE(h.RunProgram());
  const std::string printed = FileBytes(folder / "prn");
  const std::string heading = Heading(folder / "EXEMPLES.TOX");
  ASSERT_TRUE(printed.starts_with(heading)) << printed.substr(0, 200);
  EXPECT_NE(printed.find("Comparaison de 2 courbes"), std::string::npos);
  // The listing of Ajuste follows, without a heading of its own.
  EXPECT_NE(printed.find("      Log CL50         =      1.4660\r\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("cl50 ", heading.size()), std::string::npos);
}

}  // namespace

}  // namespace cl50
