/*
 * Carries the report command from its arguments to its exit code. RunReportCommand refuses bad
 * arguments before it touches a source, gets one ReportFigures from the server or from files,
 * prints the table and, given a folder, writes the table and the pictures there. Both sources
 * report failure as an empty optional with a text in `error`, so one branch handles either.
 */
#include "report/ReportCommand.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "report/ClickHouseSource.h"
#include "report/EventFiles.h"
#include "report/ReportPictures.h"
#include "report/ReportQueries.h"
#include "report/ReportTable.h"

namespace fs = std::filesystem;

namespace {

int Usage(std::ostream& err, const std::string& problem) {
  err << "gapfill report: " << problem << "\nRun 'gapfill report --help' for the usage.\n";
  return 2;
}

bool WriteFile(const fs::path& file, const std::string& text, std::ostream& err) {
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f << text;
  // Writes are buffered, so a full disk may show only at the flush. A file that could not be
  // opened fails here too.
  if (f.flush()) return true;
  err << "gapfill report: cannot write " << file.string() << "\n";
  return false;
}

}  // namespace

int RunReportCommand(const ReportArgs& args, std::ostream& out, std::ostream& err) {
  // Comes first because both --sql and the server's queries build on this name.
  if (!IsTableName(args.table))
    return Usage(err, "--table takes a table name (letters, digits and _, or database.table), not '" +
                          engine::Log::Escaped(args.table) + "'");
  if (args.sql) {
    for (const ReportQuery& q : ReportQueries(args.table)) out << "-- " << q.name << "\n" << q.sql << ";\n\n";
    return 0;
  }
  // Equal means both are given or both are missing, so one test refuses either case.
  if (args.clickhouse.empty() == args.events.empty())
    return Usage(err, "give either --clickhouse URL or --events PATH ...");
  // The game's upload address carries its INSERT; the report asks the server itself.
  if (args.clickhouse.find("query=") != std::string::npos)
    return Usage(err,
                 "--clickhouse takes the server's address (http://HOST:8123/), not an address with a query");

  std::string error;
  std::optional<ReportFigures> figures;
  if (!args.clickhouse.empty()) {
    figures = FiguresFromClickHouse(args.clickhouse, args.table, args.timeout, error);
  } else {
    size_t skipped = 0;
    auto events = ReadEventFiles(args.events, error, skipped);
    // Printed even when a later path failed, and to `err` so that the table on `out` stays whole.
    if (skipped > 0) err << "gapfill report: skipped " << skipped << " unreadable lines\n";
    if (events) figures = FiguresFromEvents(std::move(*events));
  }
  if (!figures) {
    err << "gapfill report: " << error << "\n";
    return 1;
  }
  std::ostringstream table;
  WriteReportTable(table, *figures);
  out << table.str();
  if (args.out.empty()) return 0;
  std::error_code ec;
  fs::create_directories(args.out, ec);
  // A folder that already exists is no error.
  if (ec) {
    err << "gapfill report: cannot make " << args.out << ": " << ec.message() << "\n";
    return 1;
  }
  const fs::path dir(args.out);
  // The first failed write stops the rest; files written before it remain.
  const bool written = WriteFile(dir / "report.txt", table.str(), err) &&
                       WriteFile(dir / "funnel.svg", FunnelSvg(*figures), err) &&
                       WriteFile(dir / "winrate.svg", WinRateSvg(*figures), err) &&
                       WriteFile(dir / "stops.svg", StopsSvg(*figures), err) &&
                       WriteFile(dir / "revenue.svg", RevenueSvg(*figures), err);
  return written ? 0 : 1;
}
