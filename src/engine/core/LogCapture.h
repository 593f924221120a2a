// Collects the log lines written while it lives, for tests and for the
// headless runner's checks.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

struct LogLine {
  LogLevel level;
  std::string text;
};

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts() const;
  bool Contains(const std::string& text) const;
  int Count(const std::string& text) const;
  void Clear();

 private:
  friend class Log;
  void Add(LogLevel level, std::string_view text);
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
