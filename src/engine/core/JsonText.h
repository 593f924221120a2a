// Text written escaped the way JSON strings escape it: backslash and control
// characters as JSON writes them, every other byte as it is; inside a JSON
// string the quote too, on a line of a listing the quote stays (a JSON value
// listed reads as itself) while a tab, a line break or a backslash in it still
// cannot be mistaken for another.
#pragma once
#include <string>
#include <string_view>

namespace engine {

class JsonText {
 public:
  // The inside of a JSON string.
  static void AppendEscaped(std::string& out, std::string_view text);
  // One line of a listing.
  static std::string OneLine(std::string_view text);

 private:
  static void Append(std::string& out, std::string_view text, bool quotes);
};

}  // namespace engine
