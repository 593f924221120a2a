/*
 * Collects report events from paths on disk. ReadEventFiles takes the paths in order and picks a
 * reader for each: a data folder or a lone store file goes to ReadStoreFile with an id from
 * InstallationIdIn, a file of uploaded rows to ReadRowsFile. Both readers keep only the analytics
 * service's events, fill the parameters through ReadParams and append to one shared vector.
 * Unreadable lines only add to `skipped`, while a path that cannot be read ends the run with
 * nothing returned.
 */
#include "report/EventFiles.h"

#include <charconv>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <nlohmann/json.hpp>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/storage/EventStore.h"
#include "engine/storage/KeyValueStore.h"
#include "sdk/Analytics.h"
#include "sdk/Installations.h"

namespace fs = std::filesystem;

namespace {

// The parameters the report reads, by name; the first of a name counts, as
// the uploaded rows keep it.
template <class Lookup>
void ReadParams(ReportEvent& e, const Lookup& find) {
  // `find` gives a pointer to a value or null, so one body serves both a store record's list and a
  // row's JSON object. A missing parameter and one of the wrong type come out alike, as empty text
  // or zero.
  auto text = [&](const char* name) {
    const auto* v = find(name);
    return v && v->is_string() ? v->template get<std::string>() : std::string();
  };
  auto integer = [&](const char* name) {
    const auto* v = find(name);
    return v && v->is_number_integer() ? v->template get<int64_t>() : int64_t{0};
  };
  auto number = [&](const char* name) {
    const auto* v = find(name);
    // Unlike `integer`, which turns 3.0 into 0, this takes whole and fractional numbers alike.
    return v && v->is_number() ? v->template get<double>() : 0.0;
  };
  e.level = text("level");
  e.success = text("success");
  e.boosters = integer("use_booster_count");
  e.playTime = integer("play_time");
  e.adFormat = text("ad_format");
  e.adSource = text("ad_source");
  e.currency = text("currency");
  e.valueMicros = number("valuemicros");
}

// Finds the id a data folder's events are counted under. The folder's path stands in for a missing
// id, so two different folders without one still count as two installations.
std::string InstallationIdIn(const fs::path& dataDir) {
  std::error_code ec;
  const fs::path prefs = engine::KeyValueStore::FileIn(dataDir);
  if (fs::exists(prefs, ec)) {
    engine::KeyValueStore store(prefs, {.recoverUnusable = false});
    std::string id = store.GetString(sdk::Installations::kIdKey);
    if (!id.empty()) return id;
    // A store that opened but holds no id falls back without a word; the warning is for one that
    // reported an error on opening.
    if (!store.OpenError().empty())
      engine::Log::Warning("report: cannot read " + prefs.string() + " (" + store.OpenError() +
                           "): its events count as the installation " + dataDir.string());
  }
  return dataDir.string();
}

bool ReadStoreFile(const fs::path& file, const std::string& installationId, std::vector<ReportEvent>& events,
                   std::string& error, size_t& skipped) {
  std::string why;
  const bool ok = engine::EventStore::ReadFile(
      file,
      [&](engine::EventRecord&& r) {
        // A record of another service is left out without being counted in `skipped`.
        if (r.service != sdk::Analytics::kService) return true;
        ReportEvent e;
        e.installationId = installationId;
        e.sequence = r.sequence;
        // The store keeps milliseconds and the report seconds: 86,400,500 becomes 86,400.
        e.time = r.timestampMs / 1000;
        e.kind = r.kind;
        e.name = r.name;
        // ReadParams tests JSON types, so the parameters are converted first. Entry i here belongs
        // to r.params[i], and the vector is complete before pointers into it are handed out.
        std::vector<nlohmann::json> values;
        values.reserve(r.params.size());
        for (const engine::EventParam& p : r.params)
          std::visit([&](const auto& v) { values.emplace_back(v); }, p.value);
        ReadParams(e, [&](const char* name) -> const nlohmann::json* {
          // The scan runs from the front so that the first of a repeated name wins.
          for (size_t i = 0; i < r.params.size(); ++i)
            if (r.params[i].name == name) return &values[i];
          return nullptr;
        });
        events.push_back(std::move(e));
        return true;
      },
      &why, &skipped);
  if (!ok) error = "cannot read " + file.string() + ": " + why;
  return ok;
}

// A row and its parameters are outside text: read within bounds (a row is
// flat, its parameters one object of values).
const engine::JsonBounds kRowBounds{1 << 20, 4, 10'000};

// A text refused by the bounds or the parser becomes a JSON null, so callers need only their
// is_object() test.
nlohmann::json Parse(std::string_view text) {
  try {
    return engine::BoundedJson::Parse(text, kRowBounds);
  } catch (const engine::BoundedJsonError&) {
    return nlohmann::json();
  }
}

// The game uploads a row's sequence and time as numbers; ClickHouse hands
// rows out (SELECT ... FORMAT JSONEachRow) with a UInt64 quoted, "476", and a
// DateTime as its text, "2027-01-04 01:08:20" in the server's time zone (read
// as UTC, the report's days). Either form is read.
std::optional<uint64_t> SequenceOf(const nlohmann::json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>();
  if (!v.is_string()) return std::nullopt;
  const std::string& text = v.get_ref<const std::string&>();
  uint64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be a number that fits: "476" gives 476, while "476x", "-1" and a value
  // past 64 bits give nothing.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// A time that cannot be read becomes 0 and the row is kept, whereas a bad sequence discards the
// row.
int64_t TimeOf(const nlohmann::json& v) {
  if (v.is_number_integer()) return v.get<int64_t>();
  if (!v.is_string()) return 0;
  std::tm tm{};
  std::istringstream in(v.get<std::string>());
  in.imbue(std::locale::classic());
  in >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
  // timegm takes the fields as UTC, where mktime would apply the machine's own zone: "1970-01-02
  // 00:00:00" gives 86400. Text after the seconds is left unread.
  return in.fail() ? 0 : static_cast<int64_t>(timegm(&tm));
}

// Has three outcomes: nothing for an unusable line, an event with an empty installationId for a
// row of another service, and a filled event otherwise.
std::optional<ReportEvent> ReadRow(const std::string& line) {
  const auto row = Parse(line);
  // `row` is const, and looking up a missing key with [] on a const object is undefined, so each
  // key is tested with contains() first.
  if (!row.is_object() || !row.contains("installation_id") || !row["installation_id"].is_string() ||
      !row.contains("sequence"))
    return std::nullopt;
  const std::optional<uint64_t> sequence = SequenceOf(row["sequence"]);
  if (!sequence) return std::nullopt;
  auto text = [&](const char* key) {
    return row.contains(key) && row[key].is_string() ? row[key].get<std::string>() : std::string();
  };
  // Tested before `params` is parsed, so another service's row with odd parameters is not counted
  // as unreadable.
  if (text("service") != sdk::Analytics::kService) return ReportEvent{};  // read, not the report's
  ReportEvent e;
  e.installationId = text("installation_id");
  e.sequence = *sequence;
  e.time = row.contains("time") ? TimeOf(row["time"]) : 0;
  e.kind = text("kind");
  e.name = text("name");
  // The parameters are JSON text inside a JSON string and need a second parse. When `params` is
  // missing or not a string the text is empty, which is no object, and the row is refused.
  const auto params = Parse(text("params"));
  if (!params.is_object()) return std::nullopt;
  ReadParams(e, [&](const char* name) -> const nlohmann::json* {
    const auto it = params.find(name);
    return it == params.end() ? nullptr : &*it;
  });
  return e;
}

bool ReadRowsFile(const fs::path& file, std::vector<ReportEvent>& events, std::string& error,
                  size_t& skipped) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    auto e = ReadRow(line);
    // Only a line ReadRow refuses is counted. An empty installationId marks another service's row
    // and is dropped uncounted, as is a row whose own id is empty.
    if (!e)
      ++skipped;
    else if (!e->installationId.empty())
      events.push_back(std::move(*e));
  }
  return true;
}

// A rows file starts with a row; an events file of a data folder does not.
bool IsRowsFile(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  // The first line with text decides. A row of another service counts as a row too; a file whose
  // first row is damaged, or an empty file, is treated as a store file.
  while (std::getline(in, line))
    if (!line.empty()) return ReadRow(line).has_value();
  return false;
}

}  // namespace

