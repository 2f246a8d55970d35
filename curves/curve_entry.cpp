#include "curves/curve_entry.h"

#include <string>

#include "curves/dropped_rows.h"
#include "platform/console.h"
#include "platform/cp850.h"
#include "tui/screen.h"

namespace cl50 {

CurveFormRecord CurveForm;

namespace {

constexpr double HighestConcentration = 10000000.0;
constexpr int RowsPerBlock = 18;
constexpr uint8_t EntryNoteColour = 0x1F;
constexpr uint8_t EntryHeadingColour = 0x1B;
constexpr char RuleChar = '\xC4';

// Fields of point row i (1..50), as indices into the form.
int ConcentrationField(int i) { return 3 * i - 1; }
int TotalField(int i) { return 3 * i; }
int KilledField(int i) { return 3 * i + 1; }

// Each block is 26 columns: the row number in 2, the concentration's 8
// cells, the total's and the killed count's 5 (up to 10000 animals), each
// between its brackets.
constexpr int BlockWidth = 26;
int RowOfPoint(int i) { return (i - 1) % RowsPerBlock + 6; }
int ColumnOfPoint(int i) { return BlockWidth * ((i - 1) / RowsPerBlock) + 2; }

// An empty curve after the first starts from the one before it: same
// abscissa title, concentrations and totals, no title, no deaths, and no
// fit (the one before's belongs to other points).
void PrefillFromPrevious(int n, CurveTable& table) {
  Curve& curve = table.curves[n - 1];
  // Point 1 at concentration 0 with animals is the curve's control: the
  // curve holds points.
  if (n <= 1 || curve.points[0].concentration != 0 || curve.points[0].total != 0) return;
  curve = table.curves[n - 2];
  curve.title.clear();
  for (int i = 0; i < UsedPoints(curve); ++i) curve.points[i].killed = 0;
  ClearFit(curve);
}

void LoadPointRow(int i, const DosePoint& point, FormField* form,
                  const NumberFormatSettings& entry) {
  FormField& concentration = form[ConcentrationField(i)];
  concentration.realValue = point.concentration;
  concentration.text = Trim(FormatReal(point.concentration, WithoutTrailingZeros(entry)));
  FormField& total = form[TotalField(i)];
  total.intValue = point.total;
  total.text = Trim(FormatInteger(point.total, entry));
  FormField& killed = form[KilledField(i)];
  killed.intValue = point.killed;
  killed.text = Trim(FormatInteger(point.killed, entry));
}

// Row `to` shows what row `from` shows, with the same values.
void CopyPointRow(int from, int to, FormField* form) {
  for (int k = 0; k < 3; ++k) {
    const FormField& source = form[ConcentrationField(from) + k];
    FormField& target = form[ConcentrationField(to) + k];
    target.text = source.text;
    target.realValue = source.realValue;
    target.intValue = source.intValue;
  }
}

DroppedRows StoreFormIntoCurve(const FormField* form, Curve& curve) {
  curve.title = form[0].text.substr(0, CurveTitleLength);
  curve.abscissaTitle = form[1].text.substr(0, AbscissaTitleLength);
  PointRow rows[MaxPoints];
  for (int i = 1; i <= MaxPoints; ++i)
    rows[i - 1] = {form[ConcentrationField(i)].realValue, form[TotalField(i)].intValue,
                   form[KilledField(i)].intValue};
  return SetCurvePoints(curve, rows, MaxPoints);
}

// The top line of the frame, under the curve number: " COURBE N° 10 " is
// wider than " COURBE N° 9 " and would leave a blank behind.
void DrawCurveNumber(int n) {
  WriteAt(Replicate(RuleChar, 78), 1, 2, ScreenColours.FrameColour);
  WriteCentred(" COURBE N° "_cp + std::to_string(n) + " ", 1, ScreenColours.FrameTitleColour);
}

// "Nombre de courbes", 1..most. With most = 1 the field's own bounds are
// equal and would accept any number, so the answer is checked here as well.
bool AskCurveCount(int most, int16_t& answer, const NumberFormatSettings& format) {
  const int16_t proposed = answer;
  while (true) {
    bool escaped;
    int16_t value = proposed;
    AskInteger(6, 26, "Nombre de courbes", 1, static_cast<int16_t>(most), value, escaped, format);
    if (escaped) return false;
    if (value >= 1 && value <= most) {
      answer = value;
      return true;
    }
    SoundBell();
  }
}

int NextCurve(FormKey key, int current, int first, int last) {
  if (key == KeyPgUp) return current == first ? last : current - 1;
  if (key == KeyPgDn) return current == last ? first : current + 1;
  if (key == KeyEnter) return current + 1;
  if (key == KeyCtrlHome) return first;
  if (key == KeyCtrlEnd) return last;
  return current;
}

}  // namespace

void ResetCurveForm() {
  CurveForm = CurveFormRecord{};
  BuildCurveForm(NumberFormatSettings{}, CurveForm);
}

NumberFormatSettings CurveFormFormat(const NumberFormatSettings& listings) {
  NumberFormatSettings entry = listings;
  entry.totalWidth = CurveFormRealWidth;
  entry.writeNullValues = false;
  return entry;
}

void BuildCurveForm(const NumberFormatSettings& listings, CurveFormRecord& record) {
  const NumberFormatSettings entry = CurveFormFormat(listings);
  FormField* form = record.fields;
  InitTextField(form[0], 2, 3, "Titre de la courbe", false, CurveTitleLength, "");
  InitTextField(form[1], 2, 45, "Titre des abscisses", false, AbscissaTitleLength, "");
  // The titles hold what the curve record keeps, no more.
  form[0].capacity = CurveTitleLength;
  form[1].capacity = AbscissaTitleLength;
  for (int i = 1; i <= MaxPoints; ++i) {
    const int row = RowOfPoint(i), column = ColumnOfPoint(i);
    FormField& concentration = form[ConcentrationField(i)];
    InitRealField(concentration, row, column, PadLeft(std::to_string(i), 2), 0,
                  HighestConcentration, 0, entry);
    concentration.label = PadLeft(std::to_string(i), 2);  // no blank: the bracket follows
    InitIntegerField(form[TotalField(i)], row, column + 12, "", 0, MaxAnimals, 0, entry);
    InitIntegerField(form[KilledField(i)], row, column + 19, "", 0, MaxAnimals, 0, entry);
  }
}

void DrawEntryScreen() {
  DrawFrame("", 1, 24, 1, 80, SingleLine, true);
  WriteCentred(Replicate(RuleChar, 78), 3, EntryNoteColour);
  WriteCentred(" Entrez un nombre total d'animaux nul pour une concentration non étudiée "_cp, 3,
               EntryNoteColour);
  for (int column : {2, 2 + BlockWidth, 2 + 2 * BlockWidth}) {
    WriteAt("N° Concentr.  Nb animaux"_cp, 4, column, EntryHeadingColour);
    WriteAt("             total   tués"_cp, 5, column, EntryHeadingColour);
  }
  // Under the third block, which ends at row 19.
  WriteAt("Concentration 0 : témoin"_cp, 21, 2 + 2 * BlockWidth, EntryHeadingColour);
}

void LoadCurveIntoForm(int n, const NumberFormatSettings& listings, CurveTable& table,
                       CurveFormRecord& record) {
  const NumberFormatSettings entry = CurveFormFormat(listings);
  FormField* form = record.fields;
  // Every concentration accepted from now on is shown in today's format.
  for (int i = 1; i <= MaxPoints; ++i)
    form[ConcentrationField(i)].format = WithoutTrailingZeros(entry);
  PrefillFromPrevious(n, table);
  const Curve& curve = table.curves[n - 1];
  form[0].text = curve.title;
  form[1].text = curve.abscissaTitle;
  const int used = UsedPoints(curve);
  // Every row past the curve's points shows empty: what another curve left
  // there, or what a binary file holds past the count, would otherwise be
  // stored with this curve.
  for (int i = 1; i <= used; ++i) LoadPointRow(i, curve.points[i - 1], form, entry);
  if (used == MaxPoints) return;
  // The empty rows are alike: formatted once, copied to the others.
  LoadPointRow(used + 1, DosePoint{}, form, entry);
  for (int i = used + 2; i <= MaxPoints; ++i) CopyPointRow(used + 1, i, form);
}

FormKey EditCurveInForm(int n, CurveTable& table, CurveFormRecord& form) {
  DrawCurveNumber(n);
  FormKey key;
  RunForm(CurveFormFieldCount, form.fields, key);
  const DroppedRows dropped = StoreFormIntoCurve(form.fields, table.curves[n - 1]);
  // Rows numbered as the form numbers them.
  ReportDroppedRows(dropped, dropped.firstRow);
  return key;
}

bool EnterCurves(int first) {
  const NumberFormatSettings& listings = NumberFormat;
  const bool append = first > 1;
  const int most = append ? MaxCurves - Curves.count : MaxCurves;
  if (most <= 0) {
    ShowMessage("Nombre maximal de courbes atteint");
    return false;
  }
  int16_t answer = append ? 1 : Curves.count;
  ClearWorkArea();
  DrawFrame("", 5, 7, 15, 66, SingleLine, true);
  if (!AskCurveCount(most, answer, listings)) return false;
  Curves.count = static_cast<int16_t>(append ? Curves.count + answer : answer);

  DrawEntryScreen();
  int current = first;
  FormKey key;
  do {
    LoadCurveIntoForm(current, listings);
    key = EditCurveInForm(current);
    current = NextCurve(key, current, first, Curves.count);
  } while (key != KeyEsc && !(key == KeyEnter && current > Curves.count));
  return true;
}

}  // namespace cl50
