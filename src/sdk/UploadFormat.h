// How one batch of events goes to a collector: the body of the post and which
// answers acknowledge it. What the uploader does with an answer that does not
// (a refusal, a pause asked for, a batch too large) is the same for every
// format: see sdk/EventUploader.h.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/EventRecord.h"

namespace sdk {

struct UploadBatch {
  std::string_view installationId;
  std::string_view service;
  const std::vector<engine::EventRecord>& events;  // in recording order, at least one
};

class UploadFormat {
 public:
  virtual ~UploadFormat() = default;
  virtual std::string ContentType() const = 0;
  virtual std::string Body(const UploadBatch& batch) const = 0;
  // For the body of a 2xx answer: the last sequence of the batch that it
  // acknowledges as taken, or none when the body is no acknowledgement (a
  // proxy's or a captive portal's page): then the batch is kept.
  virtual std::optional<uint64_t> Acknowledged(const UploadBatch& batch, std::string_view body) const = 0;
};

}  // namespace sdk
