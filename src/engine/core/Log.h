// The engine's console: information, warning and error lines with the game's
// plain texts, written through spdlog. Tests attach a LogCapture to read them.
#pragma once
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  // Console output on or off (the lines still reach every capture).
  static void SetConsole(bool on);
};

}  // namespace engine
