// A batch that ClickHouse's HTTP interface inserts as it is sent: the
// operator's address carries the INSERT (…/?query=INSERT INTO gapfill_events
// FORMAT JSONEachRow), the body one event a line, a row of the operator's
// table (docs/OPERATORS.md):
//   {"installation_id":"…","sequence":1,"time":1799012502,"service":"analytics",
//    "kind":"event","name":"level_end","params":"{\"level\":\"7\",\"play_time\":35}"}
// `time` is in seconds since 1970; `params` is the event's parameters as one
// JSON object in a text, which ClickHouse's visitParamExtract* functions read
// (the first parameter of a name, where a name comes twice).
//
// Acknowledgement: the server's 200 with an empty body takes the whole
// batch; any other 2xx body (a proxy's page) takes nothing.
#pragma once
#include <string_view>

#include "sdk/UploadFormat.h"

namespace sdk {

class JsonEachRowFormat : public UploadFormat {
 public:
  std::string ContentType() const override { return "application/x-ndjson"; }
  std::string Body(const UploadBatch& batch) const override;
  std::optional<uint64_t> Acknowledged(const UploadBatch& batch, std::string_view body) const override;

  // The address asks for this format itself: its query says FORMAT JSONEachRow.
  static bool AskedBy(std::string_view url);
};

}  // namespace sdk
