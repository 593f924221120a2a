// Reads a server's HTTP/1.x answer as its bytes arrive, within bounds: the
// status line and the headers together at most kMaxHeaderBytes in at most
// kMaxHeaders lines, and the body at most the request's limit, whether it
// comes with a length, in chunks or until the connection closes. Past a
// bound it stops reading and says why, so no answer can make it hold more
// than about the bounds, however it is sent. Interim answers (1xx) are
// passed over; the body of a 204 or 304 is empty.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/HttpClientModule.h"

namespace sdk {

class HttpAnswerReader : public HttpAnswerSink {
 public:
  static constexpr size_t kMaxHeaderBytes = 64 << 10;
  static constexpr size_t kMaxHeaders = 100;

  explicit HttpAnswerReader(size_t maxBody) : maxBody_(maxBody) {}

  void Feed(std::string_view bytes) override;
  void End() override;
  bool Finished() const override { return state_ == State::Done || state_ == State::Failed; }

  bool Done() const { return state_ == State::Done; }
  // Why the answer could not be read (empty while reading or once done).
  const std::string& Error() const { return error_; }
  bool ReceivedAny() const { return receivedAny_; }
  int Status() const { return status_; }
  const std::string& Body() const { return body_; }
  // The body, moved out: an answer near its bound is not held twice.
  std::string TakeBody() { return std::move(body_); }
  // The value of the first header of that name (letter case ignored).
  std::optional<std::string> Header(std::string_view name) const;

 private:
  enum class State {
    StatusLine,
    Headers,
    Body,
    ChunkSize,
    ChunkData,
    ChunkEnd,
    Trailers,
    UntilClose,
    Done,
    Failed
  };
  bool InLine() const;
  void Line(std::string_view line);
  void StatusLine(std::string_view line);
  void HeaderLine(std::string_view line);
  void EndOfHeaders();
  void ChunkSizeLine(std::string_view line);
  bool TakeBody(std::string_view bytes);
  void Fail(std::string why);

  size_t maxBody_;
  State state_ = State::StatusLine;
  std::string error_;
  bool receivedAny_ = false;
  std::string line_;        // the line being read
  size_t headerBytes_ = 0;  // of the status lines, headers and trailers so far
  int status_ = 0;
  std::vector<std::pair<std::string, std::string>> headers_;
  uint64_t left_ = 0;  // of the body or the chunk
  std::string body_;
};

}  // namespace sdk
