// An in-app purchase, reported to the attribution service.
#pragma once
#include <cstdint>
#include <string>

#include "analytics/Kestro/BaseKestroAnalyticLogAppflyer.h"
#include "analytics/Kestro/EventNameEnum.h"
#include "analytics/Kestro/ParameterEnumForAf.h"

namespace Kestro {

// Carries a purchase as texts to the attribution service. The caller fills the fields and calls
// Post, which reads the name and the dictionary once.
class KestroLogInAppPurchaseAppflyer : public BaseKestroAnalyticLogAppflyer {
 public:
  // Already text, as the dictionary takes only texts; it is passed on exactly as the caller
  // formatted it.
  std::string af_revenue;
  int32_t af_quantity = 1;
  std::string af_content_type;
  std::string af_content_id;
  std::string af_order_id;
  std::string af_receipt_id;
  std::string af_currency;

  std::string EventName() const override { return ToString(EventNameEnum::af_purchase); }
  // All seven entries are sent, so a field left unset goes out as an empty text; the quantity is
  // then 1.
  sdk::TextDictionary GetParameters() override {
    return {{ToString(ParameterEnumForAf::af_revenue), af_revenue},
            {ToString(ParameterEnumForAf::af_quantity), std::to_string(af_quantity)},
            {ToString(ParameterEnumForAf::af_content_type), af_content_type},
            {ToString(ParameterEnumForAf::af_content_id), af_content_id},
            {ToString(ParameterEnumForAf::af_order_id), af_order_id},
            {ToString(ParameterEnumForAf::af_receipt_id), af_receipt_id},
            {ToString(ParameterEnumForAf::af_currency), af_currency}};
  }
};

}  // namespace Kestro
