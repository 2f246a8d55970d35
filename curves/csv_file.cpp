#include "curves/csv_file.h"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <utility>

#include <algorithm>

#include "model/curve_groups.h"
#include "model/data_location.h"
#include "platform/cp850.h"
#include "platform/file_paths.h"
#include "platform/file_results.h"
#include "platform/number_parse.h"
#include "platform/text_files.h"
#include "platform/whole_file.h"
#include "tui/file_prompts.h"
#include "tui/io_checks.h"
#include "tui/screen.h"

namespace cl50 {

namespace {

// Longest line read; a longer one is no row of numbers anyone wrote.
constexpr std::size_t MaxLineLength = 4096;

enum Column {
  ConcentrationColumn,
  TotalColumn,
  KilledColumn,
  CurveColumn,
  UnitColumn,
  NumberColumn,
  Columns
};

struct ColumnName {
  Column column;
  const char* name;  // lower case, UTF-8
};

constexpr ColumnName ColumnNames[] = {
    {ConcentrationColumn, "concentration"},
    {ConcentrationColumn, "conc"},
    {ConcentrationColumn, "conc."},
    {ConcentrationColumn, "dose"},
    {TotalColumn, "total"},
    {TotalColumn, "animaux"},
    {TotalColumn, "n"},
    {TotalColumn, "animals"},
    {TotalColumn, "exposed"},
    {TotalColumn, "exposés"},
    {KilledColumn, "killed"},
    {KilledColumn, "morts"},
    {KilledColumn, "tués"},
    {KilledColumn, "dead"},
    {KilledColumn, "deaths"},
    {KilledColumn, "response"},
    {CurveColumn, "curve"},
    {CurveColumn, "courbe"},
    {UnitColumn, "unit"},
    {UnitColumn, "unité"},
    {UnitColumn, "unite"},
    {NumberColumn, "curve_number"},
    {NumberColumn, "numéro_courbe"},
    {NumberColumn, "numero_courbe"},
};

// The number column's name as the writer puts it.
constexpr const char* NumberColumnName = "curve_number";

// How the required columns are named in messages.
constexpr const char* RequiredNames[] = {"« concentration »", "« total » (ou « animaux »)",
                                         "« killed » (ou « morts »)"};

// Splits a line at the separator. A field may be quoted ("a ""b"""), blanks
// around a field are not part of it. False when a quote is left open or
// text follows a closing quote.
bool SplitFields(std::string_view line, char separator, std::vector<std::string>& fields) {
  fields.clear();
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string field;
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) return false;
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i < line.size() && line[i] != separator) return false;
    } else {
      while (i < line.size() && line[i] != separator) field += line[i++];
      while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
    }
    fields.push_back(std::move(field));
    if (i >= line.size()) return true;
    ++i;  // the separator
  }
}

bool AllEmpty(const std::vector<std::string>& fields) {
  for (const std::string& field : fields)
    if (!field.empty()) return false;
  return true;
}

// Bytes 0x80..0x9F of Windows-1252, where Latin-1 has control codes; 0 for
// the five it leaves undefined, which stay the Latin-1 codes.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t Windows1252CodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F && Windows1252High[byte - 0x80] != 0)
    return Windows1252High[byte - 0x80];
  return byte;
}

// A field's text as code points: UTF-8, or Windows-1252 when it is not
// valid UTF-8.
std::u32string CodePoints(std::string_view text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size();) {
    char32_t codePoint;
    if (!DecodeUtf8(text, i, codePoint)) {
      points.clear();
      for (unsigned char byte : text) points += Windows1252CodePoint(byte);
      break;
    }
    points += codePoint;
  }
  return points;
}

// A title or unit in CP850; `lost` counts the characters the code page does
// not have. Control characters become blanks. The symbols that DOS screens
// drew for the control bytes ("•" for 7) are not characters of the code
// page: kept as those bytes, they would be written back as control codes.
std::string TextInCp850(std::string_view text, int& lost) {
  std::string cp850;
  for (char32_t codePoint : CodePoints(text)) {
    uint8_t byte = ' ';
    if (codePoint >= 0x20 && (!UnicodeToCp850(codePoint, byte) || byte < 0x20)) {
      ++lost;
      continue;
    }
    cp850 += static_cast<char>(byte);
  }
  return cp850;
}

