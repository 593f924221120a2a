/*
 * Turns JSON text into the network's settings. Parsing starts from the built-in defaults and
 * overwrites just the keys that are present, with a Reader for each JSON object checking types,
 * ranges and key names. The first problem throws an AdNetworkSettingsError that names the source
 * and the place. Parsing and loading only return a value, so a bad file leaves the run's settings
 * as they were; SetCurrent is the separate step that hands settings to the running network, which
 * owns the current copy.
 */
#include "sdk/AdNetworkSettings.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/BoundedJson.h"
#include "engine/core/InputFile.h"
#include "sdk/AdNetwork.h"

namespace sdk {
namespace {

using json = nlohmann::json;

// Reads one object's keys, refusing any it does not know so a misspelt key
// does not silently leave a default in force.
class Reader {
 public:
  // Keeps a reference to the JSON, so the parsed document must outlive the reader. The where text
  // prefixes each error, as in "path: adapters[0]: name: ...".
  Reader(const json& j, std::string where) : j_(j), where_(std::move(where)) {
    if (!j_.is_object()) Fail("expected an object");
  }
  // Call after the last key has been read.
  void Done() const {
    // Get records each key asked for, so a key read after this call would be refused as unknown.
    for (auto& [key, value] : j_.items())
      if (!known_.count(key)) Fail("unknown key '" + key + "'");
  }
  void Number(const char* key, double& v, double lo, double hi) {
    if (const json* x = Get(key)) {
      if (!x->is_number()) Fail(std::string(key) + ": expected a number");
      double d = x->get<double>();
      // Written as a negated range test so that a NaN, which fails both comparisons, is refused
      // too.
      if (!(d >= lo && d <= hi))
        Fail(std::string(key) + ": " + engine::BoundedJson::Number(d) + " is outside " +
             engine::BoundedJson::Number(lo) + " to " + engine::BoundedJson::Number(hi));
      v = d;
    }
  }
  template <class I>
  void Integer(const char* key, I& v, int64_t lo, int64_t hi) {
    if (const json* x = Get(key)) {
      // The library counts 3.0 as a floating-point number, so it is refused here even though its
      // value is whole.
      if (!x->is_number_integer()) Fail(std::string(key) + ": expected a whole number");
      // Above the signed range the library would wrap it to a negative one.
      const bool inRange =
          x->is_number_unsigned()
              ? x->get<uint64_t>() <= static_cast<uint64_t>(hi) && (lo <= 0 || x->get<uint64_t>() >= uint64_t(lo))
              : x->get<int64_t>() >= lo && x->get<int64_t>() <= hi;
      if (!inRange)
        Fail(std::string(key) + ": " + x->dump() + " is out of range (" + std::to_string(lo) + " to " +
             std::to_string(hi) + ")");
      // The cast loses nothing as long as the caller's bounds fit I: 3000000000 for an int key
      // bounded by INT32_MAX has already been refused.
      v = static_cast<I>(x->get<int64_t>());
    }
  }
  void Text(const char* key, std::string& v) {
    if (const json* x = Get(key)) {
      if (!x->is_string()) Fail(std::string(key) + ": expected a text");
      v = x->get<std::string>();
    }
  }
  void Flag(const char* key, bool& v) {
    if (const json* x = Get(key)) {
      if (!x->is_boolean()) Fail(std::string(key) + ": expected true or false");
      v = x->get<bool>();
    }
  }
  // Records the key even when it is absent, which is how Done learns the accepted names. Null
  // means absent; a key whose value is JSON null is present and goes on to fail the caller's type
  // check.
  const json* Get(const char* key) {
    known_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw AdNetworkSettingsError(where_ + ": " + what);
  }

