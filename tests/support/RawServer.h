// A TCP server on 127.0.0.1 that hands each connection to a function of the
// test: for the answers no HTTP server library sends (headers without end, a
// status line that is not HTTP, silence). The function is told when the
// server stops, so an endless answer ends with the test.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace gapfill::test {

class RawServer {
 public:
  // What the function can do with its connection.
  class Connection {
   public:
    Connection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
    // Reads the request's head (up to the blank line), or what came before it closed.
    std::string ReadRequestHead();
    // False once the client has gone or the server stops.
    bool Send(std::string_view bytes);
    bool Stopping() const { return stopping_; }

   private:
    int fd_;
    const std::atomic<bool>& stopping_;
  };
  using Handler = std::function<void(Connection&)>;

  explicit RawServer(Handler handler);
  ~RawServer();  // stops, and waits for every connection's function
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path = "/") const;
  int Connections() const { return connections_; }

 private:
  Handler handler_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace gapfill::test
