// The command line as a lab's batches run it, the real program end to end:
// an output is never one of the inputs, a conversion that would leave rows
// out writes nothing unless asked, files are read as the full-screen
// program reads them (50 curves a .TOX at most, a bounded list of refused
// rows), control characters of titles and names never reach the terminal,
// and refusals say what is wrong (a directory, a UTF-16 text, a save that
// never ended).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "curves/tox_file.h"
#include "model/curve.h"
#include "model/tox_record.h"
#include "platform/file_ending.h"
#include "tests/cl50_process.h"
#include "tests/test_support.h"

namespace cl50 {

namespace {

namespace fs = std::filesystem;

const std::string Examples = std::string(CL50_SOURCE_DIR) + "/examples/";

class BatchSafety : public ::testing::Test {
 protected:
  ScratchDirectory folder;

  ProcessResult Run(const std::vector<std::string>& args) { return RunCl50(args, folder.path); }
  std::string Path(const std::string& name) const { return folder / name; }
};

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

const char DataCsv[] = "curve,concentration,total,killed\nA,1,10,1\nA,2,10,4\nA,4,10,8\n";

// --- an output onto an input ---------------------------------------------------------

// Every command that writes a file refuses, before anything is written, an
// output that is one of its inputs, by any of its names: itself, a symbolic
// link to it, a hard link, its name in another case. The input stays whole
// and the message names both.
TEST_F(BatchSafety, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  WriteBytes(Path("data.csv"), DataCsv);
  fs::copy_file(Examples + "EXEMPLES.TOX", Path("fs.TOX"));
  fs::create_symlink("data.csv", Path("lien.csv"));
  fs::create_hard_link(Path("fs.TOX"), Path("dur.tox"));
  const std::string tox = FileBytes(Path("fs.TOX"));
  struct Case {
    std::vector<std::string> args;
    std::string output, input;
  };
  const Case cases[] = {
      {{"fit", "-o", "data.csv", "data.csv"}, "data.csv", "data.csv"},
      {{"fit", "--format", "csv", "-o", "lien.csv", "fs.TOX", "data.csv"}, "lien.csv", "data.csv"},
      {{"compare", "-o", "fs.TOX", "fs.TOX"}, "fs.TOX", "fs.TOX"},
      {{"compare", "-o", "dur.tox", "--curve", "fs.TOX:1", "--curve", "fs.TOX:2"},
       "dur.tox",
       "fs.TOX"},
      {{"convert", "fs.TOX", "FS.TOX"}, "FS.TOX", "fs.TOX"},
      {{"convert", "data.csv", "lien.csv"}, "lien.csv", "data.csv"},
      {{"convert", "dur.tox", "fs.TOX"}, "fs.TOX", "dur.tox"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.output;
    EXPECT_EQ(r.err, "cl50: " + c.output + ": sortie refusée : c'est aussi le fichier d'entrée " +
                         c.input + " ; rien n'est écrit\n");
    EXPECT_EQ(FileBytes(Path("data.csv")), DataCsv) << c.output;
    EXPECT_TRUE(FileBytes(Path("fs.TOX")) == tox) << c.output;
  }
  // A picture onto its data, whatever the data's suffix.
  WriteBytes(Path("data.png"), DataCsv);
  EXPECT_EQ(
      Run({"plot", "-o", "data.png", "data.png"}).err,
      "cl50: data.png: sortie refusée : c'est aussi le fichier d'entrée data.png ; rien n'est "
      "écrit\n");
  EXPECT_EQ(FileBytes(Path("data.png")), DataCsv);
  EXPECT_TRUE(fs::is_symlink(Path("lien.csv")));
  EXPECT_EQ(fs::hard_link_count(Path("fs.TOX")), 2u);
}

// --- conversions that would leave rows out ---------------------------------------------

// A .TOX curve with an invalid point cannot go whole into a .csv file: the
// point is said and nothing is written (an old file stays), unless
// --drop-invalid asks for the rest.
TEST_F(BatchSafety, AConversionThatWouldDropAPointWritesNothingUnlessAsked) {
  auto table = std::make_unique<CurveTable>();
  table->count = 1;
  table->curves[0] = MakeCurve("Essai", 1);
  table->curves[0].points[1].killed = 12;  // of 10
  ASSERT_TRUE(SaveToxFile(Path("bad.tox"), *table));
  WriteBytes(Path("out.csv"), "ancien\n");
  ProcessResult r = Run({"convert", "bad.tox", "out.csv"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(
      r.err,
      "cl50: out.csv: le point 2 de la courbe 1 n'est pas valable (concentration, animaux, "
      "morts)\n"
      "cl50: out.csv: rien n'est écrit : 1 point non valable ci-dessus ; --drop-invalid écrit "
      "le reste\n");
  EXPECT_EQ(FileBytes(Path("out.csv")), "ancien\n");
  r = Run({"convert", "--drop-invalid", "bad.tox", "out.csv"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("il n'est pas écrit"), std::string::npos) << r.err;
  EXPECT_EQ(Lines(FileBytes(Path("out.csv"))), 3u);  // the header and two points
}

// --- reading as the full-screen program reads -------------------------------------------

// A .TOX of more curves than a table holds is refused at once, with the
// message of "Lit", however large (a sparse gigabyte of zeros here).
TEST_F(BatchSafety, AToxFileOfMoreThanFiftyCurvesIsRefusedAsLitRefusesIt) {
  WriteBytes(Path("51.tox"), std::string(51 * ToxRecordSize, '\0'));
  WriteBytes(Path("big.tox"), "");
  ASSERT_EQ(truncate(Path("big.tox").c_str(), off_t{1} << 30), 0);
  for (const char* name : {"51.tox", "big.tox"}) {
    const ProcessResult r = Run({"fit", "--format", "csv", name});
    EXPECT_EQ(r.status, 2) << name;
    EXPECT_EQ(r.err,
              std::string("cl50: ") + name + ": Nombre de courbes hors de l'intervalle [1..50]\n");
    EXPECT_EQ(Lines(r.out), 1u) << name;  // the header alone
  }
}

// A file of thousands of refused rows gives its first 20, then how many
// more there are.
TEST_F(BatchSafety, RefusedRowsAreListedTwentyAtMost) {
  std::string csv = "curve,concentration,total,killed\nA,1,10,1\nA,2,10,4\nA,4,10,8\n";
  for (int i = 0; i < 5000; ++i) csv += "A," + std::to_string(8 + i) + ",10,12\n";
  WriteBytes(Path("rows.csv"), csv);
  const ProcessResult r = Run({"fit", "rows.csv"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Lines(r.err), 21u) << r.err;
  EXPECT_TRUE(r.err.starts_with(
      "cl50: rows.csv:5: ligne refusée : plus de morts (12) que d'animaux (10)\n"))
      << r.err;
  EXPECT_TRUE(r.err.ends_with("cl50: rows.csv: et 4980 lignes refusées de plus\n")) << r.err;
}

// --- control characters -----------------------------------------------------------------

// A .TOX whose title holds an escape sequence (one that would retitle the
// terminal) and a bell, in a file whose name holds one that clears it.
class ControlCharacters : public BatchSafety {
 protected:
  const std::string name = "essai\x1b[2J.tox";
  void SetUp() override {
    auto table = std::make_unique<CurveTable>();
    table->count = 1;
    table->curves[0] = MakeCurve("T\x1b]0;x\x07", 1);
    ASSERT_TRUE(SaveToxFile(Path(name), *table));
  }
};

TEST_F(ControlCharacters, ShowAsVisibleEscapesInMessagesAndTextReports) {
  ProcessResult r = Run({"fit", name});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(", données : essai\\x1B[2J.tox\nessai\\x1B[2J.tox, courbe 1\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("T\\x1B]0;x\\x07"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\x07'), std::string::npos);
  r = Run({"fit", "-o", "report.txt", name});
  EXPECT_NE(FileBytes(Path("report.txt")).find("T\\x1B]0;x\\x07"), std::string::npos);
  r = Run({"fit", "absent\x1b[2J\xc2\x9b.tox"});
  EXPECT_EQ(r.err,
            "cl50: absent\\x1B[2J\\u009B.tox: nom de fichier illisible pour le programme "
            "(caractères hors CP850)\n");
  r = Run({"plot", "-o", "x.png", name, name, name, name, name, name, name, name, name, name});
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
}

// JSON escapes them by its rules; CSV carries them as they are into a file,
// and shows them as escapes on a terminal.
TEST_F(ControlCharacters, AreEscapedByTheRulesOfJsonAndCsv) {
  ProcessResult r = Run({"fit", "--format", "json", name});
  EXPECT_NE(r.out.find("\"title\": \"T\\u001b]0;x\\u0007\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"file\": \"essai\\u001b[2J.tox\""), std::string::npos) << r.out;
  r = Run({"fit", "--format", "csv", "-o", "out.csv", name});
  EXPECT_NE(FileBytes(Path("out.csv")).find("\n" + name + ",1,T\x1b]0;x\x07,"), std::string::npos);
  // The same CSV on a terminal.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  const pid_t child = fork();
  if (child == 0) {
    const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0 || chdir(folder.path.c_str()) != 0) _exit(127);
    dup2(slave, 1);
    execl(CL50_BINARY, CL50_BINARY, "fit", "--format", "csv", name.c_str(), nullptr);
    _exit(127);
  }
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_NE(shown.find("essai\\x1B[2J.tox,1,T\\x1B]0;x\\x07,"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
}

// --- clearer refusals -------------------------------------------------------------------

TEST_F(BatchSafety, RefusalsSayWhatIsWrong) {
  fs::create_directory(Path("dossier.csv"));
  WriteBytes(Path("utf16.csv"), std::string("\xFF\xFE", 2) + std::string("c\0u\0r\0v\0e\0", 10));
  WriteBytes(Path("utf16be.dat"), std::string("\xFE\xFF\0E\0s", 6));
  WriteBytes(Path("utf32.csv"), std::string("\xFF\xFE\0\0c\0\0\0", 8));
  // A rewrite in place killed half way (platform/file_ending.h).
  WriteBytes(Path("coupe.tox"), std::string(InterruptedRewriteMark) + std::string(634, '\0'));
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"fit", "dossier.csv"}, "cl50: dossier.csv: c'est un répertoire, pas un fichier\n"},
      {{"fit", "-o", "dossier.csv", Examples + "ESSAI.DAT"},
       "cl50: dossier.csv: c'est un répertoire, pas un fichier\n"},
      {{"fit", "utf16.csv"}, "cl50: utf16.csv: Texte UTF-16 : à enregistrer en UTF-8 ou CP850\n"},
      {{"fit", "utf16be.dat"},
       "cl50: utf16be.dat: Texte UTF-16 : à enregistrer en UTF-8 ou CP850\n"},
      {{"fit", "utf32.csv"}, "cl50: utf32.csv: Texte UTF-32 : à enregistrer en UTF-8 ou CP850\n"},
      {{"fit", "coupe.tox"}, "cl50: coupe.tox: Sauvegarde interrompue : fichier incomplet\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, c.message);
  }
}

// Without partial mortality the confidence of the binomial interval shows
// with as many decimals as it takes to differ from 1.
TEST_F(BatchSafety, TheBinomialConfidenceDiffersFromOne) {
  struct Case {
    const char* rows;
    const char* line;
  };
  const Case cases[] = {
      {"A,1,20,0\nA,2,20,0\nA,4,20,0\n", "=    0.999999  = 1 - (1/2)^20\n"},
      {"A,1,10,0\nA,2,10,0\nA,4,12,12\n", "=      0.9988  = 1 - (1/2)^10 - (1/2)^12\n"},
      {"A,1,60,0\nA,4,60,60\n", "= 1 - 1.7347E-18  = 1 - (1/2)^60 - (1/2)^60\n"},
  };
  for (const Case& c : cases) {
    WriteBytes(Path("b.csv"), std::string("curve,concentration,total,killed\n") + c.rows);
    const ProcessResult r = Run({"fit", "--method", "tsk", "b.csv"});
    EXPECT_NE(r.out.find(std::string("Confiance               ") + c.line), std::string::npos)
        << r.out;
  }
}

}  // namespace

}  // namespace cl50