 private:
  const json& j_;
  std::string where_;
  std::set<std::string> known_;
};

// Overwrites the format's settings in place, so absent keys keep what f already holds. A throw can
// leave f half updated, which does no harm because Parse works on a local copy.
void ReadFormat(Reader& r, FormatSettings& f) {
  r.Number("fillRate", f.fillRate, 0, 1);
  r.Number("loadLatency", f.loadLatency, 0, 3600);
  r.Integer("failFirstLoads", f.failFirstLoads, 0, 1'000'000);
  r.Integer("failureCode", f.failureCode, INT32_MIN, INT32_MAX);
  r.Text("failureMessage", f.failureMessage);
  r.Number("showFailureRate", f.showFailureRate, 0, 1);
  r.Integer("showFailureCode", f.showFailureCode, INT32_MIN, INT32_MAX);
  r.Text("showFailureMessage", f.showFailureMessage);
  r.Number("displayTime", f.displayTime, 0, 3600);
  r.Text("rewardType", f.rewardType);
  r.Number("rewardAmount", f.rewardAmount, 0, 1e9);
  r.Integer("revenueMicros", f.revenueMicros, 0, INT64_MAX);
  r.Text("currency", f.currency);
  // Starts from the current grade's name, so an absent key takes the same path through the parser
  // as a given one.
  std::string precision(ToString(f.precision));
  r.Text("precision", precision);
  auto grade = ParsePrecisionGrade(precision);
  if (!grade)
    r.Fail("precision: '" + precision + "' is not one of Unknown, Estimated, PublisherProvided, Precise");
  f.precision = *grade;
  r.Text("adapterClassName", f.adapterClassName);
  r.Text("headline", f.headline);
  r.Text("body", f.body);
  r.Text("callToAction", f.callToAction);
  r.Text("advertiser", f.advertiser);
  r.Done();
}

}  // namespace

AdNetworkSettings AdNetworkSettings::Defaults() {
  AdNetworkSettings s;
  s.adapters = {{"GapfillAdNetwork", true, "Ready"}, {"GapfillMediation.DemoExchangeAdapter", true, "Ready"}};
  const char* adapter = "GapfillAdNetworkAdapter";
  // The adapter class name has no initial value in FormatSettings, so each format gets it here.
  for (auto& f : s.formats) f.adapterClassName = adapter;
  s.format(AdFormat::Banner).revenueMicros = 200;
  s.format(AdFormat::Native).revenueMicros = 500;
  s.format(AdFormat::Interstitial).revenueMicros = 4000;
  s.format(AdFormat::Rewarded).revenueMicros = 8000;
  s.format(AdFormat::Rewarded).displayTime = 10;
  s.format(AdFormat::AppOpen).revenueMicros = 3000;
  return s;
}

AdNetworkSettings AdNetworkSettings::Parse(const std::string& jsonText, const std::string& source) {
  json j;
  try {
    // A syntax error or a broken limit is rethrown as a settings error, so callers have one type
    // to catch.
    j = engine::BoundedJson::Parse(jsonText, {1 << 20, 16, 1000});
  } catch (const engine::BoundedJsonError& e) {
    throw AdNetworkSettingsError(source + ": " + e.what());
  }
  AdNetworkSettings s = Defaults();
  Reader r(j, source);
  std::string thread = s.eventsOnBackgroundThread ? "background" : "main";
  r.Text("eventThread", thread);
  if (thread != "main" && thread != "background") r.Fail("eventThread: expected \"main\" or \"background\"");
  s.eventsOnBackgroundThread = thread == "background";
  r.Number("initLatency", s.initLatency, 0, 3600);
  r.Integer("screenWidth", s.screenWidth, 1, 100000);
  if (const json* a = r.Get("adapters")) {
    if (!a->is_array()) r.Fail("adapters: expected a list");
    // A given list replaces the default adapters instead of adding to them, so an empty list
    // leaves none.
    s.adapters.clear();
    for (size_t i = 0; i < a->size(); ++i) {
      AdapterSettings adapter;
      Reader ar((*a)[i], source + ": adapters[" + std::to_string(i) + "]");
      ar.Text("name", adapter.name);
      // Catches a missing name as well as an empty one, since the field starts out empty.
      if (adapter.name.empty()) ar.Fail("name: expected the adapter's class name");
      ar.Flag("ready", adapter.ready);
      ar.Text("description", adapter.description);
      ar.Done();
      s.adapters.push_back(std::move(adapter));
    }
  }
  if (const json* inspector = r.Get("adInspector")) {
    Reader ir(*inspector, source + ": adInspector");
    ir.Integer("errorCode", s.inspectorErrorCode, INT32_MIN, INT32_MAX);
    ir.Text("errorMessage", s.inspectorErrorMessage);
    ir.Number("displayTime", s.inspectorDisplayTime, 0, 3600);
    ir.Done();
  }
  if (const json* formats = r.Get("formats")) {
    Reader fr(*formats, source + ": formats");
    for (auto f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Native,
                   AdFormat::AppOpen}) {
      std::string key(ToString(f));
      if (const json* block = fr.Get(key.c_str())) {
        Reader br(*block, source + ": formats." + key);
        // Merges over that format's defaults: a rewarded block that sets only fillRate keeps its
        // display time of 10 and revenue of 8000.
        ReadFormat(br, s.format(f));
      }
    }
    fr.Done();
  }
  // Lets a file carry a note: asking for the key makes it known to Done, and its text is then
  // ignored.
  if (const json* comment = r.Get("comment"); comment && !comment->is_string())
    r.Fail("comment: expected a text");
  r.Done();
  return s;
}

// Uses the path as the source name, so read and parse errors both begin with the file's path.
AdNetworkSettings AdNetworkSettings::LoadFile(const std::string& path) {
  std::string why;
  auto text = engine::InputFile::Read(path, why);
  if (!text) throw AdNetworkSettingsError(path + ": cannot read the ad network settings (" + why + ")");
  return Parse(*text, path);
}

AdNetworkSettings AdNetworkSettings::Current() { return AdNetwork::Get().Settings(); }

void AdNetworkSettings::SetCurrent(AdNetworkSettings settings) {
  AdNetwork::Get().UseSettings(std::move(settings));
}

bool AdNetworkSettings::EventsOnBackgroundThread() { return AdNetwork::Get().EventsOnBackgroundThread(); }

}  // namespace sdk
