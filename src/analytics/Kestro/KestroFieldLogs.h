// The catalogue's records whose parameters are their own fields, as one table:
// each record lists, in the order they are sent, the parameter each field
// becomes and whether it is left out while not set (an empty text, an integer
// holding kNotSet). Records with more to do when their list is built (level
// start and end, screen views, the rate popup) keep their own classes.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

// One row of a record's table: the field, the parameter it is sent as, and when.
template <class R>
struct FieldParameter {
  using Member = std::variant<std::string R::*, int32_t R::*, int64_t R::*, double R::*>;
  ParameterEnum name;
  Member field;
  bool onlyIfSet = false;
};

// A record sent as its table says: R names its event (kEventName) and lists its rows (kParameters).
template <class R>
class KestroFieldLog : public BaseKestroAnalyticLog {
 public:
  std::string EventName() const override { return ToString(R::kEventName); }
  std::vector<sdk::Parameter> GetParameters() override {
    const R& record = static_cast<const R&>(*this);
    std::vector<sdk::Parameter> list;
    for (const FieldParameter<R>& row : R::kParameters) {
      std::visit(
          [&](auto member) {
            const auto& value = record.*member;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string>) {
              if (!row.onlyIfSet || !value.empty()) list.push_back(Text(row.name, value));
            } else if constexpr (std::is_same_v<Value, double>) {
              list.push_back(Floating(row.name, value));
            } else if (!row.onlyIfSet || value != kNotSet) {
              list.push_back(Integer(row.name, value));
            }
          },
          row.field);
    }
    return list;
  }
};

constexpr bool kIfSet = true;

class KestroLogLevelUp : public KestroFieldLog<KestroLogLevelUp> {
 public:
  std::string level;
  std::string character;
  static constexpr EventNameEnum kEventName = EventNameEnum::level_up;
  static constexpr FieldParameter<KestroLogLevelUp> kParameters[] = {
      {ParameterEnum::level, &KestroLogLevelUp::level},
      {ParameterEnum::character, &KestroLogLevelUp::character, kIfSet}};
};

class KestroLogUseBooster : public KestroFieldLog<KestroLogUseBooster> {
 public:
  std::string name;
  std::string level;
  std::string mode;
  static constexpr EventNameEnum kEventName = EventNameEnum::use_booster;
  static constexpr FieldParameter<KestroLogUseBooster> kParameters[] = {
      {ParameterEnum::name, &KestroLogUseBooster::name},
      {ParameterEnum::level, &KestroLogUseBooster::level},
      {ParameterEnum::mode, &KestroLogUseBooster::mode, kIfSet}};
};

class KestroLogPostScore : public KestroFieldLog<KestroLogPostScore> {
 public:
  int32_t score = 0;
  std::string level;
  std::string mode;
  static constexpr EventNameEnum kEventName = EventNameEnum::post_score;
  static constexpr FieldParameter<KestroLogPostScore> kParameters[] = {
      {ParameterEnum::score, &KestroLogPostScore::score},
      {ParameterEnum::level, &KestroLogPostScore::level},
      {ParameterEnum::mode, &KestroLogPostScore::mode, kIfSet}};
};

class KestroLogSpentTime : public KestroFieldLog<KestroLogSpentTime> {
 public:
  std::string placement;
  int64_t time_msec = 0;
  static constexpr EventNameEnum kEventName = EventNameEnum::app_spent_time;
  static constexpr FieldParameter<KestroLogSpentTime> kParameters[] = {
      {ParameterEnum::placement, &KestroLogSpentTime::placement},
      {ParameterEnum::time_msec, &KestroLogSpentTime::time_msec}};
};

// A tutorial began or ended.
template <EventNameEnum Name>
class KestroLogTutorial : public KestroFieldLog<KestroLogTutorial<Name>> {
 public:
  std::string placement;
  static constexpr EventNameEnum kEventName = Name;
  static constexpr FieldParameter<KestroLogTutorial> kParameters[] = {
      {ParameterEnum::placement, &KestroLogTutorial::placement}};
};
using KestroLogTutorialBegin = KestroLogTutorial<EventNameEnum::tutorial_begin>;
using KestroLogTutorialComplete = KestroLogTutorial<EventNameEnum::tutorial_complete>;

// Virtual currency was earned or spent.
template <EventNameEnum Name>
class KestroLogVirtualCurrency : public KestroFieldLog<KestroLogVirtualCurrency<Name>> {
 public:
  std::string virtual_currency_name;
  double value = 0;
  std::string placement;
  std::string item_type;
  std::string item_id;
  static constexpr EventNameEnum kEventName = Name;
  static constexpr FieldParameter<KestroLogVirtualCurrency> kParameters[] = {
      {ParameterEnum::virtual_currency_name, &KestroLogVirtualCurrency::virtual_currency_name},
      {ParameterEnum::value, &KestroLogVirtualCurrency::value},
      {ParameterEnum::placement, &KestroLogVirtualCurrency::placement},
      {ParameterEnum::item_type, &KestroLogVirtualCurrency::item_type},
      {ParameterEnum::item_id, &KestroLogVirtualCurrency::item_id}};
};
using KestroLogEarnVirtualCurrency = KestroLogVirtualCurrency<EventNameEnum::earn_virtual_currency>;
using KestroLogSpendVirtualCurrency = KestroLogVirtualCurrency<EventNameEnum::spend_virtual_currency>;

// An interstitial or a rewarded video was shown. The interstitial's level
// starts as not set; the rewarded video's at 0, so it is sent unless set to kNotSet.
template <EventNameEnum Name, int32_t LevelAtFirst>
class KestroLogAdShow : public KestroFieldLog<KestroLogAdShow<Name, LevelAtFirst>> {
 public:
  std::string placement;
  int32_t level = LevelAtFirst;
  std::string mode;
  static constexpr EventNameEnum kEventName = Name;
  static constexpr FieldParameter<KestroLogAdShow> kParameters[] = {
      {ParameterEnum::placement, &KestroLogAdShow::placement},
      {ParameterEnum::level, &KestroLogAdShow::level, kIfSet},
      {ParameterEnum::mode, &KestroLogAdShow::mode, kIfSet}};
};
using KestroLogShowInterstitial =
    KestroLogAdShow<EventNameEnum::show_interstitial, BaseKestroAnalyticLog::kNotSet>;
using KestroLogVideoRewarded = KestroLogAdShow<EventNameEnum::video_rewarded, 0>;

class KestroLogClickIconShortcut : public KestroFieldLog<KestroLogClickIconShortcut> {
 public:
  std::string shortcut;
  static constexpr EventNameEnum kEventName = EventNameEnum::click_icon_shortcut;
  static constexpr FieldParameter<KestroLogClickIconShortcut> kParameters[] = {
      {ParameterEnum::shortcut, &KestroLogClickIconShortcut::shortcut}};
};

}  // namespace Kestro
