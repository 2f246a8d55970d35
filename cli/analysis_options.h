#pragma once
// The options that the analyses of the command line share (fit, compare):
// the model, the confidence level, the heterogeneity threshold, the control
// group, the output format and the digits of the text report. Each reader
// takes the option's text; a refused text is reported as a usage error of
// `command` and the reader returns false, its result unchanged.
#include <string>
#include <string_view>

#include "model/number_format.h"
#include "engine/dose_groups.h"
#include "engine/tolerance.h"

namespace cl50 {

// csv2 is CSV as French spreadsheets and R's read.csv2 read it: ";"
// between fields and a decimal comma.
enum class OutputFormat { Text, Csv, Csv2, Json };

// --model probit|logit|cloglog
bool ParseModelOption(std::string_view command, const char* text, ToleranceModel& model);
// --level 95: per cent strictly between 0 and 100, as a fraction.
bool ParseLevelOption(std::string_view command, const char* text, double& level);
// --heterogeneity 5: per cent from 0 to 100, as a fraction.
bool ParseHeterogeneityOption(std::string_view command, const char* text, double& threshold);
// --control ANIMAUX/MORTS: "20/2", 20 untreated animals of which 2 died, in
// the order of the CSV columns and the dialog. The older order MORTS/ANIMAUX
// ("2/20") is read too, with a warning: more deaths than animals has no
// other reading. A control whose animals all died is refused (a natural
// mortality of 100 % leaves nothing to estimate).
bool ParseControlOption(std::string_view command, const char* text, ControlGroup& control);
// --format text|csv|csv2|json
bool ParseFormatOption(std::string_view command, const char* text, OutputFormat& format);
// The format of the output `typedName` when --format said none: csv for a
// name ending in .csv, json for one in .json (in any case), else `format`.
OutputFormat FormatOfOutputName(const std::string& typedName, OutputFormat format);
// --digits N: N decimals (0 to 10) for the numbers of the text report, in
// the columns "Format" gives them (4 digits before the point).
bool ParseDigitsOption(std::string_view command, const char* text, NumberFormatSettings& format);

// A real number in low..high (strictly inside when `open`), with a decimal
// point or comma.
bool ParseRealOption(std::string_view command, std::string_view option, const char* text,
                     double low, double high, bool open, double& value);

}  // namespace cl50
