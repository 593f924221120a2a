/*
 * Runs an httplib server on its own thread. Start binds on the calling thread, so a port that
 * cannot be had is reported there, and returns once the server runs or the wait is over.
 */
#include "support/LocalHttpServer.h"

#include <chrono>

namespace gapfill::test {

bool LocalHttpServer::Start() {
  if (wantedPort_ == 0) {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
  } else {
    if (!server_.bind_to_port("127.0.0.1", wantedPort_)) return false;
    port_ = wantedPort_;
  }
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // Waits for about a second at most, 500 naps of 2 ms.
  for (int i = 0; i < 500 && !server_.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return server_.is_running();
}

void LocalHttpServer::Stop() {
  server_.stop();
  // The check lets Stop run twice, or without a Start.
  if (thread_.joinable()) thread_.join();
}

std::string LocalHttpServer::UrlOf(int port, const std::string& path) {
  std::string url = "http://127.0.0.1:";
  url += std::to_string(port);
  url += path;
  return url;
}

int LocalHttpServer::UnusedPort() {
  LocalHttpServer probe;
  if (!probe.Start()) return 0;
  return probe.port();
}

}  // namespace gapfill::test
