// Reads a configuration JSON text into a record through the record's field
// description. Keys without a field are ignored and fields without a key keep
// their values; a value given as a text is converted to the field's type
// (decimal digits for an integer, true or false in any letter case for a
// bool), and unquoted numbers and booleans are taken as well. Anything that
// does not read throws std::runtime_error naming the key.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

class ConfigRecordReader {
 public:
  explicit ConfigRecordReader(std::string_view text);

  void operator()(const char* key, int32_t& field);
  void operator()(const char* key, bool& field);
  void operator()(const char* key, std::string& field);

 private:
  const nlohmann::json* Find(const char* key) const;
  nlohmann::json object_;
};
