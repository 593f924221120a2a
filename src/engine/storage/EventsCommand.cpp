/*
 * Prints recorded events as JSON lines. The service filter is checked first, then the data folder
 * must already exist, and then EventStore::ReadFile hands over one record at a time, which is
 * filtered, turned into JSON and written at once, so lines may already be on `out` when a read
 * error ends the run with 1.
 */
#include "engine/storage/EventsCommand.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/DataDir.h"
#include "engine/storage/EventStore.h"

namespace engine {

int RunEventsCommand(const EventsArgs& args, std::ostream& out, std::ostream& err) {
  const auto& known = args.knownServices;
  if (args.service && !known.empty() && std::find(known.begin(), known.end(), *args.service) == known.end()) {
    err << "events: no service \"" << *args.service << "\"; the services are:";
    for (const std::string& name : known) err << " " << name;
    err << "\n";
    return 2;
  }
  DataDirResult dir = DataDir::Existing(args.dataDir);
  if (!dir.ok()) {
    err << "events: " << dir.error << "\n";
    return 1;
  }
  auto file = EventStore::FileIn(dir.path);
  std::string error;
  size_t skipped = 0;
  bool ok = EventStore::ReadFile(
      file,
      [&](EventRecord&& e) {
        if (args.service && e.service != *args.service) return true;
        // ordered_json keeps keys in the order they are added, so these assignments fix the order
        // in the printed line.
        nlohmann::ordered_json line;
        line["service"] = e.service;
        line["kind"] = e.kind;
        line["name"] = e.name;
        nlohmann::ordered_json params = nlohmann::ordered_json::array();
        for (const EventParam& p : e.params) {
          nlohmann::ordered_json item = nlohmann::ordered_json::array();
          item.push_back(p.name);
          item.push_back(EventValueTypeName(p.value));
          std::visit([&](const auto& v) { item.push_back(v); }, p.value);
          params.push_back(std::move(item));
        }
        line["params"] = std::move(params);
        // An indent of -1 keeps the object on one line, and with the replace handler invalid UTF-8
        // becomes U+FFFD where dump would otherwise throw.
        out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        return true;
      },
      &error, &skipped);
  if (!ok) {
    err << "events: cannot read " << file.string() << ": " << error << "\n";
    return 1;
  }
  if (skipped > 0) err << "events: skipped " << skipped << " unreadable records in " << file.string() << "\n";
  return 0;
}

}  // namespace engine