// A column name as the header may write it: any case, "é" for "e" too,
// blanks around it; a unit in parentheses at its end is not part of it.
struct ColumnHeading {
  std::string key;   // lower case, UTF-8
  std::string unit;  // as written between the parentheses
};

ColumnHeading ColumnHeadingOf(std::string_view text) {
  ColumnHeading heading;
  if (text.ends_with(')')) {
    const std::size_t open = text.rfind('(');
    if (open != std::string_view::npos) {
      heading.unit = std::string(text.substr(open + 1, text.size() - open - 2));
      text = text.substr(0, open);
    }
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  for (char32_t codePoint : CodePoints(text)) {
    if (codePoint >= 'A' && codePoint <= 'Z') codePoint += 'a' - 'A';
    if (codePoint == U'É') codePoint = U'é';
    heading.key += CodePointToUtf8(codePoint);
  }
  return heading;
}

std::string Quoted(std::string_view cp850) { return "« "_cp + std::string(cp850) + " »"_cp; }

// The file's layout, once the header is read.
struct CsvLayout {
  char separator = ',';
  int columns[Columns] = {-1, -1, -1, -1, -1, -1};
  std::size_t fieldCount = 0;
  std::string headingUnit;  // the unit the concentration's heading names
};

// One curve while the rows come in.
struct CurveInProgress {
  Curve curve;
  std::string titleText;  // the title as written
  std::vector<PointRow> rows;  // the control's rows among them, at concentration 0
  std::vector<int64_t> lines;  // the line of each row
  int tested = 0;              // rows of a tested concentration
  int control = 0;             // the control's animals so far
  std::string unitText;  // the unit as written, empty until a row names one
};

struct CsvReader {
  std::string defaultTitle;
  bool haveHeader = false;
  CsvLayout layout;
  std::vector<CurveInProgress> curves;
  std::unordered_map<std::string, std::size_t> curveByName;
  std::vector<std::string> fields;
  CsvLoadResult result;

  void Refuse(int64_t line, const std::string& message) {
    result.refusedRows.push_back({line, message});
  }
  void Note(int64_t line, const std::string& message) { result.notes.push_back({line, message}); }
};

// Chooses the separator and finds the columns; false (with the refusal)
// when the file cannot be read as CSV.
bool ReadHeader(CsvReader& reader, std::string_view line, int64_t lineNumber) {
  std::size_t commas = 0, semicolons = 0;
  for (char c : line) {
    commas += c == ',';
    semicolons += c == ';';
  }
  CsvLayout& layout = reader.layout;
  layout.separator = semicolons > 0 && semicolons >= commas ? ';' : ',';
  std::vector<std::string> names;
  if (!SplitFields(line, layout.separator, names)) {
    reader.result.refusal = {lineNumber, "en-tête illisible : guillemet mal placé"_cp};
    return false;
  }
  layout.fieldCount = names.size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const ColumnHeading heading = ColumnHeadingOf(names[i]);
    for (const ColumnName& known : ColumnNames) {
      if (heading.key != known.name) continue;
      if (known.column == ConcentrationColumn) layout.headingUnit = heading.unit;
      if (layout.columns[known.column] >= 0) {
        reader.result.refusal = {lineNumber, "colonne "_cp + Quoted(Utf8ToCp850(names[i])) +
                                                 " en double dans l'en-tête"_cp};
        return false;
      }
      layout.columns[known.column] = static_cast<int>(i);
    }
  }
  for (int column = ConcentrationColumn; column <= KilledColumn; ++column) {
    if (layout.columns[column] < 0) {
      reader.result.refusal = {lineNumber,
                               "colonne "_cp + Utf8ToCp850(RequiredNames[column]) +
                                   " absente de l'en-tête (séparateur « , » ou « ; »)"_cp};
      return false;
    }
  }
  return true;
}

const std::string& FieldOf(const CsvReader& reader, Column column) {
  static const std::string none;
  const int index = reader.layout.columns[column];
  return index >= 0 ? reader.fields[static_cast<std::size_t>(index)] : none;
}

