// The HTTP client module: the services' requests over the HTTP library
// (sdk/HttpClientModule.h says why it is a module of its own).
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

#include "sdk/HttpClientModule.h"

namespace sdk {
namespace {

struct Address {
  std::string origin;  // scheme://host[:port]
  std::string path;    // from the first slash on, "/" when none
};

std::optional<Address> Split(const std::string& url) {
  static const std::regex form(R"(^(https?://[^/?#\s]+)([/?][^\s]*)?$)", std::regex::icase);
  std::smatch m;
  if (!std::regex_match(url, m, form)) return std::nullopt;
  std::string path = m[2].matched ? m[2].str() : "/";
  if (path[0] == '?') path = "/" + path;
  return Address{m[1].str(), path};
}

// Stops the client once the deadline has passed or the request is canceled.
// The library's timeouts are per socket operation, so they alone cannot end a
// request that keeps receiving a byte now and then. It stops again until the
// request has ended: a stop before the connection exists has nothing to close.
class Watchdog {
 public:
  Watchdog(httplib::Client& client, std::chrono::steady_clock::time_point deadline, const HttpCancel* cancel)
      : thread_([this, &client, deadline, cancel] {
          std::unique_lock lock(mutex_);
          while (!wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return done_; })) {
            if (cancel && cancel->Canceled()) {
              ended_ = "canceled";
            } else if (std::chrono::steady_clock::now() >= deadline) {
              ended_ = "no whole answer in time";
            } else {
              continue;
            }
            lock.unlock();
            client.stop();
            lock.lock();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // Why the request was ended, or empty.
  std::string Ended() {
    std::lock_guard lock(mutex_);
    return ended_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::string ended_;
  std::thread thread_;
};

HttpResponse Send(const std::string& url, httplib::Request req, const HttpLimits& limits) {
  const auto deadline = std::chrono::steady_clock::now() + limits.timeout;
  HttpResponse out;
  auto address = Split(url);
  if (!address) {
    out.error = "not an http or https address: " + url;
    return out;
  }
  if (limits.cancel && limits.cancel->Canceled()) {
    out.error = "canceled";
    return out;
  }
  httplib::Client client(address->origin);
  if (!client.is_valid()) {
    out.error = "cannot reach " + address->origin;
    return out;
  }
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limits.timeout);
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(limits.timeout - seconds);
  client.set_connection_timeout(seconds.count(), micros.count());
  client.set_read_timeout(seconds.count(), micros.count());
  client.set_write_timeout(seconds.count(), micros.count());
  client.enable_server_certificate_verification(true);

  bool tooLarge = false;
  std::string body;
  req.path = address->path;
  req.response_handler = [&](const httplib::Response& res) {
    if (res.has_header("Content-Length") &&
        std::strtoull(res.get_header_value("Content-Length").c_str(), nullptr, 10) > limits.maxBody)
      tooLarge = true;
    return !tooLarge;
  };
  req.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
    if (body.size() + length > limits.maxBody) tooLarge = true;
    if (tooLarge) return false;
    body.append(data, length);
    return true;
  };
  httplib::Result result = [&] {
    Watchdog watchdog(client, deadline, limits.cancel);
    httplib::Result r = client.send(req);
    if (std::string why = watchdog.Ended(); !why.empty()) out.error = why;
    return r;
  }();
  if (tooLarge) {
    out.error = "the answer is larger than " + std::to_string(limits.maxBody) + " bytes";
    return out;
  }
  if (!out.error.empty()) return out;
  if (!result) {
    out.error = httplib::to_string(result.error());
    return out;
  }
  out.answered = true;
  out.status = result->status;
  out.body = std::move(body);
  if (result->has_header("Retry-After")) out.retryAfter = result->get_header_value("Retry-After");
  return out;
}

}  // namespace

}  // namespace sdk

extern "C" __attribute__((visibility("default"))) void gapfill_http_send(const sdk::HttpCall& call,
                                                                      const sdk::HttpLimits& limits,
                                                                      sdk::HttpResponse& out) {
  httplib::Request req;
  req.method = call.method;
  if (!call.contentType.empty()) {
    req.body = call.body;
    req.set_header("Content-Type", call.contentType);
  }
  out = sdk::Send(call.url, std::move(req), limits);
}
