#include "sdk/Services.h"

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/sched/MainThreadDispatcher.h"
#include "engine/storage/EventStore.h"
#include "engine/storage/KeyValueStore.h"
#include "sdk/Analytics.h"
#include "sdk/Attribution.h"
#include "sdk/EventUploader.h"
#include "sdk/Installations.h"
#include "sdk/JsonEachRowFormat.h"
#include "sdk/RemoteConfig.h"
#include "sdk/SequenceMark.h"
#include "sdk/SocialPlatform.h"

namespace sdk {
namespace {
Services* current = nullptr;

// The operator says which, or the address does (ClickHouse's INSERT names
// its format); otherwise the collector's own.
std::unique_ptr<UploadFormat> UploadFormatFor(const ServicesSettings& s) {
  if (s.analyticsFormat == "jsoneachrow" ||
      (s.analyticsFormat.empty() && JsonEachRowFormat::AskedBy(s.analyticsUrl)))
    return std::make_unique<JsonEachRowFormat>();
  return nullptr;
}

}  // namespace

Services::Services(ServicesSettings settings)
    : settings_(std::move(settings)),
      remoteConfig_(std::make_unique<RemoteConfig>(settings_)),
      installations_(std::make_unique<Installations>(settings_)),
      attribution_(std::make_unique<Attribution>(settings_)),
      social_(std::make_unique<SocialPlatform>(settings_)),
      previous_(current) {
  current = this;
  // Only analytics are sent; what the other services record is kept for a
  // while to be looked at, and the file stays bounded either way.
  engine::EventStore& events = engine::EventStore::Current();
  events.SetRetention({{Analytics::kService},
                       settings_.eventsPendingMax,
                       settings_.eventsOthersKept,
                       settings_.uploadPruneAbove});
  // (A run's stores: the fallback set, made before any, reads none.)
  if (events.IsPersistent()) SequenceMark::ContinueNumbering(events, engine::KeyValueStore::Current());
  if (settings_.analyticsUrl.empty()) return;
  // Events kept in memory only (the events file cannot be opened) are
  // numbered from 1 again: sent, they would repeat numbers this installation
  // has sent, and a collector would drop them as repeats or take them in
  // place of the first.
  if (!events.IsPersistent()) {
    engine::Log::Warning(
        "Analytics upload: off for this run: the events file cannot be used, and events kept in memory "
        "would repeat the numbers of those already sent");
    return;
  }
  // The uploader asks the main thread to give out more of the numbering.
  const EventUploader::PostLimit limit{
      SequenceMark::Cover(events, engine::KeyValueStore::Current()),
      [] { engine::MainThreadDispatcher::Current().Post([] { Services::Current().CoverRecorded(); }); }};
  uploader_ = std::make_unique<EventUploader>(events, Analytics::kService, installations_->Id(), settings_,
                                              UploadFormatFor(settings_), limit);
}

Services::~Services() {
  // What was recorded goes at the quit.
  CoverRecorded();
  uploader_.reset();
  if (current == this) current = previous_;
}

void Services::CoverRecorded() {
  if (uploader_)
    uploader_->Allow(SequenceMark::Cover(engine::EventStore::Current(), engine::KeyValueStore::Current()));
}

void Services::PostNow() {
  if (!uploader_) return;
  CoverRecorded();
  uploader_->PostNow();
}

Services& Services::Current() {
  if (current) return *current;
  // The run's default set: what it holds (remote values, the installation
  // id, the listeners) ends with the run. Made, it is current until then.
  static const engine::RunObject<Services> fallback;
  return fallback.get();
}

}  // namespace sdk
