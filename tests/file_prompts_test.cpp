#include "tui/file_prompts.h"

#include "app/data_location.h"
#include "tests/harness.h"

namespace {

TEST(CompleteFileName, DirectoryAndSuffix) {
  Harness h;
  DataDirectory = "/home/tox/essais";
  DataSuffix = "DAT";
  const std::pair<std::string, std::string> cases[] = {
      {"ESSAI", "/home/tox/essais/ESSAI.DAT"},
      {"essai", "/home/tox/essais/essai.DAT"},         // case kept
      {"ESSAI.TOX", "/home/tox/essais/ESSAI.TOX"},
      {"ESSAI.", "/home/tox/essais/ESSAI"},            // no suffix wanted
      {"/tmp/ESSAI", "/tmp/ESSAI.DAT"},
      {"sous/ESSAI", "sous/ESSAI.DAT"},                // a directory part stays as typed
      {"/data.d/ESSAI", "/data.d/ESSAI.DAT"},          // a point in a directory is no extension
      {"*.DAT", "/home/tox/essais/*.DAT"},
  };
  for (const auto& [typed, completed] : cases) {
    std::string name = typed;
    CompleteFileName(name);
    EXPECT_EQ(name, completed) << typed;
  }
}

TEST(CompleteFileName, RootDirectoryGivesSlashNames) {
  Harness h;
  DataDirectory = "";
  DataSuffix = "TOX";
  std::string name = "ESSAI";
  CompleteFileName(name);
  EXPECT_EQ(name, "/ESSAI.TOX");
}

TEST(SortFileNames, ByteOrderWithThePadding) {
  std::vector<std::string> names = {"b.TOX       ", "B.TOX       ", "a.TOX       ", "A.TOX       "};
  SortFileNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"A.TOX       ", "B.TOX       ", "a.TOX       ",
                                             "b.TOX       "}));
}

}  // namespace
