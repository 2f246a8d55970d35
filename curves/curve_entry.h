#pragma once
// The curve entry form: one screen per curve, the two titles on top and 50
// rows of concentration, total and killed count in three blocks below. Its
// 152 fields are built once at start-up and reloaded before each curve is
// shown; "Lit" and "Ajoute" from the keyboard and "Modifie" use it.
#include <cstdint>

#include "model/curve.h"
#include "model/number_format.h"
#include "tui/form.h"

namespace cl50 {

constexpr int CurveFormFieldCount = 152;

struct CurveFormRecord {
  // fields[0] is field 1 (curve title), [1] field 2 (abscissa title); row i
  // (1..50) of the points is fields 3i, 3i + 1, 3i + 2: concentration, total,
  // killed, that is fields[3i - 1], fields[3i], fields[3i + 1].
  FormField fields[CurveFormFieldCount];

  bool operator==(const CurveFormRecord&) const = default;
};

extern CurveFormRecord CurveForm;

// Start-up state: the fields built and empty.
void ResetCurveForm();

// The form writes its numbers as the listings do (`listings`), except that
// reals take 8 columns and zero values are empty fields.
constexpr int16_t CurveFormRealWidth = 8;
NumberFormatSettings CurveFormFormat(const NumberFormatSettings& listings);

// Fills the 152 descriptors; called once at start-up.
void BuildCurveForm(const NumberFormatSettings& listings, CurveFormRecord& form = CurveForm);

// The frame, the note on row 3 and the column headings of the three blocks;
// RunForm draws the fields.
void DrawEntryScreen();

// Loads curve n (1-based) into the fields: its titles and its points, every
// other row empty. A curve without points after the first (point 1 at
// concentration 0) is first made a copy of the curve before it, with an
// empty title and no animal killed. Numbers are shown in the form's variant
// of `listings`.
void LoadCurveIntoForm(int n, const NumberFormatSettings& listings, CurveTable& table = Curves,
                       CurveFormRecord& form = CurveForm);

// Shows " COURBE N° n " on row 1, runs the form and stores it back into
// curve n whatever key ended it (Esc included); returns that key.
FormKey EditCurveInForm(int n, CurveTable& table = Curves, CurveFormRecord& form = CurveForm);

// Curves typed at the keyboard: first = 1 replaces the table's curves from
// curve 1 on, first = count + 1 appends. False when none could be typed
// (the table is full, or Esc left the count question).
bool EnterCurves(int first);

}  // namespace cl50
