#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "reports/layout/compiled.h"
#include "reports/template/reporttemplate.h"

namespace tw::reports {

// What a preparation reports: errors stop it, messages only say what was left out.
struct Diagnostics {
  QStringList errors;
  QStringList messages;
};

// Turns a template into its compiled form over the datasets handed in. Every problem is listed
// in the diagnostics, naming its object; styles and pictures go into the prepared report.
std::unique_ptr<compiled::Report> compileReport(const ReportTemplate& source,
                                                const std::vector<ReportDataset*>& datasets,
                                                PreparedReport& out, Diagnostics& diagnostics);

// Compiles a variable's expression when it is first used; throws tw::Error.
const Expression& variableExpression(compiled::Report& report, int id, ExprResolver& resolver);

}  // namespace tw::reports