bool ReadConcentration(const CsvReader& reader, std::string text, double& value, std::string& why) {
  if (reader.layout.separator == ';') {
    for (char& c : text)
      if (c == ',') c = '.';
  }
  if (text.empty()) {
    why = "concentration vide"_cp;
    return false;
  }
  if (!ParseRealNumber(text, value)) {
    why = "concentration "_cp + Quoted(Utf8ToCp850(text)) + " : ce n'est pas un nombre"_cp;
    return false;
  }
  if (value < 0) {
    why = "concentration négative"_cp;
    return false;
  }
  if (value > 0 && !HasSixByteForm(value)) {
    why = "concentration trop grande (2^127 ou plus)"_cp;
    return false;
  }
  if (value > 0 && RoundConcentration(value) == 0) {
    why = "concentration trop petite (moins de 2^-128)"_cp;
    return false;
  }
  return true;
}

bool ReadCount(const std::string& text, const char* what, int16_t& value, std::string& why) {
  if (text.empty()) {
    why = Utf8ToCp850(what) + " vide"_cp;
    return false;
  }
  if (!ParseIntegerNumber(text, value)) {
    why = Utf8ToCp850(what) + " "_cp + Quoted(Utf8ToCp850(text)) +
          " : ce n'est pas un nombre entier de -32768 à 32767"_cp;
    return false;
  }
  if (value < 0) {
    why = Utf8ToCp850(what) + " négatif"_cp;
    return false;
  }
  return true;
}

// The curve a row belongs to, created at its first row: the row's curve
// number when the file has the column, else its title.
CurveInProgress& CurveOfRow(CsvReader& reader, int64_t lineNumber) {
  const std::string& name = FieldOf(reader, CurveColumn);
  const bool numbered = reader.layout.columns[NumberColumn] >= 0;
  const std::string& key = numbered ? FieldOf(reader, NumberColumn) : name;
  auto [place, added] = reader.curveByName.try_emplace(key, reader.curves.size());
  if (added) {
    CurveInProgress& curve = reader.curves.emplace_back();
    curve.titleText = name;
    int lost = 0;
    std::string title =
        reader.layout.columns[CurveColumn] >= 0 ? TextInCp850(name, lost) : reader.defaultTitle;
    if (lost > 0) {
      reader.Note(lineNumber,
                  "titre "_cp + Quoted(title) + " : caractères sans équivalent en CP850 omis"_cp);
    }
    if (title.size() > CurveTitleLength) {
      title.resize(CurveTitleLength);
      reader.Note(lineNumber, "titre coupé à 20 caractères : "_cp + Quoted(title));
    }
    curve.curve.title = std::move(title);
  }
  return reader.curves[place->second];
}

// Rows of one curve number have one title.
bool SameTitle(const CsvReader& reader, const CurveInProgress& curve, std::string& why) {
  if (reader.layout.columns[NumberColumn] < 0 || FieldOf(reader, CurveColumn) == curve.titleText)
    return true;
  int lost = 0;
  why = "titre "_cp + Quoted(TextInCp850(FieldOf(reader, CurveColumn), lost)) +
        " différent de celui de la courbe "_cp + Quoted(Utf8ToCp850(FieldOf(reader, NumberColumn))) +
        " (" + Quoted(curve.curve.title) + ")";
  return false;
}

// The row's unit agrees with its curve's; the first unit given names it.
bool TakeUnit(CsvReader& reader, CurveInProgress& curve, int64_t lineNumber, std::string& why) {
  const std::string& unit =
      FieldOf(reader, UnitColumn).empty() ? reader.layout.headingUnit : FieldOf(reader, UnitColumn);
  if (unit.empty()) return true;
  if (curve.unitText.empty()) {
    curve.unitText = unit;
    int lost = 0;
    std::string cp850 = TextInCp850(unit, lost);
    if (cp850.size() > AbscissaTitleLength) {
      cp850.resize(AbscissaTitleLength);
      reader.Note(lineNumber, "unité coupée à 12 caractères : "_cp + Quoted(cp850));
    }
    curve.curve.abscissaTitle = std::move(cp850);
    return true;
  }
  if (unit == curve.unitText) return true;
  int lost = 0;
  why = "unité "_cp + Quoted(TextInCp850(unit, lost)) + " différente de celle de la courbe ("_cp +
        Quoted(curve.curve.abscissaTitle) + ")";
  return false;
}

