// Starts the attribution service and its ad-revenue plug-in with a customer
// user id of the game's own making, shares that id with analytics and crash
// reports, sends the held attribution events once the service runs, and once
// per installation copies the install's conversion data into the analytics
// event "af_conversion_data".
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "sdk/ConversionDataListener.h"
#include "sdk/Parameter.h"
#include "sdk/TextDictionary.h"
#include "engine/sched/Routine.h"

class AppFlyerController2 : public engine::Component, public sdk::ConversionDataListener {
  GF_COMPONENT(AppFlyerController2)
 public:
  static constexpr const char* kCustomerUserIdKey = "CustomerUserId";
  static constexpr const char* kConversionLoggedKey = "ConversionLogged";
  static constexpr size_t kMaxParameters = 25;
  static constexpr size_t kMaxValueLength = 100;

  std::string devKey;
  std::string appID_GP;
  std::string appID_IOS;
  std::string UWPAppID;
  bool isDebug = false;

  template <class V>
  void Fields(V& v) {
    v("devKey", devKey);
    v("appID_GP", appID_GP);
    v("appID_IOS", appID_IOS);
    v("UWPAppID", UWPAppID);
    v("isDebug", isDebug);
  }

  // Generated and stored on the first read.
  static std::string CustomerUserId();
  static void SetCustomerUserId(const std::string& value);
  static bool ConversionLogged();
  static void SetConversionLogged(bool value);
  static bool Firebase() { return ConversionLogged(); }
  static void SetFirebase(bool value) { SetConversionLogged(value); }
  static bool getConversionData() { return true; }

  struct Parameter {
    sdk::Parameter Param;
    int32_t order;
    std::string log;
    Parameter(std::string name, std::string value, int32_t order)
        : Param{name, value}, order(order), log(name + "=" + value) {}
  };

  class Util {
   public:
    static constexpr const char* AUTO_ID_ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr int AUTO_ID_LENGTH = 24;
    static std::string generateKestroARMUserID();
    static std::string _AutoId();
  };

  void Start() override;
  void OnDestroy() override;

  void onConversionDataSuccess(const std::string& conversionData) override;
  void onConversionDataFail(const std::string& error) override;
  void onAppOpenAttribution(const std::string& attributionData) override;
  void onAppOpenAttributionFailure(const std::string& error) override;

  static int32_t GetPrior(const std::string& compare);
  // The parameters of the conversion event, in their order, from the
  // conversion data; nullopt (with a warning logged when it is not JSON)
  // when it cannot be read.
  static std::optional<std::vector<Parameter>> ConversionParameters(const std::string& conversionData);
  void SendEvent(const std::string& eventName, const sdk::TextDictionary& eventValues);
  void SendEvent(const std::string& eventName);

 private:
  engine::Routine SetUserIdWhenReady();
  engine::Routine LogConversionData(std::string conversionData);
  bool started_ = false;
};
