// The report's short text table: the totals, one line a level of the funnel
// (with where installs stopped), then the revenue lines.
#pragma once
#include <ostream>

#include "report/ReportFigures.h"

void WriteReportTable(std::ostream& out, const ReportFigures& figures);
