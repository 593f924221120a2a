#include "report/ClickHouseSource.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/CharConv.h"
#include "engine/core/Log.h"
#include "report/ReportQueries.h"
#include "sdk/HttpRequest.h"

namespace {

// A whole table of figures is small; a long query over a large table is not.
const sdk::HttpLimits kLimits{std::chrono::minutes(10), 64 << 20, nullptr};

using Row = std::map<std::string, std::string>;

// The columns each query's answer must name. Without them an answer is not
// the query's table (a web page, an empty body), even one with no rows.
const std::map<std::string, std::vector<std::string>, std::less<>> kColumns = {
    {"totals", {"installs", "events"}},
    {"funnel",
     {"level", "installs", "starts", "wins", "ends", "boosters", "median_win_seconds", "skips", "stopped",
      "stopped_not_won"}},
    {"revenue", {"day", "format", "network", "currency", "impressions", "revenue"}},
};

// The TabSeparated escapes: \t, \n, \\ and the like.
std::string Unescape(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    const char c = field[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c == '0' ? '\0' : c;
  }
  return out;
}

std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(Unescape(line.substr(start, tab - start)));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

std::optional<std::vector<Row>> Query(const std::string& url, const ReportQuery& query, std::string& error) {
  const sdk::HttpResponse answer =
      sdk::HttpRequest::PostJson(url, query.sql + "\nFORMAT TabSeparatedWithNames", kLimits);
  if (!answer.answered) {
    // The address's query may hold the server's password: it is not repeated.
    error = "no answer from " + engine::Log::Escaped(url.substr(0, url.find('?'))) + ": " + answer.error;
    return std::nullopt;
  }
  if (answer.status != 200) {
    error = "the " + query.name + " query failed (HTTP " + std::to_string(answer.status) +
            "): " + engine::Log::Escaped(engine::Log::Excerpt(answer.body, 600));
    return std::nullopt;
  }
  std::vector<Row> rows;
  std::vector<std::string> names;
  std::string_view body = answer.body;
  while (!body.empty()) {
    const size_t end = body.find('\n');
    const std::string_view line = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
    std::vector<std::string> fields = Fields(line);
    if (names.empty()) {
      names = std::move(fields);
      continue;
    }
    if (fields.size() != names.size()) {
      error = "the " + query.name + " query's answer has a line of " + std::to_string(fields.size()) +
              " fields under " + std::to_string(names.size()) + " names";
      return std::nullopt;
    }
    Row row;
    for (size_t i = 0; i < names.size(); ++i) row[names[i]] = std::move(fields[i]);
    rows.push_back(std::move(row));
  }
  for (const std::string& column : kColumns.at(query.name)) {
    if (std::find(names.begin(), names.end(), column) != names.end()) continue;
    error = "the " + query.name + " query's answer is not its table (it names no column '" + column +
            "'): " + engine::Log::Escaped(engine::Log::Excerpt(answer.body, 200));
    return std::nullopt;
  }
  return rows;
}

template <class T>
T Number(const Row& row, const std::string& name) {
  const auto it = row.find(name);
  T value{};
  if (it != row.end()) engine::FromChars(it->second.data(), it->second.data() + it->second.size(), value);
  return value;
}

std::string Text(const Row& row, const std::string& name) {
  const auto it = row.find(name);
  return it == row.end() ? std::string() : it->second;
}

}  // namespace

std::optional<ReportFigures> FiguresFromClickHouse(const std::string& url, const std::string& table,
                                                   std::string& error) {
  std::map<std::string, std::vector<Row>> answers;
  for (const ReportQuery& query : ReportQueries(table)) {
    auto rows = Query(url, query, error);
    if (!rows) return std::nullopt;
    answers[query.name] = std::move(*rows);
  }
  ReportFigures figures;
  for (const Row& r : answers["totals"]) {
    figures.installs = Number<uint64_t>(r, "installs");
    figures.events = Number<uint64_t>(r, "events");
  }
  for (const Row& r : answers["funnel"]) {
    LevelFigures f;
    f.level = Number<int>(r, "level");
    f.installs = Number<uint64_t>(r, "installs");
    f.starts = Number<uint64_t>(r, "starts");
    f.wins = Number<uint64_t>(r, "wins");
    f.ends = Number<uint64_t>(r, "ends");
    f.boosters = Number<int64_t>(r, "boosters");
    f.medianWinSeconds = Number<int64_t>(r, "median_win_seconds");
    f.skips = Number<uint64_t>(r, "skips");
    f.stopped = Number<uint64_t>(r, "stopped");
    f.stoppedNotWon = Number<uint64_t>(r, "stopped_not_won");
    figures.levels.push_back(f);
  }
  for (const Row& r : answers["revenue"]) {
    RevenueFigures f;
    f.day = Text(r, "day");
    f.format = Text(r, "format");
    f.network = Text(r, "network");
    f.currency = Text(r, "currency");
    f.impressions = Number<uint64_t>(r, "impressions");
    f.revenue = Number<double>(r, "revenue");
    figures.revenue.push_back(f);
  }
  return figures;
}
