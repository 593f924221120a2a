// The report's figures from the operator's ClickHouse: the queries of
// ReportQueries.h posted to its HTTP interface, their answers read as
// tab-separated values with a header line.
#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "report/ReportFigures.h"

// What an answer may hold: its text (as the HTTP reader bounds it, whatever
// its framing), and rows of figures (a table of figures is small; a
// hostile or mistaken server's endless rows are not). So the report holds
// about an answer's text at most.
inline constexpr size_t kMaxClickHouseAnswerBytes = 64 << 20;
inline constexpr size_t kMaxClickHouseRows = 100'000;
// How long each query may take unless the operator says otherwise.
inline constexpr std::chrono::seconds kClickHouseTimeout{60};

// `url` is the server's HTTP address (http://host:8123/, with ?user=&password=
// if the server asks for them). Nothing, with `error` set, when the server
// does not answer within `timeout` a query or answers with an error (its
// reason is in `error`).
std::optional<ReportFigures> FiguresFromClickHouse(const std::string& url, const std::string& table,
                                                   std::chrono::seconds timeout, std::string& error);
