/*
 * Turns a ClickHouse server's answers into the report's figures. FiguresFromClickHouse sends the
 * queries of ReportQueries one after another; Query posts each, checks the HTTP status, the
 * header's column names and the width of each line, and hands a Row per line to the taker kept
 * under the query's name. The takers fill one shared ReportFigures, which is returned only when
 * every query succeeded, so a failure midway drops the figures already read. A query's name ties
 * together its columns in kColumns, its taker and its error texts.
 */
#include "report/ClickHouseSource.h"

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/CharConv.h"
#include "engine/core/Log.h"
#include "report/ReportQueries.h"
#include "sdk/HttpRequest.h"

namespace {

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
void Unescape(std::string_view field, std::string& out) {
  out.clear();
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash that ends the field has nothing to escape and is kept; without the length check
    // the read below would run past the view.
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    const char c = field[++i];
    // A character not listed stands for itself, which is how a doubled backslash becomes one. Both
    // characters of a pair are consumed together, so a, backslash, backslash, t gives a,
    // backslash, t and not a tab.
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c == '0' ? '\0' : c;
  }
}

// The fields of one line, into `fields` (reused from line to line); false
// past kMaxFields, more than any of the report's tables has (a line of tabs
// alone would have held 32 bytes a byte).
constexpr size_t kMaxFields = 64;
bool Fields(std::string_view line, std::vector<std::string>& fields) {
  size_t n = 0;
  for (size_t start = 0;; ++n) {
    // Checked before a field is stored: 64 fields pass and a 65th returns false, with `fields`
    // then partly overwritten.
    if (n == kMaxFields) return false;
    const size_t tab = line.find('\t', start);
    if (n == fields.size()) fields.emplace_back();
    // On the last field `tab` is npos, and npos less `start` is still longer than what is left, so
    // substr stops at the line's end.
    Unescape(line.substr(start, tab - start), fields[n]);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  // n is the index of the last field: a line of two fields leaves the loop with n at 1 and keeps 2
  // strings. The resize drops leftovers of a wider line before it. An empty line counts as one
  // empty field.
  fields.resize(n + 1);
  return true;
}

// One line of an answer, its fields found by the header's column names.
class Row {
 public:
  // Holds references only, one of them to the vector Query refills for each line, so a Row is good
  // during the call to `take` and no longer.
  Row(const std::map<std::string, size_t, std::less<>>& columns, const std::vector<std::string>& fields)
      : columns_(columns), fields_(fields) {}
  // The lookup is not checked here. Query has made sure that the header names the query's kColumns
  // and that the line has a field for each name, so a taker may ask only for names listed there.
  std::string Text(std::string_view name) const { return fields_[columns_.find(name)->second]; }
  template <class T>
  T Number(std::string_view name) const {
    const std::string& text = fields_[columns_.find(name)->second];
    T value{};
    engine::FromChars(text.data(), text.data() + text.size(), value);
    return value;
  }

 private:
  const std::map<std::string, size_t, std::less<>>& columns_;
  const std::vector<std::string>& fields_;
};

// Posts the query and hands each row of its answer to `take` as it is read:
// only the answer's text and the figures are held, never the rows.
bool Query(const std::string& url, const ReportQuery& query, std::chrono::seconds timeout,
           const std::function<void(const Row&)>& take, std::string& error) {
  // The start time serves the error text alone; the request itself enforces the timeout.
  const auto began = std::chrono::steady_clock::now();
  sdk::HttpResponse answer = sdk::HttpRequest::PostJson(url, query.sql + "\nFORMAT TabSeparatedWithNames",
                                                        {timeout, kMaxClickHouseAnswerBytes, nullptr});
  if (!answer.answered) {
    // The address's query may hold the server's password: it is not repeated.
    error = "no answer from " + engine::Log::Escaped(url.substr(0, url.find('?'))) + ": " + answer.error;
    // A failure that comes at once, such as a refused connection, gets no hint, since a longer
    // timeout would not help it.
    if (std::chrono::steady_clock::now() - began >= timeout)
      error += " (the report waits " + std::to_string(timeout.count()) +
               " s for each query; --timeout SECONDS for a longer one)";
    return false;
  }
  if (answer.status != 200) {
    error = "the " + query.name + " query failed (HTTP " + std::to_string(answer.status) +
            "): " + engine::Log::Escaped(engine::Log::Excerpt(answer.body, 600));
    return false;
  }
  // `rest` and the lines cut from it are views into answer.body, so the body must stay unchanged
  // until the last row is taken.
  std::string_view rest = answer.body;
  const auto nextLine = [&] {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A last line without a newline is still returned, and `rest` is then empty, which ends the
    // row loop. A body that ends in a newline gives no extra empty line.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return line;
  };
  std::vector<std::string> fields;
  const auto tooWide = [&] {
    error = "the " + query.name + " query's answer has a line of more than " + std::to_string(kMaxFields) +
            " fields";
    return false;
  };
  if (!Fields(nextLine(), fields)) return tooWide();
  std::map<std::string, size_t, std::less<>> columns;
  // The names are copied into the map because the row loop overwrites `fields`. A repeated name is
  // stored once, so a header with one has more fields than `columns` has names, and rows as wide
  // as that header fail the width check below.
  for (size_t i = 0; i < fields.size(); ++i) columns.emplace(fields[i], i);
  // Order is free and extra columns are accepted. `at` throws for a query name that kColumns
  // lacks, so a new query needs an entry there.
  for (const std::string& column : kColumns.at(query.name)) {
    if (columns.count(column)) continue;
    error = "the " + query.name + " query's answer is not its table (it names no column '" + column +
            "'): " + engine::Log::Escaped(engine::Log::Excerpt(answer.body, 200));
    return false;
  }
  for (size_t rows = 1; !rest.empty(); ++rows) {
    if (!Fields(nextLine(), fields)) return tooWide();
    if (fields.size() != columns.size()) {
      error = "the " + query.name + " query's answer has a line of " + std::to_string(fields.size()) +
              " fields under " + std::to_string(columns.size()) + " names";
      return false;
    }
    // `rows` starts at 1, so row 100,000 is taken and row 100,001 ends the query with an error.
    if (rows > kMaxClickHouseRows) {
      error = "the " + query.name + " query's answer has more than " + std::to_string(kMaxClickHouseRows) +
              " rows, more than a report holds";
      return false;
    }
    take(Row(columns, fields));
  }
  return true;
}

}  // namespace

