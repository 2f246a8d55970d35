#include "reports/curve_section.h"

#include <cmath>
#include <span>

#include "model/number_format.h"
#include "platform/cp850.h"
#include "reports/lethal_tables.h"
#include "reports/limits_layout.h"
#include "reports/model_free_section.h"
#include "reports/report_fields.h"
#include "reports/report_number.h"

namespace cl50 {

namespace {

struct Section {
  ReportDocument& document;
  ReportLanguage language;
  const ReportedCurve& curve;

  std::string Say(Words key) const { return std::string(cl50::Say(language, key)); }
  std::string Number(double value) const { return DocumentNumber(value, language); }
  const DoseResponseOptions& Options() const { return curve.settings->model; }
  const DoseResponseResult& Fit() const { return curve.limits->fit; }
  bool ByModel() const { return curve.settings->method != LimitsMethod::SpearmanKarber; }
  bool Fitted() const { return ByModel() && Fit().outcome == FitOutcome::Ok; }
  bool Averaged() const { return curve.limits->hasAverage; }
  bool Profile() const { return curve.settings->limits == LimitsKind::Profile; }
  // The model the curve's figure and data table show: for the average,
  // that of least AIC.
  std::string ShownModel() const { return ModelKeyword(Fit().model); }
};

std::string PercentText(ReportLanguage language, double fraction) {
  return DocumentPercent(fraction, language);
}

// --- where the curve comes from ---------------------------------------------------

void AddOrigin(Section& s) {
  const ReportedCurve& c = s.curve;
  const ControlGroup& control = s.Options().control;
  std::string controlText = ControlCountText(s.language, control);
  if (control.total > 0)
    controlText = Fill(s.language, c.controlFromFile ? Words::ControlFromFile : Words::ControlFromOption,
                       {controlText});
  const std::string unit = Cp850ToUtf8(Trim(c.unit));
  const GroupCounts counts = UsableGroupCounts(c.groups);
  AddFields(s.document,
            {{s.Say(Words::File), Fill(s.language, Words::FileAndCurve, {c.file, std::to_string(c.number)})},
             {s.Say(Words::Unit), unit.empty() ? s.Say(Words::UnitNotGiven) : unit},
             {s.Say(Words::Groups), DocumentCount(counts.groups)},
             {s.Say(Words::Animals), DocumentCount(counts.animals)},
             {s.Say(Words::Control), controlText}});
}

// --- warnings ---------------------------------------------------------------------

void AddWarnings(Section& s) {
  const ReportLanguage language = s.language;
  if (s.curve.rowsLeftOut == 1) AddWarning(s.document, s.Say(Words::RowsLeftOutOne));
  if (s.curve.rowsLeftOut > 1)
    AddWarning(s.document,
               Fill(language, Words::RowsLeftOutMany, {DocumentCount(s.curve.rowsLeftOut)}));
  if (!s.ByModel()) return;
  const DoseResponseResult& r = s.Fit();
  if (r.ignoredGroups == 1) AddWarning(s.document, s.Say(Words::PointsLeftOutOne));
  if (r.ignoredGroups > 1)
    AddWarning(s.document, Fill(language, Words::PointsLeftOutMany, {DocumentCount(r.ignoredGroups)}));
  if (r.outcome != FitOutcome::Ok) {
    AddWarning(s.document, Fill(language, Words::NoEstimateWarning,
                                {OutcomeSentence(language, Describe(r.outcome))}));
    const ModelAverageResult& a = s.curve.limits->average;
    if (s.Averaged() && a.failedModel >= 0)
      AddWarning(s.document,
                 Fill(language, Words::AverageFailedWarning,
                      {ModelKeyword(a.models[static_cast<std::size_t>(a.failedModel)].model)}));
    return;
  }
  const std::string threshold = PercentText(language, s.Options().heterogeneityThreshold);
  if (s.Averaged()) {
    // Each model's own limits take its heterogeneity; the average does not.
    std::string names;
    for (const WeightedModel& m : s.curve.limits->average.models)
      if (m.fit.basis.heterogeneityApplied)
        names += (names.empty() ? "" : ", ") + std::string(ModelKeyword(m.model));
    if (!names.empty())
      AddWarning(s.document,
                 Fill(language, Words::AverageHeterogeneityWarning, {threshold, names}));
  } else if (r.basis.heterogeneityApplied) {
    AddWarning(s.document, Fill(language, Words::HeterogeneityWarning,
                                {s.Number(r.fit.pValue), threshold, s.Number(r.fit.heterogeneity),
                                 DocumentCount(r.fit.df)}));
  }
  // g speaks of Fieller's limits, which a curve's tables give only then.
  if (!s.Averaged() && !s.Profile())
    if (const std::string g = SlopeSignificanceWarning(language, r.g); !g.empty())
      AddWarning(s.document, g);
  if (r.fewPartialMortalities) AddWarning(s.document, s.Say(Words::FewPartialWarning));
}

// --- the data ---------------------------------------------------------------------

const GroupFit* FitOfGroup(const DoseResponseResult& r, int index) {
  for (const GroupFit& g : r.groups)
    if (g.index == index) return &g;
  return nullptr;
}

void AddData(Section& s) {
  const bool fitted = s.Fitted();
  const DoseResponseResult& r = s.Fit();
  DocumentTable table;
  table.columns = {{s.Say(Words::Number), ColumnKind::Text},
                   {ConcentrationHeading(s.language, s.curve.unit)},
                   {s.Say(Words::Animals)},
                   {s.Say(Words::Dead)},
                   {s.Say(Words::Observed)}};
  if (fitted) table.columns.insert(table.columns.end(), {{s.Say(Words::Fitted)}, {s.Say(Words::ChiSquare)}});
  const std::string none = "—";
  const ControlGroup& control = s.Options().control;
  if (control.total > 0) {
    std::vector<std::string> row = {s.Say(Words::Control), s.Number(0), DocumentCount(control.total),
                                    DocumentCount(control.killed),
                                    s.Number(static_cast<double>(control.killed) / control.total)};
    if (fitted) {
      const GroupFit* own = FitOfGroup(r, -1);
      row.push_back(own ? s.Number(own->fitted) : none);
      row.push_back(own ? s.Number(own->chiSquare) : none);
    }
    table.rows.push_back(row);
  }
  for (std::size_t i = 0; i < s.curve.groups.size(); ++i) {
    const DoseGroup& g = s.curve.groups[i];
    if (g.total == 0) continue;  // the user's way of leaving a concentration out
    const GroupFit* own = fitted ? FitOfGroup(r, static_cast<int>(i)) : nullptr;
    const bool usable = fitted ? own != nullptr : IsUsableGroup(g);
    std::vector<std::string> row = {std::to_string(i + 1), s.Number(g.concentration),
                                    DocumentCount(g.total), DocumentCount(g.killed),
                                    usable ? s.Number(static_cast<double>(g.killed) / g.total)
                                           : s.Say(Words::LeftOut)};
    if (fitted) {
      row.push_back(own ? s.Number(own->fitted) : none);
      row.push_back(own ? s.Number(own->chiSquare) : none);
    }
    table.rows.push_back(row);
  }
  if (fitted) table.notes.push_back(s.Say(Words::DataNote));
  if (fitted && s.Averaged())
    table.notes.push_back(Fill(s.language, Words::FittedByBestNote, {s.ShownModel()}));
  if (fitted && control.total > 0 && !r.mortalityEstimated) table.notes.push_back(s.Say(Words::ControlOutOfFit));
  AddHeading(s.document, 3, s.Say(Words::Data));
  AddTable(s.document, table);
}

// --- the method -------------------------------------------------------------------

// How the model, or the three of the average, were fitted and their limits
// found, with the references.
std::vector<std::string> ModelMethodText(const Section& s, CitedWorks& cited) {
  const ReportLanguage language = s.language;
  const DoseResponseOptions& o = s.Options();
  const std::string level = PercentText(language, o.level);
  const std::string decades = DocumentDecimal(ProfileSearchDecades, language);
  const std::string threshold = PercentText(language, o.heterogeneityThreshold);
  const Words heterogeneity =
      s.Profile() ? Words::HeterogeneityRuleProfile : Words::HeterogeneityRule;
  cited.finney = true;
  cited.venzon = cited.venzon || s.Profile();
  std::string text;
  if (s.Averaged()) {
    cited.buckland = cited.christensen = true;
    text = Fill(language, Words::AverageMethod, {level}) + " " +
           (s.Profile() ? Fill(language, Words::AverageLimitsProfile, {level, decades})
                        : Fill(language, Words::AverageLimitsFieller, {level}));
  } else {
    text = s.Profile() ? Fill(language, Words::ModelMethodProfile,
                              {s.Say(ModelWords(o.model)), level, decades})
                       : Fill(language, Words::ModelMethod, {s.Say(ModelWords(o.model)), level});
  }
  std::vector<std::string> paragraphs = {text + " " + Fill(language, heterogeneity, {threshold})};
  std::string models;
  if (s.Averaged() || o.model == ToleranceModel::Cloglog) {
    cited.christensen = true;
    models = s.Say(Words::CloglogMethod);
  }
  if (s.Averaged() && s.Fitted())
    models +=
        (models.empty() ? "" : " ") + Fill(language, Words::AverageFigureRule, {s.ShownModel()});
  if (!models.empty()) paragraphs.push_back(models);
  return paragraphs;
}

void AddMethod(Section& s, CitedWorks& cited) {
  AddHeading(s.document, 3, s.Say(Words::MethodHeading));
  const ReportLanguage language = s.language;
  const CurveLimits& limits = *s.curve.limits;
  if (s.ByModel()) {
    const DoseResponseOptions& o = s.Options();
    for (std::string& paragraph : ModelMethodText(s, cited))
      AddParagraph(s.document, std::move(paragraph));
    if (s.Fitted() && s.Fit().mortalityEstimated) AddParagraph(s.document, s.Say(Words::NaturalMortalityRule));
    if (s.Fitted() && o.control.total > 0 && !s.Fit().mortalityEstimated)
      AddParagraph(s.document, s.Say(Words::ControlWithoutDeaths));
    if (limits.hasEstimateWithoutModel) AddParagraph(s.document, s.Say(Words::AlsoWithoutModel));
  }
  if (limits.hasEstimateWithoutModel) {
    if (limits.withoutModel.binomial) {
      AddParagraph(s.document, s.Say(Words::BinomialMethod));
    } else {
      AddParagraph(s.document, Fill(language, Words::SpearmanKarberMethod,
                                    {PercentText(language, s.curve.settings->withoutModel.confidence)}));
      cited.hamilton = true;
    }
  }
}

// --- the results of the model -------------------------------------------------------

std::string LethalLabel(ReportLanguage language, double percent) {
  return LethalName(language, DocumentDecimal(percent, language));
}

// The CLx with their limits, whichever they are, in a table of the
// concentrations and one of their logarithms; `caption` (may be empty)
// heads both, `note` (may be empty) says which limits they are.
void AddLethalTables(Section& s, std::span<const LethalRow> rows, const std::string& caption,
                     const std::string& note) {
  const ReportLanguage language = s.language;
  DocumentTable concentrations;
  concentrations.caption = caption;
  concentrations.columns = {{s.Say(Words::LethalConcentrationX), ColumnKind::Text},
                            {ConcentrationHeading(language, s.curve.unit)},
                            {s.Say(Words::LowerLimit)},
                            {s.Say(Words::UpperLimit)}};
  DocumentTable logs;
  logs.caption = caption;
  logs.columns = {{s.Say(Words::LethalConcentrationX), ColumnKind::Text},
                  {s.Say(Words::LogLethalX)},
                  {s.Say(Words::StandardError)},
                  {s.Say(Words::LogLower)},
                  {s.Say(Words::LogUpper)}};
  for (const LethalRow& row : rows) {
    const std::string name = LethalLabel(language, row.percent);
    concentrations.rows.push_back({name, s.Number(row.concentration),
                                   LimitSideText(language, row, row.lower, true),
                                   LimitSideText(language, row, row.upper, true)});
    logs.rows.push_back({name, s.Number(row.logConcentration), s.Number(row.standardError),
                         LimitSideText(language, row, row.lower, false),
                         LimitSideText(language, row, row.upper, false)});
  }
  if (!note.empty()) concentrations.notes.push_back(note);
  logs.notes.push_back(s.Say(Words::LogNote));
  for (const std::string& n : LimitSideNotes(language, rows)) {
    concentrations.notes.push_back(n);
    logs.notes.push_back(n);
  }
  AddTable(s.document, concentrations);
  AddTable(s.document, logs);
}

// A single model's CLx: with Fieller's limits, or the profile likelihood's.
void AddModelLethalTables(Section& s) {
  const std::string level = PercentText(s.language, s.Options().level);
  if (s.curve.limits->hasProfile) {
    AddLethalTables(s, ProfileRows(s.Fit(), s.curve.limits->profile),
                    Fill(s.language, Words::ProfileCaption, {level}), "");
  } else {
    AddLethalTables(s, FiellerRows(s.Fit()), "", Fill(s.language, Words::FiducialNote, {level}));
  }
}

// "Choix du modèle": each model's AIC, its difference to the least, its
// weight, its CL50 with its limits and the p of its goodness of fit.
void AddModelChoice(Section& s) {
  const ReportLanguage language = s.language;
  const CurveLimits& limits = *s.curve.limits;
  DocumentTable table;
  table.caption = s.Say(Words::ModelChoice);
  table.columns = {{s.Say(Words::ModelColumn), ColumnKind::Text},
                   {"AIC"},
                   {s.Say(Words::DeltaAic)},
                   {s.Say(Words::Weight)},
                   {LethalWithUnit(language, s.curve.unit)},
                   {s.Say(Words::LowerLimit)},
                   {s.Say(Words::UpperLimit)},
                   {s.Say(Words::PearsonP)},
                   {s.Say(Words::DevianceP)}};
  bool asked = true;
  std::vector<LethalRow> medians;
  for (std::size_t m = 0; m < limits.average.models.size(); ++m) {
    const WeightedModel& model = limits.average.models[m];
    LethalRow row;
    const bool has = AveragedModelMedian(limits, m, s.Profile(), row);
    asked = asked && has;
    if (has) medians.push_back(row);
    table.rows.push_back({ModelKeyword(model.model), s.Number(model.aic), s.Number(model.delta),
                          s.Number(model.weight), s.Number(row.concentration),
                          has ? LimitSideText(language, row, row.lower, true) : "—",
                          has ? LimitSideText(language, row, row.upper, true) : "—",
                          ProbabilityText(language, model.fit.fit.pValue),
                          ProbabilityText(language, model.fit.deviance.pValue)});
  }
  const std::string level = PercentText(language, s.Options().level);
  table.notes.push_back(s.Say(Words::ModelChoiceNote));
  table.notes.push_back(Fill(
      language, s.Profile() ? Words::ChoiceLimitsProfile : Words::ChoiceLimitsFieller, {level}));
  if (!asked) table.notes.push_back(s.Say(Words::NotAskedNote));
  for (const std::string& note : LimitSideNotes(language, medians)) table.notes.push_back(note);
  AddTable(s.document, table);
}

void AddAverage(Section& s) {
  const ModelAverageResult& a = s.curve.limits->average;
  AddModelChoice(s);
  AddLethalTables(s, AverageRows(a), s.Say(Words::AverageCaption),
                  Fill(s.language, Words::AverageNote,
                       {PercentText(s.language, s.Options().level), s.Number(a.quantile)}));
}

void AddParameters(Section& s) {
  const DoseResponseResult& r = s.Fit();
  DocumentTable table;
  if (s.Averaged()) table.caption = Fill(s.language, Words::BestModelCaption, {s.ShownModel()});
  table.columns = {{s.Say(Words::Parameter), ColumnKind::Text},
                   {s.Say(Words::Value)},
                   {s.Say(Words::StandardError)}};
  table.rows.push_back({s.Say(Words::LogLc50), s.Number(r.logLc50), s.Number(r.logLc50Error)});
  if (r.model == ToleranceModel::Probit)
    table.rows.push_back({s.Say(Words::Sigma), s.Number(r.sigma), s.Number(r.sigmaError)});
  table.rows.push_back({s.Say(Words::Slope), s.Number(r.slope), s.Number(r.slopeError)});
  table.rows.push_back({s.Say(Words::Intercept), s.Number(r.intercept), s.Number(r.interceptError)});
  if (r.mortalityEstimated)
    table.rows.push_back(
        {s.Say(Words::NaturalMortality), s.Number(r.naturalMortality), s.Number(r.mortalityError)});
  AddTable(s.document, table);
  std::vector<DocumentField> fields = GoodnessFields(s.language, r.fit, &r.deviance, r.basis,
                                                     s.Options().heterogeneityThreshold);
  fields.push_back({"AIC", s.Number(r.aic)});
  fields.push_back({"g", s.Number(r.g)});
  AddFields(s.document, fields);
}

void AddResults(Section& s) {
  AddHeading(s.document, 3, s.Say(Words::Results));
  if (!s.ByModel()) {
    AddModelFreeResults(s.document, s.language, s.curve, false);
    return;
  }
  const DoseResponseResult& r = s.Fit();
  if (r.outcome != FitOutcome::Ok) {
    AddParagraph(s.document, Fill(s.language, Words::NoModelEstimate,
                                  {OutcomeSentence(s.language, Describe(r.outcome))}));
  } else {
    if (s.Averaged()) {
      AddAverage(s);
    } else {
      AddModelLethalTables(s);
    }
    AddParameters(s);
  }
  if (s.curve.limits->hasEstimateWithoutModel) AddModelFreeResults(s.document, s.language, s.curve, true);
}

void AddCurveFigure(Section& s, int index) {
  const std::string number = std::to_string(s.document.figures.size() + 1);
  const std::string curve = std::to_string(index + 1);
  std::string caption = Fill(s.language, Words::PointsFigureCaption, {number, curve});
  if (s.Fitted()) {
    const std::string model =
        s.Averaged() ? Fill(s.language, Words::LeastAicAside, {s.ShownModel()}) : s.ShownModel();
    // Fieller's band of the curve drawn exists where its limits do, g < 1.
    caption = s.Fit().g < 1
                  ? Fill(s.language, Words::CurveFigureCaption,
                         {number, curve, model, PercentText(s.language, s.Options().level)})
                  : Fill(s.language, Words::FittedFigureCaption, {number, curve, model});
    MedianEstimate drawn;
    if (s.Profile() && DrawnMedianOf(s.curve, drawn) && drawn.asked)
      caption += " " + s.Say(Words::FigureProfileLegend);
  }
  AddFigure(s.document, {{index}, false}, caption);
}

}  // namespace

void AddCurveSection(ReportDocument& document, ReportLanguage language, const ReportedCurve& curve,
                     int index, CitedWorks& cited) {
  Section s{document, language, curve};
  AddHeading(document, 2,
             Fill(language, Words::CurveHeading,
                  {std::to_string(index + 1), CurveTitleText(language, curve.title)}));
  AddOrigin(s);
  AddWarnings(s);
  AddData(s);
  AddMethod(s, cited);
  AddResults(s);
  AddCurveFigure(s, index);
}

namespace {

LethalRow BoundedRow(double lc50, bool hasLimits, double lower, double upper) {
  LethalRow row;
  row.percent = 50;
  row.concentration = lc50;
  row.logConcentration = std::log10(lc50);
  row.hasLimits = hasLimits;
  row.lower = {LimitBound::Bounded, std::log10(lower), lower};
  row.upper = {LimitBound::Bounded, std::log10(upper), upper};
  return row;
}

// The row at 50 among `rows`, if any.
bool RowAtMedian(const std::vector<LethalRow>& rows, LethalRow& row) {
  for (const LethalRow& r : rows)
    if (r.percent == 50) return row = r, true;
  return false;
}

// A model's CL50: with Fieller's limits at 50 whatever the CLx asked; with
// the profile likelihood's (`profile`) only when 50 is among them.
MedianEstimate FittedMedian(const ReportedCurve& curve, const DoseResponseResult& r,
                            const ProfileLimitsResult* profile) {
  MedianEstimate median;
  const LethalConcentration lc = LethalConcentrationAt(r, 50, curve.groups);
  median.row = BoundedRow(lc.concentration, lc.hasLimits, lc.lower, lc.upper);
  median.row.standardError = lc.standardError;
  if (profile != nullptr) {
    median.asked = RowAtMedian(ProfileRows(r, *profile), median.row);
    if (!median.asked) median.row.hasLimits = false;
  }
  return median;
}

bool Fitted(const ReportedCurve& curve) {
  return curve.settings->method != LimitsMethod::SpearmanKarber &&
         curve.limits->fit.outcome == FitOutcome::Ok;
}

bool ModelMedian(const ReportedCurve& curve, MedianEstimate& median) {
  const CurveLimits& limits = *curve.limits;
  if (limits.hasAverage) {
    median = MedianEstimate{};
    median.asked = RowAtMedian(AverageRows(limits.average), median.row);
    if (!median.asked) median.row = LethalRow{50, NAN, NAN, NAN, false, {}, {}};
    return true;
  }
  median = FittedMedian(curve, limits.fit, limits.hasProfile ? &limits.profile : nullptr);
  return true;
}

}  // namespace

bool MedianOf(const ReportedCurve& curve, MedianEstimate& median) {
  const CurveLimits& limits = *curve.limits;
  median = MedianEstimate{};
  if (Fitted(curve)) return ModelMedian(curve, median);
  if (!limits.hasEstimateWithoutModel) return false;
  const ModelFreeEstimate& e = limits.withoutModel;
  median.withoutModel = true;
  if (e.binomial) {
    if (e.interval.status != BinomialStatus::Ok) return false;
    median.row = BoundedRow(e.interval.lc50, true, e.interval.lower, e.interval.upper);
    return true;
  }
  const SpearmanKarberResult& k = e.spearmanKarber;
  if (k.status != SpearmanKarberStatus::Ok) return false;
  median.row = BoundedRow(k.lc50, k.limitsDefined, k.lower, k.upper);
  return true;
}

bool DrawnMedianOf(const ReportedCurve& curve, MedianEstimate& median) {
  if (!Fitted(curve)) return false;
  const CurveLimits& limits = *curve.limits;
  if (!limits.hasAverage) return ModelMedian(curve, median);
  const bool profile = curve.settings->limits == LimitsKind::Profile;
  const std::size_t best = static_cast<std::size_t>(BestModelIndex(limits.average));
  median = FittedMedian(curve, limits.fit, profile ? &limits.modelProfiles[best] : nullptr);
  return true;
}

}  // namespace cl50
