// One HTTP request of the services, made on the calling (worker) thread:
// http or https addresses only, certificates verified for https. The timeout
// is one deadline for the whole request (connecting, sending, every byte of
// the answer), so a server that answers a byte at a time cannot hold it
// longer; the answer's body is bounded, and another thread can end the
// request at once (the game quitting).
#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace sdk {

struct HttpResponse {
  bool answered = false;  // false: no answer (bad address, refused, timed out, too large, ...)
  int status = 0;
  std::string body;
  std::optional<std::string> retryAfter;  // the Retry-After header, when sent
  std::string error;                      // why there was no answer
};

// Ends a request from another thread; a canceled request ends without an answer.
class HttpCancel {
 public:
  void Cancel() { canceled_ = true; }
  bool Canceled() const { return canceled_; }

 private:
  std::atomic<bool> canceled_{false};
};

struct HttpLimits {
  std::chrono::milliseconds timeout{5000};
  size_t maxBody = 1 << 20;  // a longer answer is no answer
  const HttpCancel* cancel = nullptr;
};

class HttpRequest {
 public:
  static HttpResponse Get(const std::string& url, const HttpLimits& limits);
  static HttpResponse Post(const std::string& url, const std::string& body, const std::string& contentType,
                           const HttpLimits& limits);
  static HttpResponse PostJson(const std::string& url, const std::string& body, const HttpLimits& limits) {
    return Post(url, body, "application/json", limits);
  }
};

}  // namespace sdk
