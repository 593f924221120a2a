#include "sdk/HttpRequest.h"

#include <httplib.h>

#include <regex>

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

template <class Send>
HttpResponse Request(const std::string& url, std::chrono::milliseconds timeout, Send send) {
  HttpResponse out;
  auto address = Split(url);
  if (!address) {
    out.error = "not an http or https address: " + url;
    return out;
  }
  httplib::Client client(address->origin);
  if (!client.is_valid()) {
    out.error = "cannot reach " + address->origin;
    return out;
  }
  // Connecting and answering share the budget, so a slow server cannot hold
  // the request beyond the timeout.
  auto half = timeout / 2;
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(half);
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(half - seconds);
  client.set_connection_timeout(seconds.count(), micros.count());
  client.set_read_timeout(seconds.count(), micros.count());
  client.set_write_timeout(seconds.count(), micros.count());
  client.enable_server_certificate_verification(true);
  httplib::Result result = send(client, address->path);
  if (!result) {
    out.error = httplib::to_string(result.error());
    return out;
  }
  out.answered = true;
  out.status = result->status;
  out.body = result->body;
  if (result->has_header("Retry-After")) out.retryAfter = result->get_header_value("Retry-After");
  return out;
}

}  // namespace

HttpResponse HttpRequest::Get(const std::string& url, std::chrono::milliseconds timeout) {
  return Request(url, timeout, [](httplib::Client& c, const std::string& path) { return c.Get(path); });
}

HttpResponse HttpRequest::PostJson(const std::string& url, const std::string& body,
                                   std::chrono::milliseconds timeout) {
  return Request(url, timeout, [&](httplib::Client& c, const std::string& path) {
    return c.Post(path, body, "application/json");
  });
}

}  // namespace sdk
