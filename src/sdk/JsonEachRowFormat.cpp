/*
 * Writes a batch as one JSON row per line, takes an empty reply as receipt of all of it, and
 * recognises addresses that ask for this format. Rows are built with ordered JSON, so fields keep
 * the order they are set in, and both the row and its nested parameters go through Dump.
 */
#include "sdk/JsonEachRowFormat.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace sdk {
namespace {

using ojson = nlohmann::ordered_json;

// Replaces invalid UTF-8 instead of throwing, so one bad text does not stop the batch.
std::string Dump(const ojson& j) { return j.dump(-1, ' ', false, ojson::error_handler_t::replace); }

std::string ParamsObject(const std::vector<engine::EventParam>& params) {
  ojson object = ojson::object();
  for (const engine::EventParam& p : params) {
    // Assigning again would overwrite the value, and the first one is to be kept.
    if (object.contains(p.name)) continue;
    std::visit([&](const auto& v) { object[p.name] = v; }, p.value);
  }
  return Dump(object);
}

// The query of an address, %XX and + decoded.
std::string DecodedQuery(std::string_view url) {
  const size_t q = url.find('?');
  if (q == std::string_view::npos) return {};
  std::string out;
  // The fragment's '#' is looked for in the raw address, so an encoded %23 stays part of the
  // query.
  for (size_t i = q + 1; i < url.size() && url[i] != '#'; ++i) {
    const char c = url[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
      // Both digits were checked, so stoi cannot throw: "%20" gives a space. An incomplete "%2" at
      // the end is copied as it stands.
      out += static_cast<char>(std::stoi(std::string(url.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string JsonEachRowFormat::Body(const UploadBatch& batch) const {
  std::string body;
  for (const engine::EventRecord& r : batch.events) {
    ojson row;
    row["installation_id"] = batch.installationId;
    row["sequence"] = r.sequence;
    row["time"] = r.timestampMs / 1000;
    row["service"] = batch.service;
    row["kind"] = r.kind;
    row["name"] = r.name;
    row["params"] = ParamsObject(r.params);
    body += Dump(row);
    // Dump escapes line breaks inside texts, so this is the only one in a row.
    body += '\n';
  }
  return body;
}

std::optional<uint64_t> JsonEachRowFormat::Acknowledged(const UploadBatch& batch,
                                                        std::string_view body) const {
  if (body.find_first_not_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
  // The batch must not be empty.
  return batch.events.back().sequence;
}

bool JsonEachRowFormat::AskedBy(std::string_view url) {
  const std::string query = DecodedQuery(url);
  // FORMAT is a keyword (any case); the format's name is exact.
  for (size_t at = 0; (at = query.find("JSONEachRow", at)) != std::string::npos; at += 11) {
    size_t i = at;
    while (i > 0 && std::isspace(static_cast<unsigned char>(query[i - 1]))) --i;
    // Needs white space before the name, room for six letters, and no letter or digit before
    // those. In "INSERT INTO t FORMAT JSONEachRow" the name is at 21, i stops at 20 and the
    // keyword starts at 14; "xFORMAT" is refused.
    if (i == at || i < 6 || (i > 6 && std::isalnum(static_cast<unsigned char>(query[i - 7])))) continue;
    std::string keyword = query.substr(i - 6, 6);
    for (char& c : keyword) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Keeps longer names such as JSONEachRowWithProgress from matching.
    const bool ends = at + 11 == query.size() || !std::isalnum(static_cast<unsigned char>(query[at + 11]));
    if (keyword == "FORMAT" && ends) return true;
  }
  return false;
}

}  // namespace sdk
