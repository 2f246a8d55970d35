#include "tui/file_prompts.h"

#include <algorithm>

#include "model/curve.h"
#include "model/data_location.h"
#include "model/number_format.h"
#include "platform/cp850.h"
#include "platform/file_paths.h"
#include "platform/file_search.h"
#include "tui/form.h"
#include "tui/io_checks.h"
#include "tui/screen.h"
#include "tui/selection_list.h"

namespace cl50 {

namespace {

constexpr int NameFieldWidth = 45;

int FileListColumns(int nameWidth) {
  return std::clamp(FileListMaxWidth / (nameWidth + 2), 1, FileListMaxColumns);
}

void AskFileName(std::string& name, bool& escaped) {
  AskText(6, 10, "Nom du fichier", false, NameFieldWidth, name, escaped);
}

// The list of the files that match the pattern, sorted, as many as one list
// shows from the first; each entry pairs the shown cell with the real name.
struct FileChoice {
  std::vector<std::string> cells;
  std::vector<std::string> names;
  int columns;
  size_t leftOut;  // the names found that the list does not show
};

FileChoice ListMatchingFiles(const std::vector<std::string>& found) {
  // Padded alike, the names sort as the list's cells do.
  size_t widest = 0;
  for (const auto& name : found) widest = std::max(widest, name.size());
  std::vector<std::string> padded;
  for (const auto& name : found) padded.push_back(PadRight(name, static_cast<int>(widest)));
  std::vector<std::string> sorted;
  for (size_t k : SortedFileOrder(padded, MaxListedFiles)) sorted.push_back(found[k]);
  FileListLayout layout = LayOutFileList(sorted);
  sorted.resize(layout.count);
  FileChoice choice{{}, {}, layout.columns, found.size() - sorted.size()};
  for (const std::string& name : sorted) {
    choice.cells.push_back(PadRight(name, layout.nameWidth).substr(0, layout.nameWidth));
    choice.names.push_back(name);
  }
  return choice;
}

std::string ListTitle(const std::string& mask, int columns, int cellWidth) {
  int room = columns * cellWidth - 2;
  if (static_cast<int>(mask.size()) <= room) return mask;
  // Too long for the box: the pattern without its directory, then, if
  // need be, "..." and the end of it.
  PathParts parts = SplitPath(mask);
  std::string pattern = parts.name + parts.extension;
  if (static_cast<int>(pattern.size()) <= room) return pattern;
  if (room <= 3) return pattern.substr(pattern.size() - std::max(room, 0));
  return "..." + pattern.substr(pattern.size() - (room - 3));
}

// The title, with the number of names the list leaves out, which is never
// cut: the pattern makes room for it.
std::string ListTitle(const std::string& mask, const FileChoice& files) {
  const int cellWidth = static_cast<int>(files.cells[0].size()) + 2;
  if (files.leftOut == 0) return ListTitle(mask, files.columns, cellWidth);
  const std::string note =
      " (" + Utf8ToCp850(CountText(files.leftOut, "autre non affiché", "autres non affichés")) + ")";
  const int room = files.columns * cellWidth - static_cast<int>(note.size());
  return ListTitle(mask, 1, std::max(room, 0)) + note;
}

}  // namespace

FileListLayout LayOutFileList(const std::vector<std::string>& names) {
  constexpr int widest = FileListMaxWidth - 2;
  int width = FileListMinNameWidth;
  int count = 0;
  for (const std::string& name : names) {
    const int grown = std::clamp(static_cast<int>(name.size()), width, widest);
    if (count + 1 > FileListColumns(grown) * FileListRows) break;
    width = grown;
    ++count;
  }
  return {width, FileListColumns(width), count};
}

void CompleteFileNameWith(std::string& name, const std::string& suffix) {
  if (SplitPath(name).directory.empty()) name = DataLocation.directory + "/" + name;
  PathParts parts = SplitPath(name);
  // A directory alone (an empty name) names no file and gets no suffix: its
  // open fails, as it did under DOS, instead of making the hidden ".DAT".
  if (parts.name.empty() && parts.extension.empty()) return;
  if (parts.extension.empty()) name += "." + suffix;
  // "ESSAI." asks for no suffix; as under DOS the point itself is no part of
  // the name, so that files without an extension can be named.
  else if (parts.extension == ".") name.pop_back();
}

void CompleteFileName(std::string& name) { CompleteFileNameWith(name, DataLocation.suffix); }

bool IsSaveName(const std::string& name) {
  return !HasWildcards(name) && !SplitPath(name).name.empty();
}

bool CheckSaveName(const std::string& name) {
  if (IsSaveName(name)) return true;
  ShowMessage("Nom de fichier incorrect");
  return false;
}

bool AskSaveName(std::string& name, const SaveNamePrompt& prompt) {
  std::string typed = name;
  while (true) {
    DrawFrame("", prompt.frameTop, prompt.frameBottom, prompt.frameLeft, prompt.frameRight,
              SingleLine, true);
    if (prompt.ruleRow > 0) WriteCentred(std::string(70, '\xC4'), prompt.ruleRow, 0x1F);
    bool escaped;
    // File names keep the case they are typed in: host paths are case-sensitive.
    AskText(prompt.row, prompt.column, "Nom du fichier", false, prompt.width, typed, escaped);
    if (escaped) return false;
    CompleteFileNameWith(typed, prompt.suffix.empty() ? DataLocation.suffix : prompt.suffix);
    if (CheckSaveName(typed)) break;
  }
  if (prompt.askOverwrite && FileExists(typed)) {
    bool escaped;
    if (!AskYesNo(prompt.questionRow, prompt.column,
                  "Ce fichier existe. Voulez-vous l'écraser ?"_cp, false, escaped))
      return false;
  }
  name = typed;
  return true;
}

std::vector<size_t> SortedFileOrder(const std::vector<std::string>& names, size_t limit) {
  std::vector<size_t> order(names.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const size_t placed = std::min(limit, order.size());
  for (size_t i = 0; i < placed && i + 1 < order.size(); ++i) {
    size_t m = i;
    for (size_t j = i + 1; j < order.size(); ++j)
      if (names[order[j]] < names[order[m]]) m = j;
    std::swap(order[i], order[m]);
  }
  order.resize(placed);
  return order;
}

void SortFileNames(std::vector<std::string>& names) {
  std::vector<std::string> sorted;
  for (size_t k : SortedFileOrder(names)) sorted.push_back(names[k]);
  names = std::move(sorted);
}

void SelectFileName(std::string& name, bool& cancelled, bool& noMatch) {
  name.clear();
  cancelled = false;
  noMatch = false;
  DrawFrame("", 5, 7, 5, 76, SingleLine, true);
  bool escaped;
  AskFileName(DataLocation.fileMask, escaped);
  if (escaped) {
    cancelled = true;
    return;
  }
  CompleteFileName(DataLocation.fileMask);
  if (HasWildcards(DataLocation.fileMask)) {
    std::vector<std::string> found;
    if (FindFiles(DataLocation.fileMask, found) != 0 || found.empty()) {
      noMatch = true;
      return;
    }
    FileChoice files = ListMatchingFiles(found);
    ClearWorkArea();
    int chosen = 1;
    // Always the full number of columns, even for one name: the box keeps
    // its width and the title its directory, the last row is blanked.
    ChooseOne(files.cells, 6, files.columns, ListTitle(DataLocation.fileMask, files), chosen,
              escaped);
    if (escaped) {
      cancelled = true;
      return;
    }
    name = SplitPath(DataLocation.fileMask).directory + files.names[chosen - 1];
  } else {
    name = DataLocation.fileMask;
  }
  DataLocation.defaultFileName = name;
}

bool SelectFileToRead(int first, std::string& name, bool& cancelled) {
  cancelled = false;
  if (first > 1 && Curves.count >= MaxCurves) {
    IoChecks.errorFlag = true;
    ShowMessage("Nombre maximal de courbes atteint");
    return false;
  }
  bool noMatch;
  SelectFileName(name, cancelled, noMatch);
  if (cancelled) return false;
  if (noMatch) {
    IoChecks.errorFlag = true;
    ShowMessage("Fichier non trouvé"_cp);
    return false;
  }
  return true;
}

void OpenTextForReading(TextInputFile& file, bool& cancelled) {
  do {
    std::string name;
    bool noMatch;
    SelectFileName(name, cancelled, noMatch);
    if (cancelled) return;
    if (noMatch) {
      ShowMessage("Fichier non trouvé"_cp);
      IoChecks.errorFlag = true;
      continue;
    }
    OpenTextInput(file, name);
    CheckIo();
  } while (IoChecks.errorFlag);
}

void OpenTextForWriting(TextOutputFile& file, std::string& fileName, bool& cancelled) {
  cancelled = false;
  std::string name = fileName;
  CompleteFileName(name);
  while (true) {
    if (!AskSaveName(name)) {
      cancelled = true;
      return;
    }
    // The new contents replace an existing file only once they are all
    // written and closed: a save that fails leaves the old file whole.
    CreateTextReplacement(file, name);
    CheckIo();
    if (!IoChecks.errorFlag) break;
  }
  fileName = name;
}

}  // namespace cl50
