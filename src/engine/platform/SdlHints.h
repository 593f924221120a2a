// SDL hints set for as long as one owner lives (the window), then put back as
// they were: SDL keeps its hints for the process, and a hint left behind by
// one window changes how the next one in the same process draws.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SdlHints {
 public:
  SdlHints() = default;
  ~SdlHints() { Restore(); }
  SdlHints(SdlHints&& other) noexcept : kept_(std::move(other.kept_)) { other.kept_.clear(); }
  SdlHints& operator=(SdlHints&& other) noexcept;
  SdlHints(const SdlHints&) = delete;
  SdlHints& operator=(const SdlHints&) = delete;

  // Sets the hint; the value it had before comes back when this goes.
  void Set(const char* name, const char* value);

 private:
  void Restore();
  struct Kept {
    std::string name;
    std::optional<std::string> value;  // none: it had no value of its own (the environment's, if any)
  };
  std::vector<Kept> kept_;
};

}  // namespace engine
