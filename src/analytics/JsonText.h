// Writes a text as the inside of a JSON string: quote, backslash and control
// characters escaped, every other byte as it is.
#pragma once
#include <string>
#include <string_view>

class JsonText {
 public:
  static void AppendEscaped(std::string& out, std::string_view text);
};
