#pragma once
// `cl50 report [OPTION]... FICHIER... -o RAPPORT.pdf|RAPPORT.html`: one
// document for a study report of the analyses of the curves of the files,
// each made as `cl50 fit` makes it with the same options, and with
// --compare their comparison as `cl50 compare` makes it
// (reports/analysis_report.h), written as a self-contained HTML file
// (cli/report_html.h) or as A4 PDF pages (cli/report_pdf.h).
namespace cl50 {

// argv[0] is "report"; returns the exit status (cli/diagnostics.h).
int RunReportCommand(int argc, char** argv);

}  // namespace cl50
