#include "curves/dropped_rows.h"

#include "model/number_format.h"
#include "platform/cp850.h"
#include "platform/file_paths.h"
#include "tui/screen.h"

namespace cl50 {

std::string PointFaultText(PointFault fault, const PointRow& row) {
  switch (fault) {
    case PointFault::None:
    case PointFault::NoAnimals: break;
    case PointFault::NoConcentration: return "concentration trop petite";
    case PointFault::NegativeConcentration: return "concentration négative"_cp;
    case PointFault::NegativeTotal: return "total négatif"_cp;
    case PointFault::TooManyAnimals:
      return "total supérieur à "_cp + std::to_string(MaxAnimals);
    case PointFault::ControlTooLarge:
      return "témoin de plus de "_cp + std::to_string(MaxAnimals) + " animaux";
    case PointFault::NoRoomForControl: return "pas de place pour le témoin (50 points)";
    case PointFault::NegativeKilled: return "nombre de tués négatif"_cp;
    case PointFault::MoreKilledThanAnimals:
      return Utf8ToCp850(CountText(row.killed, "tué", "tués")) + " pour " +
             CountText(row.total, "animal", "animaux");
  }
  return std::string();
}

std::string DroppedRowsMessage(const DroppedRows& dropped, int64_t firstLine) {
  if (dropped.count <= 0) return std::string();
  const std::string why = PointFaultText(dropped.fault, dropped.first);
  if (dropped.count == 1) return "Ligne " + std::to_string(firstLine) + " ignorée : "_cp + why;
  return std::to_string(dropped.count) + " lignes ignorées : "_cp + why + " ...";
}

std::string ControlRowsMessage(const DroppedRows& dropped) {
  if (dropped.controlRows < 2) return std::string();
  return "Témoin réuni de "_cp + std::to_string(dropped.controlRows) + " lignes : "_cp +
         CountText(dropped.control.total, "animal", "animaux") + ", " +
         CountText(dropped.control.killed, "mort", "morts");
}

void AddDroppedRows(const DroppedRows& dropped, const int64_t* lines, FileProblems& problems) {
  for (const DroppedRow& row : dropped.rows)
    problems.refusedRows.push_back({lines[row.row - 1], PointFaultText(row.fault, row.values)});
  if (dropped.controlRows > 1) problems.notes.push_back({0, ControlRowsMessage(dropped)});
}

void ShowLongMessage(const std::string& text) {
  std::string rest = text;
  while (rest.size() > MessageTextRoom) {
    std::size_t cut = rest.rfind(' ', MessageTextRoom);
    if (cut == std::string::npos || cut == 0) cut = MessageTextRoom;
    ShowMessage(rest.substr(0, cut));
    rest = rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
  }
  if (!rest.empty()) ShowMessage(rest);
}

void ShowFileProblems(const FileProblems& problems, const std::string& name) {
  const PathParts parts = SplitPath(name);
  const std::string file = parts.name + parts.extension;
  std::vector<std::string> messages;
  for (const FileProblem& p : problems.refusedRows)
    messages.push_back("Ligne " + std::to_string(p.line) + " de " + file + " ignorée : "_cp + p.message);
  for (const FileProblem& p : problems.notes)
    messages.push_back(p.line > 0 ? "Ligne " + std::to_string(p.line) + " de " + file + " : " + p.message
                                  : file + " : " + p.message);
  const int count = static_cast<int>(messages.size());
  for (int k = 0; k < count && k < MaxShownProblems; ++k) ShowLongMessage(messages[k]);
  if (count > MaxShownProblems)
    ShowMessage("Et " + CountText(count - MaxShownProblems, "autre message", "autres messages") +
                " sur ce fichier");
}

void ReportDroppedRows(const DroppedRows& dropped, int64_t firstLine) {
  if (dropped.count > 0) ShowMessage(DroppedRowsMessage(dropped, firstLine));
  if (dropped.controlRows > 1) ShowMessage(ControlRowsMessage(dropped));
}

}  // namespace cl50
