#include "game/LevelName.h"

#include <algorithm>
#include <cctype>

std::string LevelSceneName(std::string_view text) {
  std::string_view digits = text;
  if (digits.size() > 5) {
    std::string head(digits.substr(0, 5));
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    if (head == "level") digits.remove_prefix(5);
  }
  const bool number =
      !digits.empty() && digits.size() < 9 &&
      std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); });
  if (!number) return std::string(text);
  return "Level" + std::to_string(std::stoi(std::string(digits)));
}
