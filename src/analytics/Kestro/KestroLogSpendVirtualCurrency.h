// Virtual currency was spent.
#pragma once
#include <string>
#include <vector>

#include "analytics/Kestro/BaseKestroAnalyticLog.h"

namespace Kestro {

// Builds the spend_virtual_currency event from a fixed list of five parameters. Nothing is
// filtered: a field the caller leaves alone is still listed, the texts as empty strings and value
// as 0, so fill in all five before posting.
class KestroLogSpendVirtualCurrency : public BaseKestroAnalyticLog {
 public:
  std::string virtual_currency_name;
  double value = 0;
  std::string placement;
  std::string item_type;
  std::string item_id;

  std::string EventName() const override { return ToString(EventNameEnum::spend_virtual_currency); }
  std::vector<sdk::Parameter> GetParameters() override {
    return {Text(ParameterEnum::virtual_currency_name, virtual_currency_name),
            Floating(ParameterEnum::value, value), Text(ParameterEnum::placement, placement),
            Text(ParameterEnum::item_type, item_type), Text(ParameterEnum::item_id, item_id)};
  }
};

}  // namespace Kestro
