// The report's figures from the operator's ClickHouse: the queries of
// ReportQueries.h posted to its HTTP interface, their answers read as
// tab-separated values with a header line.
#pragma once
#include <optional>
#include <string>

#include "report/ReportFigures.h"

// `url` is the server's HTTP address (http://host:8123/, with ?user=&password=
// if the server asks for them). Nothing, with `error` set, when the server
// does not answer or answers with an error (its reason is in `error`).
std::optional<ReportFigures> FiguresFromClickHouse(const std::string& url, const std::string& table,
                                                   std::string& error);
