// An HTTP server on 127.0.0.1 for one test: register handlers on server(),
// then Start(); it stops (and frees its port) when it goes.
#pragma once
#include <httplib.h>

#include <string>
#include <thread>

namespace gapfill::test {

class LocalHttpServer {
 public:
  // port 0: any free port.
  explicit LocalHttpServer(int port = 0) : wantedPort_(port) {}
  ~LocalHttpServer() { Stop(); }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  httplib::Server& server() { return server_; }
  // Binds and serves; false when the port cannot be had.
  bool Start();
  void Stop();
  int port() const { return port_; }
  std::string Url(const std::string& path = "/") const { return UrlOf(port_, path); }
  static std::string UrlOf(int port, const std::string& path);
  // A port on which nothing listens (bound, then released).
  static int UnusedPort();

 private:
  httplib::Server server_;
  int wantedPort_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace gapfill::test
