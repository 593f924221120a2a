// The revenue of one paid ad impression, handed to the revenue handler.
#pragma once
#include <string>
#include <utility>

struct AdValue {
  std::string countryCode;
  std::string CurrencyCode;
  std::string RevenuePrecision;  // "Unknown", "Estimated", "PublisherProvided" or "Precise"
  double Revenue = 0.0;          // currency units, not micros
  std::string Placement;

  AdValue() = default;
  AdValue(double revenue, std::string precision, std::string countryCode, std::string Placement,
          std::string CurrencyCode)
      : countryCode(std::move(countryCode)),
        CurrencyCode(std::move(CurrencyCode)),
        RevenuePrecision(std::move(precision)),
        Revenue(revenue),
        Placement(std::move(Placement)) {}
};