// Takes one row into its curve; false with the reason when it is refused.
bool TakeRow(CsvReader& reader, int64_t lineNumber, std::string& why) {
  double concentration = 0;
  int16_t total = 0, killed = 0;
  if (!ReadConcentration(reader, FieldOf(reader, ConcentrationColumn), concentration, why) ||
      !ReadCount(FieldOf(reader, TotalColumn), "nombre d'animaux", total, why) ||
      !ReadCount(FieldOf(reader, KilledColumn), "nombre de morts", killed, why)) {
    return false;
  }
  if (total == 0) {
    why = "aucun animal"_cp;
    return false;
  }
  if (killed > total) {
    why = "plus de morts ("_cp + std::to_string(killed) + ") que d'animaux ("_cp +
          std::to_string(total) + ")";
    return false;
  }
  if (total > MaxAnimals) {
    why = "plus de "_cp + std::to_string(MaxAnimals) + " animaux dans un groupe"_cp;
    return false;
  }
  CurveInProgress& curve = CurveOfRow(reader, lineNumber);
  if (!SameTitle(reader, curve, why) || !TakeUnit(reader, curve, lineNumber, why)) return false;
  // The control takes a point of the curve's 50.
  const int slots = curve.tested + (curve.control > 0 ? 1 : 0);
  if (concentration == 0) {
    if (curve.control + total > MaxAnimals) {
      why = "témoin de plus de "_cp + std::to_string(MaxAnimals) + " animaux";
      return false;
    }
    if (curve.control == 0 && slots >= MaxPoints) {
      why = "la courbe "_cp + Quoted(curve.curve.title) + " a déjà 50 points : pas de place pour le témoin"_cp;
      return false;
    }
    curve.control += total;
  } else if (slots >= MaxPoints) {
    why = "la courbe "_cp + Quoted(curve.curve.title) + " a déjà 50 points"_cp;
    return false;
  } else {
    ++curve.tested;
  }
  curve.rows.push_back({concentration, total, killed});
  curve.lines.push_back(lineNumber);
  return true;
}

void ReadRow(CsvReader& reader, std::string_view line, int64_t lineNumber) {
  if (line.size() > MaxLineLength) {
    reader.Refuse(lineNumber, "ligne de plus de 4096 caractères"_cp);
    return;
  }
  if (!SplitFields(line, reader.layout.separator, reader.fields)) {
    reader.Refuse(lineNumber, "guillemet mal placé"_cp);
    return;
  }
  if (AllEmpty(reader.fields)) return;  // a blank row holds nothing
  // Empty fields past the header's are what spreadsheets add; others mean
  // a separator inside a value.
  std::vector<std::string>& fields = reader.fields;
  while (fields.size() > reader.layout.fieldCount && fields.back().empty()) fields.pop_back();
  if (fields.size() != reader.layout.fieldCount) {
    const char separator[] = {reader.layout.separator, 0};
    reader.Refuse(lineNumber, std::to_string(fields.size()) + " champs au lieu de "_cp +
                                  std::to_string(reader.layout.fieldCount) + " (séparateur "_cp +
                                  Quoted(separator) + " dans une valeur ?)"_cp);
    return;
  }
  std::string why;
  if (!TakeRow(reader, lineNumber, why)) reader.Refuse(lineNumber, why);
}

void ReadLine(CsvReader& reader, std::string_view line, int64_t lineNumber) {
  if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  if (reader.haveHeader) {
    ReadRow(reader, line, lineNumber);
    return;
  }
  bool blank = true;
  for (char c : line) blank = blank && (c == ' ' || c == '\t');
  if (blank) return;  // blank lines before the header
  reader.haveHeader = true;
  if (line.size() > MaxLineLength || !ReadHeader(reader, line, lineNumber)) {
    if (reader.result.refusal.message.empty())
      reader.result.refusal = {lineNumber, "en-tête de plus de 4096 caractères"_cp};
    reader.result.outcome = CsvLoad::Refused;
  }
}