std::optional<std::vector<ReportEvent>> ReadEventFiles(const std::vector<std::string>& paths,
                                                       std::string& error, size_t& skipped) {
  std::vector<ReportEvent> events;
  for (const std::string& text : paths) {
    const fs::path path(text);
    std::error_code ec;
    // Stays false in the last branch below, which sets only `error` and leaves by the shared
    // return.
    bool ok = false;
    if (fs::is_directory(path, ec)) {
      const fs::path file = engine::EventStore::FileIn(path);
      if (!fs::exists(file, ec)) {
        error = text + " holds no " + engine::EventStore::kFileName + ": it is not a data folder";
        return std::nullopt;
      }
      ok = ReadStoreFile(file, InstallationIdIn(path), events, error, skipped);
    } else if (fs::is_regular_file(path, ec)) {
      // The path is made absolute first because a bare "events.jsonl" has an empty parent path;
      // this way the id is looked up in the current folder.
      ok = IsRowsFile(path) ? ReadRowsFile(path, events, error, skipped)
                            : ReadStoreFile(path, InstallationIdIn(fs::absolute(path, ec).parent_path()),
                                            events, error, skipped);
    } else {
      error = text + (fs::exists(path, ec) ? " is neither a file nor a folder" : " does not exist");
    }
    if (!ok) return std::nullopt;
  }
  return events;
}
