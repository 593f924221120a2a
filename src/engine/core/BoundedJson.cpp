/*
 * Reads JSON in two steps: Check scans the raw text for size, depth, entry counts and oversized
 * numbers, and only text it accepts reaches the library's parser. Check returns the reason for a
 * refusal, or an empty string. It does not judge syntax, so malformed text can pass it and be
 * refused by the parser. Refusals from either step reach the caller as BoundedJsonError.
 */
#include "engine/core/BoundedJson.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {
namespace {

template <class Json>
Json ParseBounded(std::string_view text, const JsonBounds& bounds) {
  if (std::string why = BoundedJson::Check(text, bounds); !why.empty()) throw BoundedJsonError(why);
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    throw BoundedJsonError(std::string("malformed JSON: ") + e.what());
  } catch (const nlohmann::json::out_of_range& e) {
    throw BoundedJsonError(std::string("a number out of range: ") + e.what());
  } catch (const nlohmann::json::exception& e) {
    // The library's base exception, so it has to stay after the two more specific handlers.
    throw BoundedJsonError(std::string("unreadable JSON: ") + e.what());
  }
}

}  // namespace

std::string BoundedJson::Check(std::string_view text, const JsonBounds& bounds) {
  if (text.size() > bounds.maxBytes)
    return "larger than " + std::to_string(bounds.maxBytes) + " bytes (" + std::to_string(text.size()) + ")";
  // Where the reader is: each open object's last key or each list's index, so
  // a refusal can name the field.
  struct Level {
    bool object;
    size_t entries = 0;  // commas seen: one fewer than the entries
    std::string key;
  };
  std::vector<Level> open;
  open.reserve(static_cast<size_t>(bounds.maxDepth));
  auto where = [&] {
    std::string at;
    // Deep down, the top and the bottom of the path say enough.
    for (size_t i = 0; i < open.size(); ++i) {
      // With 20 levels open, the first four are written, then the dots, and the index jumps to 14
      // so that the last six follow.
      if (open.size() > 12 && i == 4) {
        at += "...";
        i = open.size() - 6;
      }
      const Level& l = open[i];
      if (!l.object) {
        at += '[';
        at += std::to_string(l.entries);
        at += ']';
      } else if (!l.key.empty()) {
        if (!at.empty()) at += '.';
        at += l.key;
      }
    }
    if (!at.empty()) at.insert(0, " at ");
    return at;
  };
  size_t stringStart = 0;
  std::string_view lastString;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '"': {
        // Strings are stepped over whole, so brackets, commas and digits inside them are not
        // counted. A backslash skips two characters, which keeps an escaped quote from ending the
        // string.
        stringStart = i + 1;
        ++i;
        while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
        // An escape at the very end of the text can carry the index past it, hence the minimum.
        lastString = text.substr(stringStart, std::min(i, text.size()) - stringStart);
        break;
      }
      case ':':
        // The string just read was a key. It is kept as written, with its escapes undecoded.
        if (!open.empty() && open.back().object) open.back().key = lastString;
        break;
      case '{':
      case '[':
        // Tested before the push: with maxDepth 2, the third nested opening is refused.
        if (open.size() >= static_cast<size_t>(bounds.maxDepth))
          return "nested deeper than " + std::to_string(bounds.maxDepth) + " levels" + where();
        open.push_back(Level{c == '{', 0, {}});
        break;
      case '}':
      case ']':
        // A stray closing bracket is ignored here, and the kinds are not matched up; the parser
        // refuses such text.
        if (!open.empty()) open.pop_back();
        break;
      case ',':
        // Commas run one behind entries: with maxMembers 3, the third comma announces a fourth
        // entry and is refused.
        if (!open.empty() && ++open.back().entries >= bounds.maxMembers)
          return "more than " + std::to_string(bounds.maxMembers) + " entries in one object or list" + where();
        break;
      default:
        if (c == '-' || (c >= '0' && c <= '9')) {
          // A number a double cannot hold makes the library throw without
          // saying where; say it here.
          size_t end = i;
          bool exponent = false;
          while (end < text.size() && std::strchr("+-.0123456789eE", text[end])) {
            exponent |= text[end] == 'e' || text[end] == 'E';
            ++end;
          }
          // Doubles reach about 1.8e308, so a number without an exponent needs over 300 characters
          // to overflow. Others skip the copy, which is made because strtod needs a terminated
          // string.
          if (exponent || end - i > 300) {
            std::string token(text.substr(i, end - i));
            if (std::isinf(std::strtod(token.c_str(), nullptr)))
              return "the number " + token.substr(0, 40) + " is too large" + where();
          }
          // Left on the number's last character, as the loop's own step moves past it.
          i = end - 1;
        }
        break;
    }
  }
  return {};
}

nlohmann::json BoundedJson::Parse(std::string_view text, const JsonBounds& bounds) {
  return ParseBounded<nlohmann::json>(text, bounds);
}

nlohmann::ordered_json BoundedJson::ParseOrdered(std::string_view text, const JsonBounds& bounds) {
  return ParseBounded<nlohmann::ordered_json>(text, bounds);
}

std::string BoundedJson::Number(double value) {
  char buf[32];
  // Six significant digits at most: 0.1 stays 0.1, while 1234567 becomes 1.23457e+06.
  std::snprintf(buf, sizeof buf, "%.6g", value);
  return buf;
}

}  // namespace engine
