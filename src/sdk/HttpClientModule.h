// What the game and its HTTP client module (gapfill-http.so) share. The
// client, with the HTTP library and the TLS library under it, is a module of
// its own, loaded at the first request: linked into the game it cost every
// start about 5 ms and 3 MB resident, and most runs make no request at all.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "sdk/HttpRequest.h"

namespace sdk {

struct HttpCall {
  std::string method, url, body, contentType;  // contentType only with a body
};

// The module's one function, found by this name.
using HttpSendFunction = void (*)(const HttpCall& call, const HttpLimits& limits, HttpResponse& out);
inline constexpr const char* kHttpSendSymbol = "gapfill_http_send";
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
