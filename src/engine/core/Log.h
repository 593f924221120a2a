// The engine's console: information, warning and error lines with the game's
// plain texts, written through spdlog. Tests attach a LogCapture to read them.
// The terminal shows the lines from a level up (every line by default); the
// log file, when one is set, gets every line.
#pragma once
#include <filesystem>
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
  // A line whose text is the game's own, with the reason it happened: the
  // captures get the text as it is, the terminal and the file "text (reason)".
  static void Write(LogLevel level, std::string_view text, std::string_view reason);
  // Console output on or off (the lines still reach every capture).
  static void SetConsole(bool on);
  // The lowest level the console shows.
  static void SetConsoleLevel(LogLevel lowest);
  // Every line from now on also goes to this file (emptied first); an empty
  // path closes it. False, with the reason in `why`, when it cannot be written.
  static bool SetFile(const std::filesystem::path& file, std::string* why = nullptr);
};

}  // namespace engine
