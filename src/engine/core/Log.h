// The engine's console: information, warning and error lines with the game's
// plain texts, written through spdlog. Tests attach a LogCapture to read them.
#pragma once
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Lines carry outside text (conversion data, server answers, settings
// files), so every control character is written escaped (a line break as \n,
// an escape as \x1b): no text can forge a line of its own or drive the
// terminal.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  // `text` with its control characters escaped as the log writes them.
  static std::string Escaped(std::string_view text);
  // Outside text of any length, for a line: its first `max` bytes and its size.
  static std::string Excerpt(std::string_view text, size_t max = 4096);
  // Console output on or off (the lines still reach every capture).
  static void SetConsole(bool on);
};

}  // namespace engine
