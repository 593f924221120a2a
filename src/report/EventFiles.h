// The report's events read from files, for a developer looking at one device
// or a few without a server. Each path is one of:
//   - a data folder: its events.jsonl, as the installation whose id its store
//     holds (the folder's path when it holds none);
//   - an events.jsonl of a data folder: the same;
//   - a file of uploaded rows, one JSON object a line as the table takes them
//     (installation_id, sequence, time, service, kind, name, params).
// Only analytics events are read, as only they are uploaded.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "report/ReportFigures.h"

// Nothing, with `error` set, when a path does not exist or cannot be read.
// Lines that cannot be read are passed over and counted in `skipped`.
std::optional<std::vector<ReportEvent>> ReadEventFiles(const std::vector<std::string>& paths,
                                                       std::string& error, size_t& skipped);
