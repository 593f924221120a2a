// The engine's console: information, warning and error lines with the game's
// plain texts, written through spdlog. Tests attach a LogCapture to read them.
// The terminal shows the lines from a level up (every line by default); the
// log file, when one is set, gets every line.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/EnumNames.h"

namespace engine {
enum class LogLevel { Info, Warning, Error };
}  // namespace engine

GF_ENUM_NAMES(engine::LogLevel, "info", "warning", "error")

namespace engine {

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
  // A line whose text is the game's own, with the reason it happened: the
  // captures get the text as it is, the terminal and the file "text (reason)".
  static void Write(LogLevel level, std::string_view text, std::string_view reason);
  // A line the game's rules log at `level` where nothing may have gone wrong
  // (a level lost, a fetch with no address to fetch from): the file and the
  // captures get it at `level`, the terminal as `shown` (Info: only with
  // --verbose), so a healthy run shows a player no error.
  static void Write(LogLevel level, std::string_view text, std::string_view reason, LogLevel shown);
  // `text` with its control characters escaped as the log writes them.
  static std::string Escaped(std::string_view text);
  // Outside text of any length, for a line: its first `max` bytes and its size.
  static std::string Excerpt(std::string_view text, size_t max = 4096);
  // The three settings below belong to the current run (RunState): a run
  // starts with those of the run it is made in, and what it sets ends with it.
  // Console output on or off (the lines still reach every capture).
  static void SetConsole(bool on);
  // The lowest level the console shows.
  static void SetConsoleLevel(LogLevel lowest);
  // Every line from now on also goes to this file (emptied first), until an
  // empty path or the end of the run closes it. False, with the reason in
  // `why`, when it cannot be written.
  static bool SetFile(const std::filesystem::path& file, std::string* why = nullptr);
};

}  // namespace engine
