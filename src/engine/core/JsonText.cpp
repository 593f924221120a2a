/*
 * Escapes text in a single pass over its bytes. Both public methods share Append and differ only
 * in whether a double quote gets a backslash.
 */
#include "engine/core/JsonText.h"

#include <cstdio>

namespace engine {

void JsonText::AppendEscaped(std::string& out, std::string_view text) { Append(out, text, true); }

std::string JsonText::OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  Append(out, text, false);
  return out;
}

void JsonText::Append(std::string& out, std::string_view text, bool quotes) {
  for (char c : text) {
    switch (c) {
      case '"':
        out += quotes ? "\\\"" : "\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
}

}  // namespace engine
