/*
 * Parses the text once in the constructor and keeps the object; a record's Fields then calls the
 * overload that fits each field's type. Each overload looks up its key, checks the value and
 * assigns only after the check, so a refused value leaves its field as it was, though fields read
 * earlier keep their new values.
 */
#include "analytics/ConfigRecordReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "engine/core/BoundedJson.h"
#include "engine/core/CharConv.h"

namespace {

[[noreturn]] void Unconvertible(const nlohmann::json& value, const char* type, const char* key) {
  std::string text = value.dump();
  // Long values are shortened for the message to 57 bytes and three dots, 60 in all.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  throw std::runtime_error("Could not convert " + text + " to " + type + " for '" + key + "'");
}

}  // namespace

ConfigRecordReader::ConfigRecordReader(std::string_view text) {
  try {
    object_ = engine::BoundedJson::Parse(text);
  } catch (const engine::BoundedJsonError& e) {
    throw std::runtime_error(e.what());
  }
  if (!object_.is_object()) throw std::runtime_error("the configuration is not a JSON object");
}

const nlohmann::json* ConfigRecordReader::Find(const char* key) const {
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

void ConfigRecordReader::operator()(const char* key, int32_t& field) {
  const nlohmann::json* v = Find(key);
  if (!v) return;
  if (v->is_number_integer()) {
    // Unsigned values are compared as uint64_t because a huge one would wrap when read as signed:
    // 18446744073709551615 would become -1 and pass the range test.
    if (v->is_number_unsigned() ? v->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                : (v->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                   v->get<int64_t>() > std::numeric_limits<int32_t>::max()))
      Unconvertible(*v, "an int32", key);
    field = static_cast<int32_t>(v->get<int64_t>());
    return;
  }
  if (!v->is_string()) Unconvertible(*v, "an int32", key);
  const std::string& s = v->get_ref<const std::string&>();
  // The number parser takes no leading plus sign, so it is skipped here.
  const char* begin = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
  int32_t parsed = 0;
  auto [end, ec] = engine::FromChars(begin, s.data() + s.size(), parsed);
  // The parse must use up the whole text, so "12a" is refused.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) Unconvertible(*v, "an int32", key);
  field = parsed;
}

void ConfigRecordReader::operator()(const char* key, bool& field) {
  const nlohmann::json* v = Find(key);
  if (!v) return;
  if (v->is_boolean()) {
    field = v->get<bool>();
    return;
  }
  if (!v->is_string()) Unconvertible(*v, "a bool", key);
  std::string s = v->get<std::string>();
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  if (s != "true" && s != "false") Unconvertible(*v, "a bool", key);
  field = s == "true";
}

void ConfigRecordReader::operator()(const char* key, std::string& field) {
  const nlohmann::json* v = Find(key);
  if (!v) return;
  // A null empties a text field, while the integer and bool overloads refuse it.
  if (v->is_null())
    field.clear();
  else if (v->is_string())
    field = v->get<std::string>();
  else if (v->is_number() || v->is_boolean())
    field = v->dump();
  else
    Unconvertible(*v, "a text", key);
}
