// Reads a configuration JSON text into a record through the record's field
// description. Keys without a field are ignored and fields without a key keep
// their values; a value given as a text is converted to the field's type
// (a whole number for an integer: digits, or a number with a fraction or an
// exponent that is whole, such as 45.0 or 1e2; true or false in any letter
// case for a bool), and unquoted numbers and booleans are taken as well. A
// text that is not a JSON object throws std::runtime_error; a value that
// cannot be read leaves its field as it was and is listed in Unread(), so
// one odd value costs only its own key.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

class ConfigRecordReader {
 public:
  explicit ConfigRecordReader(std::string_view text);

  void operator()(const char* key, int32_t& field);
  void operator()(const char* key, bool& field);
  void operator()(const char* key, std::string& field);

  // One line for each value that could not be read: its key, the value and
  // what was wanted.
  const std::vector<std::string>& Unread() const { return unread_; }

 private:
  const nlohmann::json* Find(const char* key) const;
  void Unconvertible(const nlohmann::json& value, const char* type, const char* key);
  nlohmann::json object_;
  std::vector<std::string> unread_;
};
