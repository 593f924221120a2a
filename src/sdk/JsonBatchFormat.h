// The collector's own batch format.
//
// Body (POST, application/json):
//   {"installation_id":"…","service":"analytics","events":[{"sequence":1,
//    "timestamp_ms":…,"kind":"event","name":"level_start","params":
//    [{"name":"level","type":"text","value":"4"}]}]}
//
// Acknowledgement, in a 2xx answer: an empty body (white space only) takes
// the whole batch; a JSON object {"last_sequence":N} takes the events up to
// N, which must be one of the batch's (the rest is sent again). Any other
// body takes nothing.
#pragma once
#include "sdk/UploadFormat.h"

namespace sdk {

class JsonBatchFormat : public UploadFormat {
 public:
  std::string ContentType() const override { return "application/json"; }
  std::string Body(const UploadBatch& batch) const override;
  std::optional<uint64_t> Acknowledged(const UploadBatch& batch, std::string_view body) const override;
};

}  // namespace sdk
