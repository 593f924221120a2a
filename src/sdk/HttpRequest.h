// One HTTP request of the services, made on the calling (worker) thread:
// http or https addresses only, certificates verified for https, and the whole
// request bounded by a timeout.
#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace sdk {

struct HttpResponse {
  bool answered = false;  // false: no answer (bad address, refused, timed out, ...)
  int status = 0;
  std::string body;
  std::optional<std::string> retryAfter;  // the Retry-After header, when sent
  std::string error;                      // why there was no answer
};

class HttpRequest {
 public:
  static HttpResponse Get(const std::string& url, std::chrono::milliseconds timeout);
  static HttpResponse PostJson(const std::string& url, const std::string& body,
                               std::chrono::milliseconds timeout);
};

}  // namespace sdk
