// The services' requests on the desktop: handed to the HTTP client module,
// loaded at the first request (sdk/HttpClientModule.h).
#include "sdk/HttpRequest.h"

#include <dlfcn.h>

#include <filesystem>

#include "engine/core/AssetsDir.h"
#include "sdk/HttpAnswerReader.h"
#include "sdk/HttpClientModule.h"

#ifndef GAPFILL_HTTP_MODULE
#define GAPFILL_HTTP_MODULE ""
#endif
#ifndef GAPFILL_HTTP_MODULE_INSTALLED
#define GAPFILL_HTTP_MODULE_INSTALLED "lib/gapfill"
#endif

namespace sdk {
namespace {

// A failed load is kept like a good one: later requests get the same error and do not look for the
// module again.
const HttpClientModule& TheClient() {
  // Loaded once, by the first request's thread.
  static const HttpClientModule client = HttpClientModule::Load(HttpClientModule::Candidates());
  return client;
}

HttpResponse Send(HttpCall call, const HttpLimits& limits) {
  HttpResponse out;
  const HttpClientModule& client = TheClient();
  if (!client.send) {
    out.error = client.error;
    return out;
  }
  HttpAnswerReader answer(limits.maxBody);
  std::string error;
  client.send(call, limits, answer, error);
  // The reader decides, not the module's error: once the answer was read whole, an error reported
  // by the exchange is ignored.
  if (!answer.Done()) {
    // The answer's own fault says more than how the exchange then ended.
    out.error = !answer.Error().empty() ? answer.Error() : !error.empty() ? error : "the server sent no answer";
    return out;
  }
  out.answered = true;
  out.status = answer.Status();
  // Moves the body out of the reader, so this must be its last use there; the status and headers
  // stay readable.
  out.body = answer.TakeBody();
  out.retryAfter = answer.Header("Retry-After");
  return out;
}

}  // namespace

std::vector<std::filesystem::path> HttpClientModule::Candidates() {
  std::vector<std::filesystem::path> found;
  if (const std::filesystem::path exe = engine::AssetsDir::Executable(); !exe.empty()) {
    // For /opt/game/bin/app these are /opt/game/bin and, with the default layout,
    // /opt/game/lib/gapfill.
    found.push_back(exe.parent_path() / kHttpModuleFile);
    found.push_back(exe.parent_path().parent_path() / GAPFILL_HTTP_MODULE_INSTALLED / kHttpModuleFile);
  }
  if (*GAPFILL_HTTP_MODULE) found.emplace_back(GAPFILL_HTTP_MODULE);
  return found;
}

// Tries the files in order and stops at the first that loads and has the function; until then
// error holds the latest failure.
HttpClientModule HttpClientModule::Load(const std::vector<std::filesystem::path>& files) {
  HttpClientModule m;
  std::error_code ec;
  for (const std::filesystem::path& file : files) {
    // The error_code form makes an unreadable path count as absent instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    // RTLD_NOW makes unresolved functions fail here, where the next file can be tried, not in the
    // middle of a request; RTLD_LOCAL keeps the module's symbols out of later lookups by other
    // libraries.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      m.error = dlerror();
      continue;
    }
    // The handle is deliberately left open on success: closing it could unmap the code that send
    // points to.
    if ((m.send = reinterpret_cast<HttpSendFunction>(dlsym(module, kHttpSendSymbol)))) {
      m.error.clear();
      return m;
    }
    m.error = file.string() + " has no " + kHttpSendSymbol;
    dlclose(module);
  }
  // Still empty only if none of the paths was a regular file; otherwise the reason left by the
  // last one tried is more useful.
  if (m.error.empty()) m.error = std::string(kHttpModuleFile) + " is not beside the game nor where it was built";
  m.error = "no HTTP client: " + m.error;
  return m;
}

HttpResponse HttpRequest::Get(const std::string& url, const HttpLimits& limits) {
  return Send({"GET", url, "", ""}, limits);
}

HttpResponse HttpRequest::Post(const std::string& url, const std::string& body, const std::string& contentType,
                               const HttpLimits& limits) {
  return Send({"POST", url, body, contentType}, limits);
}

}  // namespace sdk
