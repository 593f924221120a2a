// std::to_chars and std::from_chars for every number type. The C++ library of
// the web build's older clang has them for integers only; there floating-point
// numbers go through the C library, still in the shortest text that reads back
// as the same number and the C locale's form.
#pragma once
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <algorithm>
#include <cerrno>
#include <system_error>
#include <type_traits>

namespace engine {

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#define GAPFILL_FLOAT_CHARCONV_FALLBACK 1
#endif

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
#ifdef GAPFILL_FLOAT_CHARCONV_FALLBACK
  if constexpr (std::is_floating_point_v<T>) {
    constexpr int kMaxDigits = std::is_same_v<T, float> ? 9 : 17;
    char buf[64];
    int n = 0;
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
      n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
      if (!std::isfinite(value) || static_cast<T>(std::strtod(buf, nullptr)) == value) break;
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::copy(buf, buf + n, first);
    return {first + n, std::errc()};
  } else
#endif
    return std::to_chars(first, last, value);
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#ifdef GAPFILL_FLOAT_CHARCONV_FALLBACK
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars takes no leading blanks or '+', and no hexadecimal without its format.
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+')
      return {first, std::errc::invalid_argument};
    const std::string text(first, last);
    if (text.find_first_of("xX") != std::string::npos) return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE || (std::isfinite(parsed) && !std::isfinite(static_cast<T>(parsed))))
      return {stop, std::errc::result_out_of_range};
    value = static_cast<T>(parsed);
    return {stop, std::errc()};
  } else
#endif
    return std::from_chars(first, last, value);
}

}  // namespace engine
