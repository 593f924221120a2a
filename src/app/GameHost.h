// Brings the whole game up for one run: registers every component type, opens
// the data folder's store and event record, applies the command line's
// settings, and runs the engine headless or in a window.
#pragma once
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "app/LaunchOptions.h"
#include "content/GameSounds.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/ArtCache.h"
#include "engine/runtime/InputScript.h"

namespace engine {
class Engine;
class EventStore;
class KeyValueStore;
class RunState;
}  // namespace engine

class FrameDriver;

class GameHost {
 public:
  explicit GameHost(LaunchOptions options) : options_(std::move(options)) {}
  // A run played by `driver` (which outlives the run): always headless, for as
  // long as the driver goes on.
  GameHost(LaunchOptions options, FrameDriver& driver) : options_(std::move(options)), driver_(&driver) {}
  // The process exit code: 0 on a normal end, 1 when the run failed; or
  // kNoDisplay.
  int Run();
  // Run()'s answer where a window was asked for to play in (no --seconds, no
  // --script) and no display can be opened (ssh, a container): the caller lets
  // the built-in player play instead, as `make play` promises.
  static constexpr int kNoDisplay = -1;
  // Every component type of every layer, for scene files and copies (the
  // process's; the links between the layers are each run's: ConnectLayers).
  static void RegisterAllComponents();
  // The run's whole log, in the data folder.
  static constexpr const char* kLogFileName = "gapfill.log";

 private:
  static void SayWindowOpened();
  void PlaceWindow(engine::SdlWindow::Options& window);
  void KeepWindowPlace(const engine::SdlWindow& window);
  // Starts reading the art's cache, or painting the loading screen's art, on other threads.
  void StartArt();
  // Paints the loading screen's art at artScale_ on another thread, for the first frame.
  void PaintLoadingArtAhead();
  // The run's whole log, kept in the data folder from now on.
  static void KeepLog(const std::filesystem::path& dataDir);
  // The data folder's store and event record, opened together: in a window's
  // run beside the window's making (opening a new store waits for its file to
  // be written down, a few milliseconds before the first frame).
  struct Stores {
    std::unique_ptr<engine::KeyValueStore> prefs;
    std::unique_ptr<engine::EventStore> events;
  };
  static Stores OpenStores(const std::filesystem::path& dataDir);
  // The store, events, random source, outside services and script that both
  // ways of running share, in the run `run` with its data folder `dataDir`;
  // no window means headless.
  int RunWith(engine::RunState& run, const std::filesystem::path& dataDir, Stores stores,
              engine::SdlWindow* window);
  int RunHeadless(engine::Engine& engine, std::optional<engine::InputScript> script);
  int RunWindow(engine::Engine& engine, engine::SdlWindow& window, std::optional<engine::InputScript> script);
  LaunchOptions options_;
  std::future<std::vector<engine::SoundClip>> sounds_;  // in a browser: made while the window opens
  // The art's cache, read while the window opens, at the scale of the window asked for.
  std::optional<engine::ArtCache> artCache_;
  std::future<std::optional<engine::PaintedArt>> cachedArt_;
  std::future<engine::PaintedArt> loadingArt_;  // painted ahead when there is no cache (a page has none)
  float artScale_ = 0;
  FrameDriver* driver_ = nullptr;
  std::filesystem::path placeFile_;  // where the window's place is kept (none: no data folder)
};
