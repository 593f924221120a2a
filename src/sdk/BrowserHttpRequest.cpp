// The services' requests in a browser: the browser's fetch, made synchronously
// on the calling worker thread (never the page's own), bounded by the timeout
// as one deadline. The browser checks certificates and refuses other origins
// that do not allow the page. A request under way cannot be stopped from
// another thread here: a cancel holds before it starts and drops its answer.
#include <emscripten/fetch.h>

#include <cstring>
#include <regex>

#include "sdk/HttpRequest.h"

namespace sdk {
namespace {

bool IsHttpAddress(const std::string& url) {
  static const std::regex form(R"(^https?://[^/?#\s]+([/?][^\s]*)?$)", std::regex::icase);
  return std::regex_match(url, form);
}

std::optional<std::string> Header(emscripten_fetch_t* fetch, const char* wanted) {
  const size_t length = emscripten_fetch_get_response_headers_length(fetch);
  std::string all(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, all.data(), all.size());
  all.resize(length);
  const size_t nameLength = std::strlen(wanted);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > nameLength && line[nameLength] == ':' && strncasecmp(line.c_str(), wanted, nameLength) == 0) {
      size_t value = line.find_first_not_of(' ', nameLength + 1);
      return value == std::string::npos ? std::string() : line.substr(value);
    }
    start = end + 1;
  }
  return std::nullopt;
}

HttpResponse Fetch(const char* method, const std::string& url, const std::string* body,
                   const std::string& contentType, const HttpLimits& limits) {
  HttpResponse out;
  if (!IsHttpAddress(url)) {
    out.error = "not an http or https address: " + url;
    return out;
  }
  const auto canceled = [&] { return limits.cancel && limits.cancel->Canceled(); };
  if (canceled()) {
    out.error = "canceled";
    return out;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, method);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
  attr.timeoutMSecs = static_cast<unsigned long>(limits.timeout.count());
  const char* headers[] = {"Content-Type", contentType.c_str(), nullptr};
  if (body) {
    attr.requestHeaders = headers;
    attr.requestData = body->data();
    attr.requestDataSize = body->size();
  }
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
  if (!fetch) {
    out.error = "the browser refused the request to " + url;
    return out;
  }
  if (canceled()) {
    out.error = "canceled";
  } else if (fetch->status == 0) {
    // No answer: offline, refused, timed out, or another origin not allowing it.
    out.error = fetch->statusText[0] ? fetch->statusText : "no answer";
  } else if (fetch->numBytes > limits.maxBody) {
    out.error = "the answer is larger than " + std::to_string(limits.maxBody) + " bytes";
  } else {
    out.answered = true;
    out.status = fetch->status;
    out.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    out.retryAfter = Header(fetch, "Retry-After");
  }
  emscripten_fetch_close(fetch);
  return out;
}

}  // namespace

HttpResponse HttpRequest::Get(const std::string& url, const HttpLimits& limits) {
  return Fetch("GET", url, nullptr, "", limits);
}

HttpResponse HttpRequest::Post(const std::string& url, const std::string& body, const std::string& contentType,
                               const HttpLimits& limits) {
  return Fetch("POST", url, &body, contentType, limits);
}

}  // namespace sdk
