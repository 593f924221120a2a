// `gapfill report`: the operator's view of the uploaded events. The figures
// (ReportFigures.h) come from a ClickHouse server or from files of recorded
// events; they are printed as a short table and, with --out, drawn as
// pictures: funnel.svg, winrate.svg, stops.svg and revenue.svg, beside
// report.txt (the table).
#pragma once
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "report/ClickHouseSource.h"

struct ReportArgs {
  std::string clickhouse;  // the server's HTTP address
  std::chrono::seconds timeout = kClickHouseTimeout;  // for each of its queries
  std::string table = "gapfill_events";
  std::vector<std::string> events;  // data folders, events files, rows files
  std::string out;                  // folder of the pictures and the table
  bool sql = false;                 // print the queries and stop
};

// 0 when the report was made, 1 when its source or its folder failed, 2 for
// bad arguments.
int RunReportCommand(const ReportArgs& args, std::ostream& out, std::ostream& err);
