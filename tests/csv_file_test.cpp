// The CSV reader and writer of curves/csv_file: the header in English or
// French, both separators, the decimal comma, BOM and line ends, curves
// spread over the file with their control groups, every refused row with its
// line and reason, and writing that reads back to the same curves.
#include "curves/csv_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/curve_groups.h"
#include "platform/cp850.h"
#include "platform/file_paths.h"
#include "platform/file_results.h"
#include "platform/text_files.h"
#include "tests/test_support.h"

namespace cl50 {

namespace {

struct CsvFile : ::testing::Test {
  ScratchDirectory folder;

  CsvLoadResult Load(const std::string& bytes, const std::string& name = "essai.csv") {
    WriteBytes(folder / name, bytes);
    return LoadCsvFile(folder / name);
  }
};

std::vector<std::string> Titles(const CsvLoadResult& result) {
  std::vector<std::string> titles;
  for (const Curve& curve : result.curves) titles.push_back(Cp850ToUtf8(curve.title));
  return titles;
}

TEST_F(CsvFile, EnglishHeaderWithCommas) {
  const CsvLoadResult result =
      Load("concentration,total,killed\n10,20,1\n20,20,6\n40,20,13\n80,20,19\n");
  ASSERT_EQ(result.outcome, CsvLoad::Loaded);
  ASSERT_EQ(result.curves.size(), 1u);
  const Curve& curve = result.curves[0];
  EXPECT_EQ(curve.title, "essai");  // the file's name
  EXPECT_EQ(curve.abscissaTitle, "");
  ASSERT_EQ(curve.pointCount, 4);
  EXPECT_EQ(curve.points[2].concentration, 40.0);
  EXPECT_EQ(curve.points[2].total, 20);
  EXPECT_EQ(curve.points[2].killed, 13);
  EXPECT_TRUE(result.refusedRows.empty());
}

TEST_F(CsvFile, FrenchHeaderWithSemicolonsDecimalCommaBomAndCrLf) {
  const CsvLoadResult result = Load(
      "\xEF\xBB\xBF"
      "Courbe;Unité;Concentration;Animaux;Morts\r\n"
      "Témoin eau;mg/l;0,5;10;1\r\n"
      "Témoin eau;mg/l;1.5;10;4\r\n");
  ASSERT_EQ(result.outcome, CsvLoad::Loaded) << result.refusal.message;
  ASSERT_EQ(result.curves.size(), 1u);
  const Curve& curve = result.curves[0];
  EXPECT_EQ(curve.title, "Témoin eau"_cp);  // CP850, as the program holds titles
  EXPECT_EQ(curve.abscissaTitle, "mg/l");
  ASSERT_EQ(curve.pointCount, 2);
  EXPECT_EQ(curve.points[0].concentration, RoundConcentration(0.5));
  EXPECT_EQ(curve.points[1].concentration, RoundConcentration(1.5));
}

TEST_F(CsvFile, RowsOfACurveNeedNotBeContiguousAndControlsAddUp) {
  const CsvLoadResult result = Load(
      "curve,concentration,total,killed,note\n"
      "B,2,10,3,x\n"
      "A,8,10,9,\n"
      "A,0,10,1,untreated\n"
      "B,1,10,1,\n"
      "A,2,10,2,\n"
      "\n"
      ",,,,\n"
      "A,0,20,1,\n");
  ASSERT_EQ(result.outcome, CsvLoad::Loaded);
  EXPECT_EQ(Titles(result), (std::vector<std::string>{"B", "A"}));  // order of first rows
  const Curve& a = result.curves[1];
  ASSERT_EQ(a.pointCount, 3);  // the control, then the tested concentrations
  EXPECT_EQ(a.points[0], (DosePoint{0, 30, 2}));
  EXPECT_EQ(a.points[1].concentration, 2.0);  // sorted
  EXPECT_FALSE(HasOwnControl(result.curves[0]));
  EXPECT_TRUE(result.refusedRows.empty());
  ASSERT_EQ(result.notes.size(), 1u);  // the control's two rows added up
  EXPECT_EQ(result.notes[0].line, 9);
  EXPECT_EQ(Cp850ToUtf8(result.notes[0].message),
            "courbe « A » : Témoin réuni de 2 lignes : 30 animaux, 2 morts");
}

TEST_F(CsvFile, QuotedFieldsAndLatin1Titles) {
  const CsvLoadResult result = Load(
      "curve;concentration;total;killed\n"
      "\"Lot \"\"3\"\"; essai\";1;10;2\n"
      "T\xE9moin;1;10;2\n");
  ASSERT_EQ(result.outcome, CsvLoad::Loaded);
  EXPECT_EQ(Titles(result), (std::vector<std::string>{"Lot \"3\"; essai", "Témoin"}));
}

struct RefusedRowCase {
  const char* name;
  const char* row;
  const char* reason;  // part of the message, UTF-8
};

void PrintTo(const RefusedRowCase& c, std::ostream* out) { *out << c.name; }

class CsvRefusedRow : public CsvFile, public ::testing::WithParamInterface<RefusedRowCase> {};

TEST_P(CsvRefusedRow, NamesTheLineAndWhy) {
  const RefusedRowCase& c = GetParam();
  const CsvLoadResult result =
      Load(std::string("curve,unit,concentration,total,killed\nA,mg/l,1,10,2\n") + c.row + "\n");
  ASSERT_EQ(result.outcome, CsvLoad::Loaded);
  ASSERT_EQ(result.refusedRows.size(), 1u);
  EXPECT_EQ(result.refusedRows[0].line, 3);
  EXPECT_NE(Cp850ToUtf8(result.refusedRows[0].message).find(c.reason), std::string::npos)
      << Cp850ToUtf8(result.refusedRows[0].message);
  EXPECT_EQ(result.curves[0].pointCount, 1);  // the good row is kept
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CsvRefusedRow,
    ::testing::Values(
        RefusedRowCase{"TextInANumber", "A,mg/l,abc,10,2", "« abc » : ce n'est pas un nombre"},
        RefusedRowCase{"DecimalCommaWithCommas", "A,mg/l,1,5,10,2", "6 champs au lieu de 5"},
        RefusedRowCase{"KilledAboveTotal", "A,mg/l,2,10,12",
                       "plus de morts (12) que d'animaux (10)"},
        RefusedRowCase{"NegativeTotal", "A,mg/l,2,-10,2", "nombre d'animaux négatif"},
        RefusedRowCase{"NegativeKilled", "A,mg/l,2,10,-1", "nombre de morts négatif"},
        RefusedRowCase{"NegativeConcentration", "A,mg/l,-2,10,1", "concentration négative"},
        RefusedRowCase{"NoAnimals", "A,mg/l,2,0,0", "aucun animal"},
        RefusedRowCase{"RealCount", "A,mg/l,2,20.0,1", "« 20.0 » : ce n'est pas un nombre entier"},
        RefusedRowCase{"MissingValue", "A,mg/l,2,,1", "nombre d'animaux vide"},
        RefusedRowCase{"OverTenThousandAnimals", "A,mg/l,2,10001,1", "plus de 10000 animaux"},
        RefusedRowCase{"NoSixByteForm", "A,mg/l,1e39,10,1", "concentration trop grande"},
        RefusedRowCase{"OtherUnit", "A,g/l,2,10,1", "unité « g/l » différente"},
        RefusedRowCase{"OpenQuote", "\"A,mg/l,2,10,1", "guillemet mal placé"},
        RefusedRowCase{"InfinityIsNoNumber", "A,mg/l,inf,10,1", "ce n'est pas un nombre"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedFileCase {
  const char* name;
  const char* bytes;
  int64_t line;
  const char* reason;
};

void PrintTo(const RefusedFileCase& c, std::ostream* out) { *out << c.name; }

class CsvRefusedFile : public CsvFile, public ::testing::WithParamInterface<RefusedFileCase> {};

TEST_P(CsvRefusedFile, SaysWhy) {
  const RefusedFileCase& c = GetParam();
  const CsvLoadResult result = Load(c.bytes);
  ASSERT_EQ(result.outcome, CsvLoad::Refused);
  EXPECT_TRUE(result.curves.empty());
  EXPECT_EQ(result.refusal.line, c.line);
  EXPECT_NE(Cp850ToUtf8(result.refusal.message).find(c.reason), std::string::npos)
      << Cp850ToUtf8(result.refusal.message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvRefusedFile,
    ::testing::Values(
        RefusedFileCase{"Empty", "", 0, "fichier vide"},
        RefusedFileCase{"BlankLines", "\n  \r\n", 0, "fichier vide"},
        RefusedFileCase{"MissingColumn", "concentration,total\n1,10\n", 1,
                        "« killed » (ou « morts »)"},
        RefusedFileCase{"NoSeparator", "concentration\n1\n", 1, "« total » (ou « animaux »)"},
        RefusedFileCase{"TwiceAColumn", "concentration,total,killed,morts\n", 1,
                        "« morts » en double"},
        RefusedFileCase{"HeaderOnly", "concentration,total,killed\n", 0, "aucune ligne de données"},
        RefusedFileCase{"NoRowAccepted", "concentration,total,killed\nx,1,1\n", 0,
                        "aucune ligne de données acceptée"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CsvFile, PointsPastFiftyAreRefusedOneByOne) {
  std::string text = "concentration,total,killed\n";
  for (int i = 1; i <= 52; ++i) text += std::to_string(i) + ",10,5\n";
  const CsvLoadResult result = Load(text);
  ASSERT_EQ(result.outcome, CsvLoad::Loaded);
  EXPECT_EQ(result.curves[0].pointCount, 50);
  ASSERT_EQ(result.refusedRows.size(), 2u);
  EXPECT_EQ(result.refusedRows[0].line, 52);
  EXPECT_EQ(result.refusedRows[1].line, 53);
  EXPECT_NE(Cp850ToUtf8(result.refusedRows[0].message).find("a déjà 50 points"), std::string::npos);
}

TEST_F(CsvFile, AMillionRowsOfTwentyThousandCurves) {
  std::string text = "curve,concentration,total,killed\n";
  text.reserve(28'000'000);
  for (int row = 0; row < 1'000'000; ++row) {
    text += "C" + std::to_string(row % 20000) + ",";
    text += std::to_string(1 + row / 20000) + ",10," + std::to_string(row % 11) + "\n";
  }
  const CsvLoadResult result = Load(text);
  ASSERT_EQ(result.outcome, CsvLoad::Loaded);
  ASSERT_EQ(result.curves.size(), 20000u);
  EXPECT_TRUE(result.refusedRows.empty());
  for (const Curve& curve : result.curves) ASSERT_EQ(curve.pointCount, 50);
}

TEST_F(CsvFile, LongTitlesAreCutWithANote) {
  const CsvLoadResult result = Load(
      "curve,unit,concentration,total,killed\n"
      "Une courbe au titre bien trop long,milligrammes par litre,1,10,1\n");
  ASSERT_EQ(result.outcome, CsvLoad::Loaded);
  EXPECT_EQ(result.curves[0].title, "Une courbe au titre ");
  EXPECT_EQ(result.curves[0].abscissaTitle, "milligrammes");
  EXPECT_EQ(result.notes.size(), 2u);
}

TEST_F(CsvFile, UnreadableFileFailsWithItsCode) {
  const CsvLoadResult result = LoadCsvFile(folder / "absent.csv");
  EXPECT_EQ(result.outcome, CsvLoad::IoFailed);
  EXPECT_EQ(TakeIoResult(), IoFileNotFound);
}

TEST_F(CsvFile, WrittenCurvesReadBackTheSame) {
  Curve a = MakeCurve("Lot, \"A\"", 1.5);
  a.title = "Lot, \"é\""_cp;
  const double odd = RoundConcentration(0.1);
  a.points[1].concentration = odd;
  PointRow rows[MaxPoints];
  for (int i = 0; i < a.pointCount; ++i)
    rows[i] = {a.points[i].concentration, a.points[i].total, a.points[i].killed};
  rows[a.pointCount] = {0, 40, 3};
  SetCurvePoints(a, rows, a.pointCount + 1);
  Curve b = MakeCurve(" B ", 2);
  const std::vector<Curve> curves = {a, b};
  ASSERT_TRUE(SaveCsvFile(folder / "out.csv", curves));
  const std::string bytes = FileBytes(folder / "out.csv");
  EXPECT_TRUE(
      bytes.starts_with("curve,unit,concentration,total,killed\r\n"
                        "\"Lot, \"\"é\"\"\",mg/l,0,40,3\r\n"
                        "\"Lot, \"\"é\"\"\",mg/l,0.1,10,3\r\n"
                        "\"Lot, \"\"é\"\"\",mg/l,10,10,0\r\n"))
      << bytes;
  const CsvLoadResult result = LoadCsvFile(folder / "out.csv");
  ASSERT_EQ(result.outcome, CsvLoad::Loaded);
  ASSERT_EQ(result.curves.size(), 2u);
  EXPECT_EQ(result.curves[0], a);
  EXPECT_EQ(result.curves[1].title, " B ");
}

// The headings of lab sheets: a unit in parentheses after the name, "dose",
// "n", "dead" or "response"; more than 100 animals a group.
TEST_F(CsvFile, LabSheetHeadingsAndLargeGroups) {
  const struct {
    const char* header;
    const char* unit;
  } cases[] = {
      {"Concentration (mg/l);n;dead", "mg/l"},
      {"Dose (\xC2\xB5g);Animals;Response", "µg"},
      {"conc;exposed;deaths", ""},
  };
  for (const auto& c : cases) {
    const CsvLoadResult result =
        Load(std::string(c.header) + "\n0;120;12\n1,5;120;30\n3;10000;9000\n");
    ASSERT_EQ(result.outcome, CsvLoad::Loaded) << c.header << Cp850ToUtf8(result.refusal.message);
    EXPECT_TRUE(result.refusedRows.empty()) << c.header;
    const Curve& curve = result.curves.at(0);
    EXPECT_EQ(Cp850ToUtf8(curve.abscissaTitle), c.unit) << c.header;
    ASSERT_EQ(curve.pointCount, 3) << c.header;
    EXPECT_EQ(curve.points[0], (DosePoint{0, 120, 12}));  // the control
    EXPECT_EQ(curve.points[2], (DosePoint{3, 10000, 9000}));
  }
}

// Spreadsheets export Windows-1252: its quotes, dashes and euro sign are
// read as such (and kept where CP850 has them), not as control codes.
TEST_F(CsvFile, Windows1252Titles) {
  const CsvLoadResult result = Load(
      "curve;concentration;total;killed\n"
      "Lot \x96 \xE9t\xE9 \x80;1;10;2\n");
  ASSERT_EQ(result.outcome, CsvLoad::Loaded);
  EXPECT_EQ(Titles(result), (std::vector<std::string>{"Lot  été "}));
  EXPECT_EQ(result.notes.size(), 1u);  // the dash and the euro sign have no CP850 form
}

// A symbol that DOS screens drew for a control byte ("•", "♪") is no
// character of the code page: left out with a note, never kept as the
// control byte that the writer would write back as such (the title would
// not read back the same). "⌂", the code page's 127, is one of its own.
TEST_F(CsvFile, SymbolsOfTheControlBytesAreNotCharacters) {
  const CsvLoadResult result = Load(
      "curve,concentration,total,killed\n"
      "a \xE2\x80\xA2 b \xE2\x99\xAA \xE2\x8C\x82,1,10,2\n"
      "c \x95 d,1,10,2\n");
  ASSERT_EQ(result.outcome, CsvLoad::Loaded);
  EXPECT_EQ(Titles(result), (std::vector<std::string>{"a  b  \x7F", "c  d"}));
  EXPECT_EQ(result.notes.size(), 2u);
}

// The curve number keeps apart curves of one title, and its rows must
// agree on the title.
TEST_F(CsvFile, TheCurveNumberKeepsCurvesOfOneTitleApart) {
  const CsvLoadResult result = Load(
      "curve_number,curve,concentration,total,killed\n"
      "1,Essai,1,10,1\n2,Essai,1,10,9\n1,Essai,2,10,5\n2,Autre,2,10,10\n");
  ASSERT_EQ(result.outcome, CsvLoad::Loaded);
  EXPECT_EQ(Titles(result), (std::vector<std::string>{"Essai", "Essai"}));
  EXPECT_EQ(result.curves[0].pointCount, 2);
  EXPECT_EQ(result.curves[1].pointCount, 1);
  ASSERT_EQ(result.refusedRows.size(), 1u);
  EXPECT_EQ(result.refusedRows[0].line, 5);
  EXPECT_NE(Cp850ToUtf8(result.refusedRows[0].message).find("titre « Autre » différent"),
            std::string::npos);
}

// A control and 50 tested concentrations do not fit a curve's 50 points;
// two control rows make one group of their sums, with a note.
TEST_F(CsvFile, TheControlTakesOneOfTheFiftyPoints) {
  std::string text = "concentration,total,killed\n0,10,1\n";
  for (int i = 1; i <= 50; ++i) text += std::to_string(i) + ",10,5\n";
  const CsvLoadResult result = Load(text);
  ASSERT_EQ(result.outcome, CsvLoad::Loaded);
  EXPECT_EQ(result.curves[0].pointCount, 50);
  ASSERT_EQ(result.refusedRows.size(), 1u);
  EXPECT_EQ(result.refusedRows[0].line, 52);
  EXPECT_NE(Cp850ToUtf8(result.refusedRows[0].message).find("a déjà 50 points"), std::string::npos);
}

TEST_F(CsvFile, Utf16AndUtf32AreRefusedByName) {
  for (const auto& [bytes, code] : {std::pair{std::string("\xFF\xFE" "c\0", 4), IoUtf16Text},
                                    std::pair{std::string("\0\0\xFE\xFF", 4), IoUtf32Text}}) {
    ResetIoResult();
    const CsvLoadResult result = Load(bytes);
    EXPECT_EQ(result.outcome, CsvLoad::IoFailed) << code;
    EXPECT_EQ(TakeIoResult(), code);
  }
}

// Two curves of one title are written with their numbers, and read back
// apart; without a repeated title the file is as it always was.
TEST_F(CsvFile, RepeatedTitlesAreWrittenWithTheCurveNumber) {
  const std::vector<Curve> twins = {MakeCurve("Essai", 1), MakeCurve("Essai", 2)};
  const std::vector<std::string> lines = CsvFileLines(twins);
  EXPECT_EQ(lines.at(0), "curve_number,curve,unit,concentration,total,killed");
  EXPECT_EQ(lines.at(4), "2,Essai,mg/l,10,10,0");
  EXPECT_EQ(CsvFileLines(std::vector<Curve>{MakeCurve("A", 1)}).at(0),
            "curve,unit,concentration,total,killed");
}

TEST(ConcentrationCsvText, FewestDigitsThatReadBack) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{10, "10"},
               {0.125, "0.125"},
               {RoundConcentration(0.1), "0.1"},
               {RoundConcentration(29.239), "29.239"},
               {1e20, "1e+20"},
               {RoundConcentration(1.5e-7), "1.5e-07"},
               {123456, "123456"}};
  for (const auto& c : cases) EXPECT_EQ(ConcentrationCsvText(c.value), c.text) << c.value;
}

}  // namespace

}  // namespace cl50
