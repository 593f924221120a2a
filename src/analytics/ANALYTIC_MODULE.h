// Which outlets a dispatched event reaches (see AnalyticService::LogEvent).
#pragma once
#include <cstdint>

// Plain numbers, not bit flags: HOST | FIREBASE would give 3, which is APPSFLYER, so combinations
// need their own member.
enum class ANALYTIC_MODULE : int32_t {
  ALL = 0,
  HOST = 1,
  FIREBASE = 2,
  APPSFLYER = 3,
  FACEBOOK = 4,
  HOST_FIREBASE = 5,
  HOST_APPFLYER = 6,
  HOST_FACEBOOK = 7,
  HOST_FIREBASE_APPSFLYER = 8,
  HOST_APPFLYER_FACEBOOK = 9,
  HOST_FACEBOOK_FIREBASE = 10,
  ALL_EXCLUDE_APPSFLYER = 11,
  FIREBASE_APPSFLYER = 12,
  FIREBASE_APPSFLYER_FACEBOOK = 13,
};
