// A parameter value of a dictionary event: none, a text, a 32- or 64-bit
// integer, a float, a double or a bool. Which one it is decides how it
// reaches each analytics outlet.
#pragma once
#include <cstdint>
#include <string>
#include <variant>

using AnalyticValue = std::variant<std::monostate, std::string, int32_t, int64_t, float, double, bool>;

// The value's text form: texts as they are, integers in decimal, floats and
// doubles in their shortest exact form, booleans as True or False, and none
// as the empty text.
std::string ToText(const AnalyticValue& value);
inline bool IsNone(const AnalyticValue& value) { return std::holds_alternative<std::monostate>(value); }
