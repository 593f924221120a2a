// The operator's queries, as docs/OPERATORS.md gives them, for a table of the
// uploaded rows (one event a row, keyed by installation and sequence). Every
// query reads the table FINAL: a batch sent twice is counted once.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct ReportQuery {
  std::string name;  // "totals", "funnel", "revenue"
  std::string sql;
};

constexpr const char* kDefaultTable = "gapfill_events";

// A table name the queries can carry: a name, or database.name, of letters,
// digits and underscores, not starting with a digit. Anything else could
// change what the queries do, so it is refused.
bool IsTableName(std::string_view name);

// The three queries for `table` (which must be a table name).
std::vector<ReportQuery> ReportQueries(const std::string& table);
