// The remote-configuration record: its field names are the remote keys, and
// the constructor's values are what the game uses when nothing says otherwise.
#pragma once
#include <cstdint>
#include <string>

class FirebaseConfig {
 public:
  static constexpr const char* CURRENT_VERSION = "v1.0.0";

  std::string max_inter_ad_id = "3f9a1c7e52d04b86";
  std::string max_banner_ad_id = "8c2e6a1f904d3b75";
  std::string max_rewarded_ad_id = "d47b0e9c1a6f2835";
  int32_t interstitial_time_gap = 20;
  int32_t rw_inter_time_gap = 20;
  bool internet_connection = true;
  int32_t show_inter_at_level = 2;
  int32_t native_ad_refresh_after_display = 30;

  template <class V>
  void Fields(V& v) {
    v("max_inter_ad_id", max_inter_ad_id);
    v("max_banner_ad_id", max_banner_ad_id);
    v("max_rewarded_ad_id", max_rewarded_ad_id);
    v("interstitial_time_gap", interstitial_time_gap);
    v("rw_inter_time_gap", rw_inter_time_gap);
    v("internet_connection", internet_connection);
    v("show_inter_at_level", show_inter_at_level);
    v("native_ad_refresh_after_display", native_ad_refresh_after_display);
  }
};
