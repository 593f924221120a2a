/*
 * Converts a JSON object into typed values, one key at a time. The constructor parses the text
 * once; a record's Fields then calls the operator that matches each field's type, which looks up
 * the key, converts the value and writes the field. A failed conversion goes through Unconvertible
 * and leaves the field alone, so the calls do not depend on one another's outcome.
 */
#include "analytics/ConfigRecordReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <limits>
#include <stdexcept>

#include "engine/core/BoundedJson.h"
#include "engine/core/CharConv.h"

namespace {

// A whole number within int32 from a JSON number or a text: 45, "45",
// "+45", 45.0, "1e2"; none for 45.7, "two" or one out of range.
std::optional<int32_t> WholeNumber(const nlohmann::json& v) {
  double value;
  if (v.is_number_integer()) {
    // Each kind of integer is compared in its own type before the narrowing cast: 3000000000 fails
    // the unsigned test, -3000000000 the signed one.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                               : (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                  v.get<int64_t>() > std::numeric_limits<int32_t>::max()))
      return std::nullopt;
    return static_cast<int32_t>(v.get<int64_t>());
  }
  if (v.is_number_float()) {
    value = v.get<double>();
  } else if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    const char* begin = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
    int32_t whole = 0;
    auto [end, ec] = engine::FromChars(begin, s.data() + s.size(), whole);
    // The integer counts only if the parse used the whole text. "45.0" stops at the point and
    // "1e2" at the e, so both go on to the floating-point parse.
    if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return whole;
    // Keeps out words such as inf and nan, which a floating-point parse can accept.
    if (s.find_first_not_of("+-0123456789.eE") != std::string::npos) return std::nullopt;
    auto [fend, fec] = engine::FromChars(begin, s.data() + s.size(), value);
    if (s.empty() || fec != std::errc() || fend != s.data() + s.size()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // The range test must come before the cast, because converting an out-of-range double to an
  // integer is undefined. 45.7 fails against its floor, 45.
  if (!std::isfinite(value) || value != std::floor(value) || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

void ConfigRecordReader::Unconvertible(const nlohmann::json& value, const char* type, const char* key) {
  // The replace handler keeps invalid UTF-8 in a value from throwing while it is being reported.
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  unread_.push_back(std::string("'") + key + "' is " + text + ", which is not " + type);
}

ConfigRecordReader::ConfigRecordReader(std::string_view text) {
  try {
    object_ = engine::BoundedJson::Parse(text);
  } catch (const engine::BoundedJsonError& e) {
    throw std::runtime_error(e.what());
  }
  if (!object_.is_object()) throw std::runtime_error("the configuration is not a JSON object");
}

// A missing key gives a null pointer; a key whose value is JSON null gives a valid pointer to that
// null.
const nlohmann::json* ConfigRecordReader::Find(const char* key) const {
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

void ConfigRecordReader::operator()(const char* key, int32_t& field) {
  const nlohmann::json* v = Find(key);
  if (!v) return;
  if (auto whole = WholeNumber(*v))
    field = *whole;
  else
    Unconvertible(*v, "a whole number", key);
}

void ConfigRecordReader::operator()(const char* key, bool& field) {
  const nlohmann::json* v = Find(key);
  if (!v) return;
  if (v->is_boolean()) {
    field = v->get<bool>();
    return;
  }
  // A value that is not a text becomes an empty one here, so 1 or null matches neither word and is
  // reported.
  std::string s = v->is_string() ? v->get<std::string>() : "";
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  if (s != "true" && s != "false") return Unconvertible(*v, "true or false", key);
  field = s == "true";
}

void ConfigRecordReader::operator()(const char* key, std::string& field) {
  const nlohmann::json* v = Find(key);
  if (!v) return;
  // Null empties a text field, while the integer and bool readers list it as unread.
  if (v->is_null())
    field.clear();
  else if (v->is_string())
    field = v->get<std::string>();
  else if (v->is_number() || v->is_boolean())
    field = v->dump();
  else
    Unconvertible(*v, "a text", key);
}