void FinishCurves(CsvReader& reader) {
  for (CurveInProgress& curve : reader.curves) {
    const DroppedRows dropped =
        SetCurvePoints(curve.curve, curve.rows.data(), static_cast<int>(curve.rows.size()));
    // Every row was checked as it came: only the control's rows added up
    // are left to say.
    if (dropped.controlRows > 1) {
      reader.Note(curve.lines.back(), "courbe "_cp + Quoted(curve.curve.title) + " : " +
                                          ControlRowsMessage(dropped));
    }
    reader.result.curves.push_back(std::move(curve.curve));
  }
  if (reader.result.outcome != CsvLoad::Loaded) return;
  if (!reader.haveHeader) {
    reader.result.outcome = CsvLoad::Refused;
    reader.result.refusal = {0, "fichier vide"_cp};
  } else if (reader.result.curves.empty()) {
    reader.result.outcome = CsvLoad::Refused;
    reader.result.refusal = {0, "aucune ligne de données acceptée"_cp};
  }
}

std::string TitleFromFileName(const std::string& name, CsvReader& reader) {
  std::string title = SplitPath(name).name;
  if (title.size() > CurveTitleLength) {
    title.resize(CurveTitleLength);
    reader.Note(0, "titre coupé à 20 caractères : "_cp + Quoted(title));
  }
  return title;
}

CsvLoadResult Failed() {
  CsvLoadResult result;
  result.outcome = CsvLoad::IoFailed;
  return result;
}

std::string CsvRow(const std::string& numberField, const std::string& curveField,
                   const std::string& unitField, const std::string& concentration, int total,
                   int killed) {
  return numberField + curveField + "," + unitField + "," + concentration + "," +
         std::to_string(total) + "," + std::to_string(killed);
}

// Two curves with one title would be one curve once read back.
bool TitlesRepeat(std::span<const Curve> curves) {
  std::unordered_map<std::string, int> seen;
  for (const Curve& curve : curves)
    if (++seen[curve.title] > 1) return true;
  return false;
}

// The plain decimal form of the digits and exponent of a scientific text
// ("1.2345e-01" gives 0.12345), or the scientific text itself for exponents
// far from 0.
std::string PlainDecimal(const std::string& scientific) {
  const std::size_t e = scientific.find('e');
  int exponent = 0;
  std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'),
                  scientific.data() + scientific.size(), exponent);
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (scientific[i] != '.') digits += scientific[i];
  if (exponent < -6 || exponent > 15) return scientific;
  std::string text;
  if (exponent < 0) {
    text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
    text = digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
  } else {
    text = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
  }
  return text;
}

}  // namespace

CsvLoadResult LoadCsvFile(const std::string& name) {
  TextInputFile file;
  if (!OpenTextInput(file, name)) return Failed();
  CsvReader reader;
  reader.defaultTitle = TitleFromFileName(name, reader);
  std::string line;
  for (int64_t lineNumber = 1; reader.result.outcome == CsvLoad::Loaded; ++lineNumber) {
    if (AtEndOfText(file)) {
      // At the true end this reads nothing; after a failed read it fails again.
      if (!ReadTextLine(file, line)) return Failed();
      break;
    }
    if (!ReadTextLine(file, line, MaxLineLength + 1)) return Failed();
    ReadLine(reader, line, lineNumber);
  }
  if (!CloseTextInput(file)) return Failed();
  FinishCurves(reader);
  return std::move(reader.result);
}

std::string ConcentrationCsvText(double concentration) {
  if (std::isnan(concentration)) return "NAN";
  if (std::isinf(concentration)) return concentration < 0 ? "-INF" : "INF";
  if (concentration == 0) return "0";
  char digits[40];
  for (int precision = 0; precision < 17; ++precision) {
    auto end = std::to_chars(digits, digits + sizeof digits, concentration,
                             std::chars_format::scientific, precision)
                   .ptr;
    double back = 0;
    const std::string text(digits, end);
    if (ParseRealNumber(text, back) && RoundConcentration(back) == concentration)
      return PlainDecimal(text);
  }
  auto end = std::to_chars(digits, digits + sizeof digits, concentration).ptr;
  return std::string(digits, end);
}

