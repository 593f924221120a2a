// What the game and its HTTP client module (gapfill-http.so) share. The
// client, with the TLS library under it, is a module of its own, loaded at
// the first request: linked into the game it cost every start about 5 ms and
// 3 MB resident, and most runs make no request at all. The module only moves
// bytes; the game reads the answer (sdk/HttpAnswerReader.h) and bounds it.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/HttpRequest.h"

namespace sdk {

struct HttpCall {
  std::string method, url, body, contentType;  // contentType only with a body
};

// Takes the bytes of the answer as they arrive and reads them (the game's
// side: sdk/HttpAnswerReader.h), so that what an answer may hold is bounded
// by the game, not by the module.
class HttpAnswerSink {
 public:
  virtual void Feed(std::string_view bytes) = 0;
  virtual void End() = 0;                // the server closed the connection
  virtual bool Finished() const = 0;    // read whole, or refused: no more bytes wanted
 protected:
  ~HttpAnswerSink() = default;
};

// The module's one function, found by this name: makes the request and hands
// the answer's bytes to `answer` until it is finished or the server closes.
// `error` says why the exchange ended otherwise (no connection, a
// certificate not trusted, the deadline, canceled), in words for the player.
using HttpSendFunction = void (*)(const HttpCall& call, const HttpLimits& limits, HttpAnswerSink& answer,
                                  std::string& error);
inline constexpr const char* kHttpSendSymbol = "gapfill_http_exchange";
inline constexpr const char* kHttpModuleFile = "gapfill-http.so";

struct HttpClientModule {
  HttpSendFunction send = nullptr;
  std::string error;  // why there is none

  // The module from the first of `files` that holds one; kept loaded for the
  // process's life.
  static HttpClientModule Load(const std::vector<std::filesystem::path>& files);
  // Where this process looks: beside the executable (the build folder), in
  // the installed layout (<exe>/../lib/gapfill), then where the build made it.
  static std::vector<std::filesystem::path> Candidates();
};

}  // namespace sdk
