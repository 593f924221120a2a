/*
 * Sends each log line to the live captures, then the run's file, then the terminal. The shorter
 * logging calls all end in the four-argument Write, which escapes the text and does the sending
 * under one process-wide mutex. That mutex also guards the list of captures and the settings, so a
 * change of file or level cannot fall in the middle of a line. A LogCapture joins the list when
 * built and leaves it when destroyed.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <mutex>
#include <vector>

#include <unistd.h>

#include "engine/core/DataDir.h"
#include "engine/core/LogCapture.h"
#include "engine/core/RunState.h"

namespace engine {
namespace {

// What the terminal shows and where the whole log goes. A run starts with
// the settings of the run it is made in (the command line's --verbose, a
// command that keeps the terminal for its report), and what it changes, its
// log file included, ends with it.
struct Settings {
  bool console = true;
  LogLevel consoleLowest = LogLevel::Info;
  std::shared_ptr<std::FILE> file;  // opened without following a link
};

// The process's: every capture while it lives, the terminal's writer once made.
struct Sinks {
  std::mutex mutex;
  std::vector<LogCapture*> captures;
  std::shared_ptr<spdlog::logger> logger;
};

const char* LevelName(LogLevel level) { return EnumName(level, "?").data(); }

Sinks& State() {
  static Sinks s;
  return s;
}

Settings& RunSettings() {
  static const RunValue<Settings> settings{Settings{}, RunStart::AsTheOuterRun};
  return settings.get();
}

// Call with the mutex of Sinks held, since the logger is made on first use with no lock here. It
// is kept because spdlog registers loggers by name and throws on a second one of the same name.
spdlog::logger& Console(Sinks& s) {
  if (!s.logger) {
    s.logger = spdlog::stderr_color_mt("gapfill");
    s.logger->set_pattern("[%l] %v");
    s.logger->set_level(spdlog::level::info);
  }
  return *s.logger;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

std::string Log::Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Compared as unsigned, so UTF-8 bytes from 0x80 up pass unchanged. A control byte with no
    // short form is written as two hex digits: 0x1b gives 1 from its high four bits and b from its
    // low four.
    if (u >= 0x20 && u != 0x7f) {
      out += c;
      continue;
    }
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        static const char hex[] = "0123456789abcdef";
        out += "\\x";
        out += hex[u >> 4];
        out += hex[u & 15];
      }
    }
  }
  return out;
}

std::string Log::Excerpt(std::string_view text, size_t max) {
  // The note comes on top of max: 5000 bytes with a max of 4096 give the first 4096, then "...
  // (5000 bytes)".
  if (text.size() <= max) return std::string(text);
  std::string out(text.substr(0, max));
  out += "... (";
  out += std::to_string(text.size());
  out += " bytes)";
  return out;
}

void Log::Write(LogLevel level, std::string_view raw) { Write(level, raw, {}); }

void Log::Write(LogLevel level, std::string_view raw, std::string_view reason) { Write(level, raw, reason, level); }

void Log::Write(LogLevel level, std::string_view raw, std::string_view reason, LogLevel shown) {
  const bool clean = std::none_of(raw.begin(), raw.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  std::string escaped;
  if (!clean) escaped = Escaped(raw);
  const std::string_view text = clean ? raw : std::string_view(escaped);
  Sinks& s = State();
  std::lock_guard lock(s.mutex);
  // Add locks the capture's own mutex while the shared one is held, so code holding a capture's
  // mutex must not log, or two threads could wait on each other.
  for (LogCapture* c : s.captures) c->Add(level, text);
  const std::string line = reason.empty() ? std::string(text) : std::string(text) + " (" + Escaped(reason) + ")";
  const Settings& settings = RunSettings();
  // Flushed line by line: a run that is killed still leaves its log.
  if (std::FILE* file = settings.file.get()) {
    std::fprintf(file, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
    std::fflush(file);
  }
  // Tests shown, not level: an Error line shown as Info has reached the file as an error by now,
  // yet stops here when the lowest level is Warning.
  if (!settings.console || shown < settings.consoleLowest) return;
  auto& logger = Console(s);
  switch (shown) {
    // The line goes in as an argument, never as the format, so braces in it print as they are.
    case LogLevel::Info: logger.info("{}", line); break;
    case LogLevel::Warning: logger.warn("{}", line); break;
    case LogLevel::Error: logger.error("{}", line); break;
  }
}

void Log::SetConsole(bool on) {
  std::lock_guard lock(State().mutex);
  RunSettings().console = on;
}

void Log::SetConsoleLevel(LogLevel lowest) {
  std::lock_guard lock(State().mutex);
  RunSettings().consoleLowest = lowest;
}

bool Log::SetFile(const std::filesystem::path& file, std::string* why) {
  std::lock_guard lock(State().mutex);
  std::shared_ptr<std::FILE>& current = RunSettings().file;
  // Dropped before the new file is opened, so a failed open leaves this run with no log file
  // rather than the previous one.
  current.reset();  // the outer run's stays open for it
  if (file.empty()) return true;
  // A link in the data folder is never followed: it would overwrite what it points at.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (std::FILE* opened = fd >= 0 ? ::fdopen(fd, "w") : nullptr) {
    current.reset(opened, [](std::FILE* f) { std::fclose(f); });
    return true;
  }
  // Saved first, because close may overwrite errno before the reason is built.
  const int err = errno;
  if (fd >= 0) ::close(fd);
  if (why) *why = "cannot write " + file.string() + ": " + DataDir::Why(err);
  return false;
}

LogCapture::LogCapture() {
  Sinks& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  Sinks& s = State();
  // Waits for a Write in progress, so no line can be added to this capture once it has left the
  // list.
  std::lock_guard lock(s.mutex);
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void LogCapture::Add(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

int LogCapture::Count(const std::string& text) const {
  std::lock_guard lock(mutex_);
  // Matches the whole line, not a part of it, and against the escaped text: a line logged with a
  // line break is found by backslash and n.
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.text == text; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
