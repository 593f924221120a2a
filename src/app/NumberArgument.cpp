/*
 * Judges one number typed as text against a rule and answers with an empty string or a message.
 * The spelling is checked before the value: non-finite words are turned away first, then anything
 * not written as a decimal, and only what is left is converted and compared with the bounds. The
 * other helpers just word the messages.
 */
#include "app/NumberArgument.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string Plain(double v) {
  char text[32];
  // Whole values below 1e16 print in full, so 1e15 reads 1000000000000000 where %.15g would give
  // 1e+15.
  std::snprintf(text, sizeof text, v == std::floor(v) && std::fabs(v) < 1e16 ? "%.0f" : "%.15g", v);
  return text;
}

std::string Kind(const NumberRule& rule) { return rule.whole ? "a whole number" : "a number"; }

std::string Range(const NumberRule& rule) {
  std::string what = Kind(rule);
  if (rule.above) what += " above " + Plain(*rule.above);
  if (rule.atLeast && rule.atMost) return what + " from " + Plain(*rule.atLeast) + " to " + Plain(*rule.atMost);
  if (rule.atLeast) what += " from " + Plain(*rule.atLeast) + " up";
  // Above 0 and at most 60 reads "a number above 0 and at most 60".
  if (rule.atMost) what += (rule.above ? " and at most " : " at most ") + Plain(*rule.atMost);
  return what;
}

// Decimal digits with an optional sign, fraction and exponent; what else
// strtod takes (hexadecimal, "nan", "inf") is no number to a player.
bool LooksDecimal(const std::string& text, bool whole) {
  size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
  if (whole) return digits > 0 && i == text.size();
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++digits;
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." does not.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++exponent;
    if (exponent == 0) return false;
  }
  // Nothing may be left over: strtod would read "12abc" as 12 and ignore the rest.
  return i == text.size();
}

}  // namespace

std::string CheckNumber(const std::string& text, const NumberRule& rule) {
  // A long number is not echoed back digit by digit.
  const std::string shown = text.size() > 24 ? "the number given" : "'" + text + "'";
  std::string word;
  for (char c : text) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Drops the sign from the copy only, so "-inf" matches below while the message still shows the
  // text as given.
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.erase(0, 1);
  if (word == "nan" || word == "inf" || word == "infinity") return shown + " is not a finite number";
  if (!LooksDecimal(text, rule.whole)) {
    if (rule.whole && LooksDecimal(text, false)) return shown + " is not a whole number";
    return shown + " is not " + Kind(rule);
  }
  const double value = std::strtod(text.c_str(), nullptr);  // overflow gives an infinity: out of range
  // The isfinite test matters when a rule has no upper bound: "1e999" becomes infinity, which
  // would pass every comparison.
  const bool inRange = std::isfinite(value) && (!rule.above || value > *rule.above) &&
                       (!rule.atLeast || value >= *rule.atLeast) && (!rule.atMost || value <= *rule.atMost);
  if (!inRange) return shown + " is out of range: " + Range(rule);
  return {};
}
