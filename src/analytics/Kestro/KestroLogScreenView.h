// A screen was shown: remembered as the last screen (stored) and sent.
#pragma once
#include <string>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

class KestroLogScreenView : public BaseKestroAnalyticLog {
 public:
  static constexpr const char* kLastScreenKey = "last_screen";
  static constexpr const char* kLastScreenClassKey = "last_screen_class";

  std::string screen_name;
  std::string screen_class;
  bool saveLastScreen = true;

  static std::string LastScreen();
  static void SetLastScreen(const std::string& value);
  static std::string LastScreenClass();
  static void SetLastScreenClass(const std::string& value);

  std::string EventName() const override { return ToString(EventNameEnum::screen_view); }
  std::vector<sdk::Parameter> GetParameters() override;
};

// The last stored screen, sent again (when the app comes back to the front).
class KestroLogLastScreenView : public BaseKestroAnalyticLog {
 public:
  static std::string LastScreen() { return KestroLogScreenView::LastScreen(); }
  static std::string LastScreenClass() { return KestroLogScreenView::LastScreenClass(); }

  std::string EventName() const override { return ToString(EventNameEnum::screen_view); }
  std::vector<sdk::Parameter> GetParameters() override;
};

}  // namespace Kestro
