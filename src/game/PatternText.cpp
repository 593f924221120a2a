/*
 * Cuts pattern text into rows and cells; the pieces stay views into the caller's text until
 * TrimLower copies them.
 */
#include "game/PatternText.h"

#include <cctype>

namespace pattern {
namespace {

// Empty parts are kept: a, separator, separator, b gives three parts, and empty text gives one
// empty part.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t begin = 0;
  for (;;) {
    size_t end = text.find(separator, begin);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(begin));
      return parts;
    }
    parts.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
}

// The cast matters: std::isspace is undefined for negative char values. A carriage return counts
// as blank, so Windows line ends are trimmed away.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string TrimLower(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return Lower(text.substr(b, e - b));
}

std::vector<std::vector<std::string>> Parse(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  for (std::string_view line : Split(text, '\n')) {
    std::vector<std::string> cells;
    for (std::string_view cell : Split(line, '\t')) cells.push_back(TrimLower(cell));
    rows.push_back(std::move(cells));
  }
  return rows;
}

}  // namespace pattern