std::optional<ReportFigures> FiguresFromClickHouse(const std::string& url, const std::string& table,
                                                   std::chrono::seconds timeout, std::string& error) {
  ReportFigures figures;
  // The takers hold `figures` by reference and run only inside the loop below. Totals are
  // assigned, while levels and revenue are appended in the order of the answer's rows.
  const std::map<std::string, std::function<void(const Row&)>, std::less<>> takers = {
      {"totals",
       [&](const Row& r) {
         figures.installs = r.Number<uint64_t>("installs");
         figures.events = r.Number<uint64_t>("events");
       }},
      {"funnel",
       [&](const Row& r) {
         LevelFigures f;
         f.level = r.Number<int>("level");
         f.installs = r.Number<uint64_t>("installs");
         f.starts = r.Number<uint64_t>("starts");
         f.wins = r.Number<uint64_t>("wins");
         f.ends = r.Number<uint64_t>("ends");
         f.boosters = r.Number<int64_t>("boosters");
         f.medianWinSeconds = r.Number<int64_t>("median_win_seconds");
         f.skips = r.Number<uint64_t>("skips");
         f.stopped = r.Number<uint64_t>("stopped");
         f.stoppedNotWon = r.Number<uint64_t>("stopped_not_won");
         figures.levels.push_back(f);
       }},
      {"revenue",
       [&](const Row& r) {
         RevenueFigures f;
         f.day = r.Text("day");
         f.format = r.Text("format");
         f.network = r.Text("network");
         f.currency = r.Text("currency");
         f.impressions = r.Number<uint64_t>("impressions");
         f.revenue = r.Number<double>("revenue");
         figures.revenue.push_back(std::move(f));
       }},
  };
  // Each name from ReportQueries must have a taker, as the result of find is used directly. The
  // first query to fail ends the loop, and those after it are not sent.
  for (const ReportQuery& query : ReportQueries(table))
    if (!Query(url, query, timeout, takers.find(query.name)->second, error)) return std::nullopt;
  return figures;
}
