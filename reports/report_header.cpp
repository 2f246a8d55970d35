#include "reports/report_header.h"

#include "reports/report_fields.h"
#include "reports/report_number.h"

namespace cl50 {

namespace {

std::string Said(ReportLanguage language, Words key) { return std::string(Say(language, key)); }

// The method and which limits its models' CLx have.
std::string MethodText(ReportLanguage language, const LimitsSettings& settings) {
  const bool profile = settings.limits == LimitsKind::Profile;
  switch (settings.method) {
    case LimitsMethod::Logit:
      return Said(language, profile ? Words::MethodLogitProfile : Words::MethodLogit);
    case LimitsMethod::Cloglog:
      return Said(language, profile ? Words::MethodCloglogProfile : Words::MethodCloglog);
    case LimitsMethod::ModelAverage:
      return Said(language, profile ? Words::MethodAverageProfile : Words::MethodAverage);
    case LimitsMethod::SpearmanKarber: return Said(language, Words::MethodSpearmanKarber);
    case LimitsMethod::Probit: break;
  }
  return Said(language, profile ? Words::MethodProbitProfile : Words::MethodProbit);
}

std::string PercentsText(ReportLanguage language, const std::vector<double>& percents) {
  std::string text;
  for (double x : percents)
    text += (text.empty() ? "" : ", ") + LethalName(language, DocumentDecimal(x, language));
  return text;
}

std::string CurvesText(ReportLanguage language, const std::vector<int>& curves) {
  if (curves.empty()) return Said(language, Words::AllCurves);
  std::string text;
  for (int n : curves) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

void AddFiles(ReportDocument& document, ReportLanguage language,
              const std::vector<InputFileRecord>& files) {
  DocumentTable table;
  table.columns = {{Said(language, Words::FileColumn), ColumnKind::Text},
                   {Said(language, Words::SizeColumn)},
                   {Said(language, Words::DigestColumn), ColumnKind::Code}};
  for (const InputFileRecord& file : files)
    table.rows.push_back({file.name, file.size >= 0 ? DocumentCount(static_cast<long>(file.size)) : "—",
                          file.size >= 0 ? file.sha256 : "—"});
  AddHeading(document, 3, Said(language, Words::InputFiles));
  AddTable(document, table);
}

void AddSettings(ReportDocument& document, ReportLanguage language, const ReportSettings& s) {
  const LimitsSettings& settings = s.settings;
  std::vector<DocumentField> fields = {
      {Said(language, Words::Method), MethodText(language, settings)},
      {Said(language, Words::Level), DocumentPercent(settings.model.level, language)},
      {Said(language, Words::Threshold),
       DocumentPercent(settings.model.heterogeneityThreshold, language)}};
  if (settings.method != LimitsMethod::SpearmanKarber)
    fields.push_back({Said(language, Words::Percents), PercentsText(language, settings.model.percents)});
  const ControlGroup& control = settings.model.control;
  fields.push_back({Said(language, Words::ControlOption),
                    control.total > 0 ? Fill(language, Words::ControlForOthers,
                                             {ControlCountText(language, control)})
                                      : Said(language, Words::None)});
  const std::optional<double>& trim = settings.withoutModel.trim;
  fields.push_back({Said(language, Words::Trim), trim ? DocumentPercent(*trim, language)
                                                      : Said(language, Words::TrimAutomatic)});
  fields.push_back({Said(language, Words::Curves), CurvesText(language, s.curves)});
  AddHeading(document, 3, Said(language, Words::Settings));
  AddFields(document, fields);
}

}  // namespace

void AddReportHeader(ReportDocument& document, ReportLanguage language,
                     const ReportProvenance& provenance, const ReportSettings& settings) {
  document.languageCode = LanguageCode(language);
  document.title =
      provenance.title.empty() ? Said(language, Words::DefaultTitle) : provenance.title;
  document.author = provenance.author;
  document.date = provenance.date;
  document.program = provenance.version;
  document.pageLabel = Said(language, Words::PageLabel);
  AddHeading(document, 1, document.title);
  std::vector<DocumentField> fields;
  if (!provenance.author.empty()) fields.push_back({Said(language, Words::Author), provenance.author});
  fields.push_back({Said(language, Words::Date), provenance.date});
  fields.push_back({Said(language, Words::Program), provenance.version});
  fields.push_back({Said(language, Words::CommandLine), provenance.commandLine, true});
  AddFields(document, fields);
  AddFiles(document, language, provenance.files);
  AddSettings(document, language, settings);
}

}  // namespace cl50
