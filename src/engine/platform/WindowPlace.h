// Where the game's window opens and what is kept of where the player left it:
// its size and place on the desktop (in screen points) and whether it was
// full screen. A new window takes the largest size of the design's shape
// that fits the display's usable area (the desktop less its panels); a kept
// one comes back where it was, moved and shrunk into a display when the
// displays have changed since. Kept in the data folder as a small JSON file,
// written whole or not at all.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The widths of the frame a window manager puts round a window.
struct WindowFrame {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowPlace {
  static constexpr const char* kFileName = "window.json";
  // Below this a portrait window shows nothing one can play.
  static constexpr int kMinWidth = 135, kMinHeight = 240;
  static constexpr int kMaxSide = 16384;

  int width = 0, height = 0;
  std::optional<int> x, y;  // none: centred on the display
  bool fullScreen = false;

  // The largest window of `aspect` (width / height) that fits `usable`,
  // centred in it; never smaller than the least size.
  static WindowPlace Fit(const ScreenRect& usable, float aspect);
  // This place moved into the display of `usable` that holds the most of it
  // (or the first when none does), shrunk to that display keeping its shape
  // unless `keepSize` (a size asked for, which only moves).
  WindowPlace Within(const std::vector<ScreenRect>& usable, bool keepSize = false) const;

  // "WIDTHxHEIGHT", as --window takes it; none with the reason in `error`.
  static std::optional<WindowPlace> ParseSize(const std::string& text, std::string& error);
  // The kept place; none when there is no file, or (with `error` set) when it
  // cannot be read or holds no usable place.
  static std::optional<WindowPlace> Read(const std::filesystem::path& file, std::string& error);
  // Written to a file beside it, then renamed over it; false with `error` set.
  bool Write(const std::filesystem::path& file, std::string& error) const;
};

}  // namespace engine
