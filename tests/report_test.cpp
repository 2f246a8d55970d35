#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "model/data_location.h"
#include "model/number_format.h"
#include "model/text_file_settings.h"
#include "platform/cp850.h"
#include "platform/printer.h"
#include "tests/harness.h"
#include "tests/test_support.h"
#include "tui/report.h"

namespace cl50 {

namespace {

namespace fs = std::filesystem;

void FillReport(int lines) {
  ReportClear();
  for (int k = 1; k <= lines; ++k) ReportAddLine("Ligne " + std::to_string(k));
}

// Lines "Ligne 1" ... with CR LF, as printed and saved.
std::string CrLfLines(int lines) {
  std::string bytes;
  for (int k = 1; k <= lines; ++k) bytes += "Ligne " + std::to_string(k) + "\r\n";
  return bytes;
}

// Number of the line shown on row 2 ("Ligne n"), 0 when the row is empty.
int FirstVisibleLine() {
  std::string row = Harness::Text(2, 1, 12);
  if (row.rfind("Ligne ", 0) != 0) return 0;
  return std::stoi(row.substr(6));
}

TEST(Report, LinesAreCutTo80AndTheReportHolds2000) {
  ResetProgramState();
  ReportAddLine(std::string(95, 'x'));
  ASSERT_EQ(Report.count, 1);
  EXPECT_EQ(ReportLineText(1), std::string(80, 'x'));
  FillReport(ReportMaxLines);
  ReportAddLine("one too many");
  EXPECT_EQ(Report.count, ReportMaxLines);
  EXPECT_EQ(ReportLineText(ReportMaxLines), "Ligne 2000");
  ReportClear();
  EXPECT_EQ(Report.count, 0);
  EXPECT_EQ(ReportLineText(1), "");
}

TEST(Report, ListingRulesCentreATable) {
  const ListingRules rules = MakeListingRules(52);
  EXPECT_EQ(rules.margin, std::string(14, ' '));
  EXPECT_EQ(rules.rule, std::string(14, ' ') + std::string(52, '\xC4'));
  EXPECT_EQ(rules.doubleRule, std::string(14, ' ') + std::string(52, '\xCD'));
  const ListingRules wide = MakeListingRules(120);
  EXPECT_EQ(wide.margin, "");
  EXPECT_EQ(wide.rule, std::string(80, '\xC4'));
  EXPECT_EQ(MakeListingRules(77).margin, " ");
}

TEST(ReportViewer, ShowsTitleLinesAndKeyHelp) {
  Harness h;
  FillReport(30);
  ReportAddLine("Caf\x82 \xF8");
  h.keys.Press(ScanEnd);
  EXPECT_FALSE(h.Run([] { ReportShow("Estimation de CL50"); }));
  EXPECT_EQ(h.Row(1), std::string(31, ' ') + "Estimation de CL50" + std::string(31, ' '));
  EXPECT_EQ(h.Attr(1, 1), 0x1F);
  EXPECT_EQ(h.Attr(1, 40), 0x1F);
  EXPECT_EQ(h.Text(2, 1, 7), "Ligne 9");  // 31 lines: the last on row 24
  EXPECT_EQ(h.Text(24, 1, 7), "Café ° ");
  EXPECT_EQ(h.Attr(24, 1), 0x02);
  EXPECT_EQ(h.Attr(24, 80), 0x02);
  EXPECT_EQ(h.Row(25),
            "↑↓-ligne  PgUp PgDn-page  Home-début  End-fin  I-imprime  S-sauve    Esc-quitte ");
  EXPECT_EQ(h.Attr(25, 1), 0x1F);   // key names
  EXPECT_EQ(h.Attr(25, 3), 0x13);   // their meaning
}

TEST(ReportViewer, EscReleasesTheLinesAndClearsTheScreen) {
  Harness h;
  FillReport(5);
  h.keys.Type("x\x1b");
  ASSERT_TRUE(h.Run([] { ReportShow("Titre"); }));
  EXPECT_EQ(Report.count, 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(h.Row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(h.Attr(1, 1), 0x07);
  EXPECT_EQ(h.Attr(25, 80), 0x07);
}

TEST(ReportViewer, EmptyReportShows23EmptyRows) {
  Harness h;
  ReportClear();
  h.keys.Press(ScanPgDn);
  EXPECT_FALSE(h.Run([] { ReportShow(""); }));
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(h.Row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(h.Attr(12, 40), 0x02);
}

struct ScrollCase {
  int lines;
  std::vector<uint8_t> keys;
  int first;  // line shown on row 2 afterwards
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
  *out << c.lines << " lines, " << c.keys.size() << " keys -> line " << c.first;
}

class ReportScrolling : public testing::TestWithParam<ScrollCase> {};

TEST_P(ReportScrolling, FirstVisibleLine) {
  const ScrollCase& c = GetParam();
  Harness h;
  FillReport(c.lines);
  for (uint8_t scan : c.keys) h.keys.Press(scan);
  EXPECT_FALSE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(FirstVisibleLine(), c.first);
  // The rows below show the lines that follow, up to the last one.
  int last = std::min(c.first + 22, c.lines);
  EXPECT_EQ(h.Text(2 + last - c.first, 1, 12), PadRight("Ligne " + std::to_string(last), 12));
}

const std::vector<uint8_t> Downs(int n) { return std::vector<uint8_t>(n, ScanDown); }

INSTANTIATE_TEST_SUITE_P(
    Keys, ReportScrolling,
    testing::Values(
        ScrollCase{50, {ScanPgDn}, 24}, ScrollCase{50, {ScanPgDn, ScanPgDn}, 28},
        ScrollCase{50, {ScanPgDn, ScanPgDn, ScanPgDn}, 28}, ScrollCase{50, {ScanEnd}, 28},
        ScrollCase{50, {ScanEnd, ScanPgUp}, 5}, ScrollCase{50, {ScanEnd, ScanPgUp, ScanPgUp}, 1},
        ScrollCase{50, {ScanEnd, ScanHome}, 1}, ScrollCase{50, {ScanDown, ScanDown}, 3},
        ScrollCase{50, Downs(40), 28}, ScrollCase{50, {ScanUp}, 1},
        ScrollCase{50, {ScanPgDn, ScanUp}, 23}, ScrollCase{50, {ScanLeft, ScanF1}, 1},
        ScrollCase{23, {ScanDown}, 1}, ScrollCase{23, {ScanEnd}, 1}, ScrollCase{23, {ScanPgDn}, 1},
        ScrollCase{24, {ScanEnd}, 2}, ScrollCase{24, {ScanPgDn}, 2}, ScrollCase{5, {ScanEnd}, 1}));

// --- saving -------------------------------------------------------------------

// Saving: the harness (which resets the program state) and a data
// directory of the test's own.
class ReportSave : public testing::Test {
 protected:
  ReportSave() { DataLocation.directory = dir.path; }
  Harness h;
  ScratchDirectory dir;
};

TEST_F(ReportSave, TwoSavesToTheDefaultNameAccumulate) {
  FillReport(3);
  h.keys.Type("s");
  h.keys.Type("\r");
  h.keys.Type("S\r\x1b");
  ASSERT_TRUE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(FileBytes(dir / "EXEMPLE.OUT"), CrLfLines(3) + CrLfLines(3));
  EXPECT_EQ(ReportSaving.fileName, dir / "EXEMPLE.OUT");
}

// The heading of a report of the analyses goes first to the printer and
// the file, whole (longer than a line), in the encoding of the file; the
// screen shows the lines alone, and the next report has no heading until
// it is given one.
TEST_F(ReportSave, TheHeadingIsPrintedAndSavedNotShown) {
  PrinterTargetScope printer(dir / "prn");
  FillReport(2);
  const std::string heading = "cl50 1.0, 2023-11-14T22:13:20Z, donn\x82" "es : " + std::string(90, 'x');
  ReportSetHeading(heading);
  TextFiles.encoding = TextEncoding::Utf8;
  h.keys.Type("is\r");
  EXPECT_FALSE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(FirstVisibleLine(), 1);
  EXPECT_EQ(FileBytes(dir / "prn"), heading + "\r\n" + CrLfLines(2));
  EXPECT_EQ(FileBytes(dir / "EXEMPLE.OUT"), Cp850ToUtf8(heading) + "\r\n" + CrLfLines(2));
  h.keys.Type("\x1b");
  ASSERT_TRUE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(Report.heading, "");  // released with the lines
  ReportSetHeading(heading);
  FillReport(1);  // ReportClear, as every listing starts
  h.keys.Type("i\x1b");
  ASSERT_TRUE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(FileBytes(dir / "prn"), heading + "\r\n" + CrLfLines(2) + CrLfLines(1));
}

TEST_F(ReportSave, PromptOnRow25WithTheDefaultName) {
  FillReport(3);
  h.keys.Type("s");
  EXPECT_FALSE(h.Run([] { ReportShow(""); }));
  std::string expected = "Nom du fichier [" + (dir / "EXEMPLE.OUT");
  EXPECT_EQ(h.Text(25, 1, static_cast<int>(expected.size())), expected);
  EXPECT_EQ(h.Attr(25, 1), 0x17);
  EXPECT_EQ(h.Attr(25, 17), 0x70);
}

TEST_F(ReportSave, SavedBytesAreTheStoredCp850Bytes) {
  ReportClear();
  ReportAddLine("");
  ReportAddLine("  N\xF8 Tu\x82s \xCD\xC4");
  h.keys.Type("s\r\x1b");
  ASSERT_TRUE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(FileBytes(dir / "EXEMPLE.OUT"), "\r\n  N\xF8 Tu\x82s \xCD\xC4\r\n");
}

TEST_F(ReportSave, ANameInAnotherDirectoryIsProposedInTheDataDirectoryNextTime) {
  const ScratchDirectory& data = dir;  // the data directory
  ScratchDirectory other;
  FillReport(2);
  h.keys.Type("s");
  h.keys.Type(other / "Suite.lst");
  h.keys.Type("\r");
  h.keys.Type("s");
  EXPECT_FALSE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(FileBytes(other / "Suite.lst"), CrLfLines(2));  // case kept
  EXPECT_EQ(ReportSaving.fileName, data / "Suite.lst");
  std::string expected = "Nom du fichier [" + (data / "Suite.lst");
  EXPECT_EQ(h.Text(25, 1, static_cast<int>(expected.size())), expected);
}

TEST_F(ReportSave, EscAtThePromptWritesNothing) {
  FillReport(2);
  h.keys.Type("s\x1b");
  EXPECT_FALSE(h.Run([] { ReportShow(""); }));
  EXPECT_FALSE(fs::exists(dir / "EXEMPLE.OUT"));
  EXPECT_EQ(h.Text(25, 1, 8), "↑↓-ligne");  // the key help is back
}

// The listing is added only to a file that holds text: a .TOX data file
// (also an empty one) and a file with a NUL byte are refused with the
// reason and left as they were; the prompt comes back for another name.
TEST_F(ReportSave, OnlyATextFileIsAddedTo) {
  const std::string binary("\x01\x00\x02", 3);
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  for (const Case& c :
       {Case{"APP.TOX", binary, "Fichier de données .TOX : rien n'y est ajouté !"},
        Case{"vide.tox", "", "Fichier de données .TOX : rien n'y est ajouté !"},
        Case{"image.bin", binary, "Pas un fichier texte : rien n'y est ajouté !"}}) {
    WriteBytes(dir / c.name, c.bytes);
    for (const char* after : {"", " "}) {  // on the message, then the key that ends it
      Harness again;
      DataLocation.directory = dir.path;
      FillReport(2);
      again.keys.Type("s" + (dir / c.name) + "\r" + after);
      EXPECT_FALSE(again.Run([] { ReportShow(""); })) << c.name;
      if (*after == 0) {
        EXPECT_EQ(again.Text(25, 1, static_cast<int>(Utf8ToCp850(c.message).size())), c.message)
            << c.name;
      } else {
        EXPECT_EQ(again.Text(25, 1, 16), "Nom du fichier [") << c.name;  // asked again
      }
    }
    EXPECT_EQ(FileBytes(dir / c.name), c.bytes) << c.name;
  }
  // A listing of before takes the new one after it.
  Harness again;
  DataLocation.directory = dir.path;
  WriteBytes(dir / "liste.txt", "avant\r\n");
  FillReport(2);
  again.keys.Type("s" + (dir / "liste.txt") + "\r\x1b");
  ASSERT_TRUE(again.Run([] { ReportShow(""); }));
  EXPECT_EQ(FileBytes(dir / "liste.txt"), "avant\r\n" + CrLfLines(2));
}

TEST_F(ReportSave, AFailedOpenShowsTheMessage) {
  FillReport(2);
  h.keys.Type("s");
  h.keys.Type(dir / "nulle/part/A.OUT");
  h.keys.Type("\r");
  EXPECT_FALSE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(h.Text(25, 1, 19), "Chemin non trouvé !");
}

TEST_F(ReportSave, AfterAFailedOpenThePromptComesBackWithTheNameAsTyped) {
  FillReport(2);
  h.keys.Type("s");
  h.keys.Type(dir / "nulle/A.OUT");
  h.keys.Type("\r ");  // the name, then the message's key
  EXPECT_FALSE(h.Run([] { ReportShow(""); }));
  std::string expected = "Nom du fichier [" + (dir / "nulle/A.OUT");
  EXPECT_EQ(h.Text(25, 1, static_cast<int>(expected.size())), expected);
}

TEST_F(ReportSave, AfterAFailedOpenAnotherNameIsWritten) {
  FillReport(2);
  h.keys.Type("s");
  h.keys.Type(dir / "nulle/A.OUT");
  h.keys.Type("\r ");
  h.keys.Type(dir / "B.OUT");
  h.keys.Type("\r\x1b");
  ASSERT_TRUE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(FileBytes(dir / "B.OUT"), CrLfLines(2));
  EXPECT_EQ(h.keys.bells, 1);
}

TEST_F(ReportSave, NamesThatNameNoFileAreRefusedAndAskedAgain) {
  fs::create_directory(dir / "sub");
  const std::string names[] = {dir / "*.OUT", dir / "A?.OUT", dir / "sub/", dir / ".OUT", "  "};
  for (const std::string& typed : names) {
    for (const char* after : {"", " "}) {  // on the message, then the key that ends it
      Harness again;
      DataLocation.directory = dir.path;
      FillReport(2);
      again.keys.Type("s" + typed + "\r" + std::string(after));
      EXPECT_FALSE(again.Run([] { ReportShow(""); })) << typed;
      if (*after == 0)
        EXPECT_EQ(again.Text(25, 1, 26), "Nom de fichier incorrect !") << typed;
      else
        EXPECT_EQ(again.Text(25, 1, 16), "Nom du fichier [") << typed;  // asked again
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"sub"}) << typed;
    EXPECT_TRUE(fs::is_empty(dir / "sub")) << typed;
  }
}

// A full disk (a file-size limit 20 bytes past the old contents) fails the
// append part way: the message, then the viewer goes on, and the file holds
// what it held before, nothing of the lines that did fit.
TEST_F(ReportSave, AFailedWriteIsReportedAndTheViewerGoesOn) {
  WriteBytes(dir / "A.OUT", CrLfLines(2));
  for (const char* after : {"", " \x1b"}) {
    const std::string answer = InChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{CrLfLines(2).size() + 20, CrLfLines(2).size() + 20};
      setrlimit(RLIMIT_FSIZE, &limit);
      FillReport(5);
      h.keys.Type("s" + (dir / "A.OUT") + "\r" + after);
      const bool ended = h.Run([] { ReportShow(""); });
      return std::string(ended ? "ended " : "") + std::to_string(h.keys.bells) + " " +
             h.Text(25, 1, 36);
    });
    if (*after == 0)
      EXPECT_EQ(answer, "1 Erreur d'écriture (disque plein ?) !");
    else
      EXPECT_TRUE(answer.starts_with("ended 1 ")) << answer;
    EXPECT_EQ(FileBytes(dir / "A.OUT"), CrLfLines(2)) << after;
  }
}

// --- printing -------------------------------------------------------------------

TEST(ReportPrint, SendsEveryLineWithCrLfToThePrinterFile) {
  Harness h;
  ScratchDirectory dir;
  PrinterTargetScope printer(dir / "prn");
  ReportClear();
  ReportAddLine("Ligne 1");
  ReportAddLine("");
  ReportAddLine("Tu\x82s \xCD");
  h.keys.Type("i");
  EXPECT_FALSE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(FileBytes(dir / "prn"), "Ligne 1\r\n\r\nTu\x82s \xCD\r\n");
  EXPECT_EQ(h.Text(25, 1, 8), "↑↓-ligne");
  EXPECT_EQ(h.keys.bells, 0);
}

TEST(ReportPrint, AKeyOtherThanEscDoesNotStopIt) {
  Harness h;
  ScratchDirectory dir;
  PrinterTargetScope printer(dir / "prn");
  FillReport(3);
  h.keys.Type("I");
  h.keys.TypeAhead("x");  // read between two lines
  h.keys.Type("\x1b");
  ASSERT_TRUE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(FileBytes(dir / "prn"), CrLfLines(3));
}

TEST(ReportPrint, StatusLineOnRow25) {
  Harness h;
  ScratchDirectory dir;
  PrinterTargetScope printer(dir / "prn");
  FillReport(1);
  ASSERT_TRUE(h.Run([] { ReportPrint(); }));
  EXPECT_EQ(h.Row(25), std::string(14, ' ') + " Impression en cours...  Pressez <Esc> pour arrêter " +
                           std::string(14, ' '));
  EXPECT_EQ(h.Attr(25, 1), 0x1F);
  EXPECT_EQ(h.Attr(25, 15), 0x13);
  EXPECT_EQ(h.Attr(25, 80), 0x1F);
}

// Keeps row 25 as the terminal was shown it each time.
struct RowRecordingConsole : MemoryConsole {
  std::vector<std::string> shownRows25;
  void Present(const ScreenGrid& grid, int row, int column, CursorLook look) override {
    MemoryConsole::Present(grid, row, column, look);
    shownRows25.push_back(ScreenRowText(25));
  }
};

TEST(ReportPrint, TheStatusLineIsShownBeforeTheLinesAreSent) {
  Harness h;
  RowRecordingConsole console;
  ConsoleAttach(&console);
  ScratchDirectory dir;
  PrinterTargetScope printer(dir / "prn");
  FillReport(3);
  console.Type("i\x1b");
  ASSERT_TRUE(h.Run([] { ReportShow(""); }));
  const std::string status = " Impression en cours...  Pressez <Esc> pour arrêter ";
  EXPECT_TRUE(std::any_of(console.shownRows25.begin(), console.shownRows25.end(),
                          [&](const std::string& row) { return row.find(status) != std::string::npos; }));
}

TEST(ReportPrint, EscStopsThePrintAfterTheCurrentLine) {
  Harness h;
  ScratchDirectory dir;
  PrinterTargetScope printer(dir / "prn");
  FillReport(10);
  h.keys.Type("i");
  h.keys.TypeAhead("\x1b");
  h.keys.Type("\x1b");
  ASSERT_TRUE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(FileBytes(dir / "prn"), CrLfLines(1));
}

TEST(ReportPrint, PipesIntoACommand) {
  Harness h;
  ScratchDirectory dir;
  PrinterTargetScope printer("|cat >" + (dir / "piped"));
  FillReport(4);
  h.keys.Type("i\x1b");
  ASSERT_TRUE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(FileBytes(dir / "piped"), CrLfLines(4));
}

TEST(ReportPrint, AnEmptyReportSendsNothing) {
  Harness h;
  ScratchDirectory dir;
  PrinterTargetScope printer(dir / "prn");
  ReportClear();
  h.keys.Type("i\x1b");
  ASSERT_TRUE(h.Run([] { ReportShow(""); }));
  EXPECT_FALSE(fs::exists(dir / "prn"));
  EXPECT_EQ(h.keys.bells, 0);
}

TEST(ReportPrint, ANamedPipeNobodyReadsIsAFailureNotAWait) {
  Harness h;
  ScratchDirectory dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  PrinterTargetScope printer(dir / "fifo");
  FillReport(3);
  h.keys.Type("i \x1b");  // print, the message's key, leave
  alarm(10);  // an open that waited for a reader would hold the tests forever
  ASSERT_TRUE(h.Run([] { ReportShow(""); }));
  alarm(0);
  EXPECT_EQ(h.keys.bells, 1);
}

struct PrinterFailureCase {
  std::string target;  // relative to the scratch directory unless a command
  std::string message;
  bool fullDevice = false;  // the target is a full device made there
};

// The printer's target for the case, in the test's scratch directory;
// empty when its device cannot be made (the test then skips).
std::string TargetOf(const PrinterFailureCase& c, const ScratchDirectory& dir) {
  if (c.fullDevice) return MakeDevice(dir, c.target, FullDevice);
  return c.target[0] == '|' || c.target[0] == '/' ? c.target : dir / c.target;
}

// Test names show the target, not the bytes of the case.
void PrintTo(const PrinterFailureCase& c, std::ostream* out) { *out << c.target; }

class ReportPrintFailure : public testing::TestWithParam<PrinterFailureCase> {};

TEST_P(ReportPrintFailure, ShowsAMessage) {
  Harness h;
  ScratchDirectory dir;
  const PrinterFailureCase& c = GetParam();
  const std::string target = TargetOf(c, dir);
  if (target.empty()) GTEST_SKIP() << "no device of the test's own (root makes them)";
  PrinterTargetScope printer(target);
  FillReport(3);
  h.keys.Type("i");
  EXPECT_FALSE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(h.Text(25, 1, static_cast<int>(Utf8ToCp850(c.message).size())), c.message);
  EXPECT_EQ(h.Text(25, 58, 21), "Pressez une touche...");
  EXPECT_EQ(h.keys.bells, 1);
}

TEST_P(ReportPrintFailure, TheViewerGoesOnAndSaves) {
  Harness h;
  ScratchDirectory dir;
  const PrinterFailureCase& c = GetParam();
  const std::string target = TargetOf(c, dir);
  if (target.empty()) GTEST_SKIP() << "no device of the test's own (root makes them)";
  PrinterTargetScope printer(target);
  DataLocation.directory = dir.path;
  FillReport(3);
  h.keys.Type("i ");  // print, then the message's key
  h.keys.Type("s\r\x1b");
  ASSERT_TRUE(h.Run([] { ReportShow(""); }));
  EXPECT_EQ(FileBytes(dir / "EXEMPLE.OUT"), CrLfLines(3));
}

INSTANTIATE_TEST_SUITE_P(
    Channels, ReportPrintFailure,
    testing::Values(
        PrinterFailureCase{"nulle/part/prn", "Impression impossible : Chemin non trouvé !"},
        PrinterFailureCase{".", "Impression impossible : Accès au fichier refusé !"},
        PrinterFailureCase{"|exit 3", "Impression impossible : échec de la commande !"},
        // A reason too long for the message's room keeps its words.
        PrinterFailureCase{"plein", "Impression : Erreur d'écriture (disque plein ?) !", true}));

}  // namespace

}  // namespace cl50
