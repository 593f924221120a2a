// Checks of the command line's numbers, with messages a player can act on:
// "abc" is not a number, "-1" is out of range, and the range is said in
// plain words rather than as the type's limits.
#pragma once
#include <optional>
#include <string>

struct NumberRule {
  bool whole = false;            // an integer (no fraction, no exponent)
  std::optional<double> above = std::nullopt;  // the number must be greater than this
  std::optional<double> atLeast = std::nullopt;
  std::optional<double> atMost = std::nullopt;
};

// Empty when `text` is a number the rule takes, else why not, e.g.
// "'abc' is not a number", "'nan' is not a finite number" or
// "'-1' is out of range: a number above 0".
std::string CheckNumber(const std::string& text, const NumberRule& rule);
