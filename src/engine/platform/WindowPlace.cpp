/*
 * Works out a window's size and position in whole screen points and keeps them in a JSON file. Fit
 * makes a new place from a usable area, while Within adapts an existing one to the displays it is
 * given. ParseSize and Read hold sizes to the same limits through SideInRange and give the reason
 * for a refusal in `error`. A position counts only when both coordinates are there, in memory as
 * in the file.
 */
#include "engine/platform/WindowPlace.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <regex>

#include "engine/core/BoundedJson.h"
#include "engine/core/DataDir.h"
#include "engine/core/InputFile.h"

namespace engine {
namespace {

// Far enough for any desktop of several displays; a place beyond it is not one.
constexpr int kMaxOffset = 4 * WindowPlace::kMaxSide;

bool SideInRange(int w, int h) {
  return w >= WindowPlace::kMinWidth && h >= WindowPlace::kMinHeight && w <= WindowPlace::kMaxSide &&
         h <= WindowPlace::kMaxSide;
}

// Both extents must be positive before they are multiplied: for a display off to one side and
// above, two negative ones would give a false positive area.
int Overlap(const ScreenRect& d, int x, int y, int w, int h) {
  const int ox = std::min(d.x + d.w, x + w) - std::max(d.x, x);
  const int oy = std::min(d.y + d.h, y + h) - std::max(d.y, y);
  return ox > 0 && oy > 0 ? ox * oy : 0;
}

}  // namespace

WindowPlace WindowPlace::Fit(const ScreenRect& usable, float aspect) {
  WindowPlace p;
  p.height = usable.h;
  // Full height is tried first: 1920x1040 at 0.5625 gives 585x1040. In 400x1040 that is too wide,
  // so the width leads and the height becomes 711.
  p.width = static_cast<int>(std::lround(static_cast<float>(usable.h) * aspect));
  if (p.width > usable.w) {
    p.width = usable.w;
    p.height = static_cast<int>(std::lround(static_cast<float>(usable.w) / aspect));
  }
  // The least size wins over the fit, so in a tiny area the window may exceed `usable` and be
  // centred with a negative offset.
  p.width = std::max(p.width, kMinWidth);
  p.height = std::max(p.height, kMinHeight);
  p.x = usable.x + (usable.w - p.width) / 2;
  p.y = usable.y + (usable.h - p.height) / 2;
  return p;
}

WindowPlace WindowPlace::Within(const std::vector<ScreenRect>& usable, bool keepSize) const {
  if (usable.empty()) return *this;
  const ScreenRect* best = &usable.front();
  if (x && y) {
    // Only a strictly larger overlap takes over, so a tie stays with the earlier display.
    int most = 0;
    for (const ScreenRect& d : usable)
      if (const int o = Overlap(d, *x, *y, width, height); o > most) {
        most = o;
        best = &d;
      }
  }
  WindowPlace p = *this;
  if (!keepSize && (p.width > best->w || p.height > best->h)) {
    // One factor for both sides keeps the shape: 1080x1920 in 1920x1040 scales by about 0.54 to
    // 585x1040.
    const float scale = std::min(static_cast<float>(best->w) / static_cast<float>(p.width),
                                 static_cast<float>(best->h) / static_cast<float>(p.height));
    p.width = std::max(kMinWidth, static_cast<int>(std::lround(static_cast<float>(p.width) * scale)));
    p.height = std::max(kMinHeight, static_cast<int>(std::lround(static_cast<float>(p.height) * scale)));
  }
  if (p.x && p.y) {
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // forbids; a window too large then starts at the display's left edge. At width 585 on a
    // display from 0 to 1920, x = 1800 becomes 1335.
    p.x = std::clamp(*p.x, best->x, std::max(best->x, best->x + best->w - p.width));
    p.y = std::clamp(*p.y, best->y, std::max(best->y, best->y + best->h - p.height));
  }
  return p;
}

std::optional<WindowPlace> WindowPlace::ParseSize(const std::string& text, std::string& error) {
  // At most six digits a side, so std::stoi below cannot overflow.
  static const std::regex kSize("([0-9]{1,6})[xX]([0-9]{1,6})");
  std::smatch m;
  if (!std::regex_match(text, m, kSize)) {
    error = "'" + text + "' is not a size WIDTHxHEIGHT, such as 540x960";
    return std::nullopt;
  }
  WindowPlace p;
  p.width = std::stoi(m[1].str());
  p.height = std::stoi(m[2].str());
  if (!SideInRange(p.width, p.height)) {
    error = "'" + text + "' is out of range: from " + std::to_string(kMinWidth) + "x" +
            std::to_string(kMinHeight) + " to " + std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide);
    return std::nullopt;
  }
  return p;
}

std::optional<WindowPlace> WindowPlace::Read(const std::filesystem::path& file, std::string& error) {
  error.clear();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  const std::optional<std::string> text = InputFile::Read(file, error, 4096);
  if (!text) return std::nullopt;
  try {
    const nlohmann::json j = BoundedJson::Parse(*text);
    // An absent key gives none, but a wrong type or range throws and so rejects the whole file.
    auto whole = [&](const char* key) -> std::optional<int> {
      if (!j.contains(key)) return std::nullopt;
      if (!j[key].is_number_integer())
        throw BoundedJsonError(std::string("'") + key + "' is not a whole number");
      const auto v = j[key].get<int64_t>();
      if (v < -kMaxOffset || v > kMaxOffset)
        throw BoundedJsonError(std::string("'") + key + "' is out of range");
      return static_cast<int>(v);
    };
    if (!j.is_object()) throw BoundedJsonError("not an object");
    WindowPlace p;
    // A missing side becomes 0, which SideInRange refuses.
    p.width = whole("width").value_or(0);
    p.height = whole("height").value_or(0);
    if (!SideInRange(p.width, p.height)) throw BoundedJsonError("no size from 135x240 to 16384x16384");
    p.x = whole("x");
    p.y = whole("y");
    if (!p.x || !p.y) p.x = p.y = std::nullopt;
    if (j.contains("fullScreen")) {
      if (!j["fullScreen"].is_boolean()) throw BoundedJsonError("'fullScreen' is not true or false");
      p.fullScreen = j["fullScreen"].get<bool>();
    }
    return p;
  } catch (const BoundedJsonError& e) {
    error = e.what();
    return std::nullopt;
  }
}

bool WindowPlace::Write(const std::filesystem::path& file, std::string& error) const {
  nlohmann::json j{{"width", width}, {"height", height}, {"fullScreen", fullScreen}};
  if (x && y) {
    j["x"] = *x;
    j["y"] = *y;
  }
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    // Not through a link: a temporary file that is one would overwrite what
    // it points at, and the rename would then put the link in place.
    const std::string text = j.dump() + "\n";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    int err = errno;
    // Closing can fail too and then counts as a failed write; if the write had already failed, its
    // reason is kept.
    if (fd >= 0 && ::close(fd) != 0 && written) {
      written = false;
      err = errno;
    }
    if (!written) {
      error = "cannot write " + temp.string() + ": " + DataDir::Why(err);
      std::error_code ec;
      if (fd >= 0) std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  // Both names are in one folder, so the rename replaces the old file in one step.
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    error = "cannot put " + file.string() + " in place: " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
