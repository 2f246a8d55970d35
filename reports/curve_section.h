#pragma once
// One curve's part of `cl50 report`, from its analysis (the one `cl50 fit`
// makes, engine/limits_analysis): where it comes from and its control; the
// warnings (rows and points left out, heterogeneity applied, g close to 1
// or beyond, fewer than two partial mortalities, no estimate); the data
// table (each group's concentration in its unit, animals, deaths, observed
// and fitted mortality and term of the chi-square, the control first);
// the method in a paragraph with its references; the results (the CLx with
// their fiducial limits, their logarithms with standard errors, the line's
// parameters, the goodness of fit); the estimate without a model when the
// analysis has one; the figure.
#include <span>
#include <string>
#include <vector>

#include "engine/dose_groups.h"
#include "engine/limits_analysis.h"
#include "reports/lethal_tables.h"
#include "reports/report_document.h"
#include "reports/report_language.h"

namespace cl50 {

// A curve as the report takes it: what was read and its analysis.
struct ReportedCurve {
  std::string file;   // as typed (UTF-8)
  int number = 0;     // in its file, from 1
  std::string title;  // CP850
  std::string unit;   // the abscissa title (CP850)
  std::span<const DoseGroup> groups;  // those the analysis was given
  const LimitsSettings* settings = nullptr;
  const CurveLimits* limits = nullptr;
  bool controlFromFile = false;  // the control is the file's own, not --control's
  int rowsLeftOut = 0;           // rows of its file the reader refused
};

// The references a report cites, gathered as its sections are written.
struct CitedWorks {
  bool buckland = false;
  bool christensen = false;
  bool finney = false;
  bool hamilton = false;
  bool venzon = false;
  bool wheeler = false;
};

// The part of the curve at `index` (from 0) among the report's curves.
void AddCurveSection(ReportDocument& document, ReportLanguage language, const ReportedCurve& curve,
                     int index, CitedWorks& cited);

// The curve's CL50 as the summary and the figure's legend give it: the
// model's with the limits of its tables (Fieller's, the profile
// likelihood's), the average's, or the estimate's without a model; false
// when there is none.
struct MedianEstimate {
  LethalRow row;  // at 50, its limits of the kind asked
  // False when the limits asked (the profile's, the average's) are not
  // computed at 50, which the CLx asked do not hold: the row has no
  // limits, and the average not even its CL50.
  bool asked = true;
  bool withoutModel = false;
};
bool MedianOf(const ReportedCurve& curve, MedianEstimate& median);
// The CL50 of the model the curve's figure draws (for the average, its
// model of least AIC), with the limits of its tables; false without a
// fitted model.
bool DrawnMedianOf(const ReportedCurve& curve, MedianEstimate& median);

}  // namespace cl50
