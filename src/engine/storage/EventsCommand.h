// `gapfill events [--data-dir DIR] [--service NAME]`: prints the recorded
// events in recording order, one JSON object per line:
// {"service":S,"kind":K,"name":N,"params":[[name,type,value],...]}.
// The executable parses the arguments and calls RunEventsCommand.
#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

struct EventsArgs {
  std::string dataDir;                 // empty: the default data folder
  std::optional<std::string> service;  // only this service's events
  // The services that record events; another --service is refused with
  // this list. Empty: any name is taken.
  std::vector<std::string> knownServices;
};

// Exit 0 (also when nothing was recorded yet), 1 when the data folder does
// not exist or the events file cannot be read, 2 for an unknown service. Unreadable records are passed over with a
// count on `err`.
int RunEventsCommand(const EventsArgs& args, std::ostream& out, std::ostream& err);

}  // namespace engine