std::vector<std::string> CsvFileLines(std::span<const Curve> curves) {
  const bool numbered = TitlesRepeat(curves);
  std::vector<std::string> lines{std::string(numbered ? std::string(NumberColumnName) + "," : "") +
                                 "curve,unit,concentration,total,killed"};
  int number = 0;
  for (const Curve& curve : curves) {
    const std::string numberField = numbered ? std::to_string(++number) + "," : "";
    const std::string title = CsvFieldText(Cp850ToUtf8(curve.title));
    const std::string unit = CsvFieldText(Cp850ToUtf8(curve.abscissaTitle));
    const ControlGroup control = OwnControlOf(curve);
    if (control.total > 0)
      lines.push_back(CsvRow(numberField, title, unit, "0", control.total, control.killed));
    for (const DosePoint& point : TestedPointsOf(curve)) {
      if (!IsValidPoint(point.concentration, point.total, point.killed)) continue;
      lines.push_back(CsvRow(numberField, title, unit, ConcentrationCsvText(point.concentration),
                             point.total, point.killed));
    }
  }
  return lines;
}

bool SaveCsvFile(const std::string& name, std::span<const Curve> curves) {
  return SaveTextLines(name, CsvFileLines(curves));
}

void ReadCsvCurves(int first, bool& cancelled) {
  std::string name;
  if (!SelectFileToRead(first, name, cancelled)) return;
  CsvLoadResult csv = LoadCsvFile(name);
  if (csv.outcome == CsvLoad::IoFailed) {
    CheckIo();
    return;
  }
  if (csv.outcome == CsvLoad::Refused) {
    IoChecks.errorFlag = true;
    ShowLongMessage(csv.refusal.line > 0
                        ? "Ligne " + std::to_string(csv.refusal.line) + " : " + csv.refusal.message
                        : csv.refusal.message);
    return;
  }
  const int room = MaxCurves - (first - 1);
  const int count = static_cast<int>(csv.curves.size());
  const int taken = std::min(count, room);
  for (int k = 0; k < taken; ++k) CurveAt(first + k) = std::move(csv.curves[k]);
  // As after a binary read, the slots after the curves read are cleared.
  for (int slot = first + taken; slot <= MaxCurves; ++slot) CurveAt(slot) = Curve{};
  Curves.count = static_cast<int16_t>(first - 1 + taken);
  CheckIo();  // nothing pending: clears IoChecks.errorFlag
  ShowFileProblems({csv.refusedRows, csv.notes}, name);
  if (count > taken) {
    ShowLongMessage("Courbe "_cp + std::to_string(taken + 1) + " " + Quoted(csv.curves[taken].title) +
                    " et suivantes non lues : le tableau tient 50 courbes");
  }
}

void WriteCsvCurves() {
  const std::span<const Curve> curves(Curves.curves, std::clamp<int>(Curves.count, 0, MaxCurves));
  if (const std::string why = CsvRefusalOf(curves); !why.empty()) {
    ShowLongMessage(why);
    return;
  }
  TextOutputFile file;
  bool cancelled = false;
  OpenTextForWriting(file, DataLocation.defaultFileName, cancelled);
  if (cancelled) return;
  for (const std::string& line : CsvFileLines(curves)) {
    WriteTextLine(file, line);
    CheckIo();
    if (IoChecks.errorFlag) {
      CloseAfterFailure(file);  // the old file stays as it was
      return;
    }
  }
  CloseTextOutput(file);  // puts the new contents in place
  CheckIo();
}

std::string CsvRefusalOf(std::span<const Curve> curves, int firstNumber) {
  for (std::size_t k = 0; k < curves.size(); ++k) {
    const Curve& curve = curves[k];
    bool anyRow = HasOwnControl(curve);
    for (const DosePoint& point : TestedPointsOf(curve))
      anyRow = anyRow || IsValidPoint(point.concentration, point.total, point.killed);
    if (!anyRow) {
      return "Courbe " + std::to_string(firstNumber + static_cast<int>(k)) + " " +
             Quoted(curve.title) + " sans point : un CSV ne la garde pas";
    }
  }
  return std::string();
}

}  // namespace cl50
