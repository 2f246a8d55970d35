#pragma once
// CSV data files, as spreadsheets, lab sheets and scripts write them: a
// header line naming the columns, then one row per tested concentration.
//
//   concentration,total,killed[,curve][,unit][,curve_number]  (any order, any case)
//   concentration;animaux;morts[;courbe][;unité]              (French names)
//   Dose (mg/l);n;dead                                        (a lab sheet)
//
// - Columns: concentration (or conc, dose), total (animaux, n, animals,
//   exposed), killed (morts, tués, dead, deaths, response), curve (courbe:
//   the title), unit (unité), curve_number (numéro_courbe). A name may carry
//   the unit in parentheses, "Concentration (mg/l)": the unit of the curves
//   whose rows name none.
// - The separator is "," or ";", whichever the header uses; with ";" a
//   decimal comma is read too (1,5), as French spreadsheets write it.
// - UTF-8 with or without a byte-order mark; a text that is not valid UTF-8
//   is read as Windows-1252 (Latin-1 with its quotes, dashes and euro sign,
//   as spreadsheets export it); UTF-16 and UTF-32 are refused by name.
//   Titles and units are kept in CP850 like every curve's. Lines end with
//   LF, CR LF or CR.
// - Fields may be quoted ("a ""quoted"" title"); columns of other names are
//   ignored; blank rows are skipped.
// - Rows of one curve (one curve_number, else one curve title; the whole
//   file without either column) need not be contiguous; curves come in the
//   order of their first row. A row of concentration 0 belongs to the
//   curve's control group (untreated animals: natural mortality); several
//   such rows add up, and a note says so. The control is the curve's point
//   at concentration 0, as in every file of the program.
// - A row that cannot be a point of its curve is refused with its line and
//   the reason; nothing is dropped without a word.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "curves/dropped_rows.h"
#include "model/csv_text.h"
#include "model/curve.h"

namespace cl50 {

enum class CsvLoad {
  Loaded,    // the curves are there; refusedRows tells what was left out
  IoFailed,  // the file could not be read; the code is pending
  Refused,   // no curve can be read (no header, a missing column, no data)
};

struct CsvLoadResult {
  CsvLoad outcome = CsvLoad::Loaded;
  std::vector<Curve> curves;  // title, unit and points (sorted, as SetCurvePoints keeps them)
  std::vector<FileProblem> refusedRows;  // rows not taken, in line order
  std::vector<FileProblem> notes;        // what was changed on the way (a title cut to 20)
  FileProblem refusal;                   // why the file is refused (Refused)
};

// Reads the named file. Its name without directory and suffix titles the
// one curve of a file without a curve column.
CsvLoadResult LoadCsvFile(const std::string& name);

// The file of these curves: the header "curve,unit,concentration,total,killed"
// ("curve_number," first when two curves have one title, which keeps them
// apart), then per curve a row of concentration 0 for its control group
// (if any) and one row per valid point (IsValidPoint; others have no row),
// in UTF-8, lines ending with CR LF. Concentrations are written in the
// fewest digits that read back to the same value.
std::vector<std::string> CsvFileLines(std::span<const Curve> curves);
// Writes it in place of an existing file; false after a failure, whose code
// is pending.
bool SaveCsvFile(const std::string& name, std::span<const Curve> curves);

// Why these curves cannot be written as a CSV file that reads back to them
// (CP850: a curve without any point has no row), naming the curve by its
// number from `firstNumber` and its title; empty when they can.
std::string CsvRefusalOf(std::span<const Curve> curves, int firstNumber = 1);

// "Lit" (first = 1: the file's curves replace the table) and "Ajoute"
// (first = count + 1) from a CSV file: the file prompt with its list of
// *.csv, the read, then what the reader left out or changed, on row 25.
// Curves past the table's 50 are not read, and the first of them is named.
// `cancelled` after Esc; IoChecks.errorFlag set when the file was refused
// or could not be read (the message has been shown), the table as it was.
void ReadCsvCurves(int first, bool& cancelled);

// "Sauve" as CSV: every curve of the table, through the name prompt with
// the overwrite question; refused with a message, before any name is
// asked, when the file could not read back to the table (CsvRefusalOf).
void WriteCsvCurves();

// The fewest significant digits (decimal point, exponent when shorter) that
// give back `concentration` once read and rounded as every concentration is
// (RoundConcentration): 0.1 is written 0.1.
std::string ConcentrationCsvText(double concentration);

}  // namespace cl50
