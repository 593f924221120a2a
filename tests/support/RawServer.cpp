/*
 * Listens on a loopback port and runs the handler for each connection on a thread of its own. The
 * accept loop and the connection's reads and writes poll in 10 ms slices, so they notice the
 * shared stopping_ flag soon after the destructor sets it.
 */
#include "support/RawServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gapfill::test {

std::string RawServer::Connection::ReadRequestHead() {
  std::string head;
  char c;
  while (head.find("\r\n\r\n") == std::string::npos && !stopping_) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 10) <= 0) continue;
    // Taking one byte at a time leaves whatever follows the blank line, such as a body, unread in
    // the socket.
    if (::recv(fd_, &c, 1, 0) != 1) break;
    head += c;
  }
  return head;
}

bool RawServer::Connection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (stopping_) return false;
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, 10) <= 0) continue;
    // MSG_NOSIGNAL turns a vanished client into an error instead of a SIGPIPE that would end the
    // test process; MSG_DONTWAIT keeps a full buffer from blocking past a stop.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

RawServer::RawServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so the kernel picks a free one and getsockname reads it back.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 16) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
    return;
  port_ = ntohs(a.sin_port);
  acceptor_ = std::thread([this] {
    while (!stopping_) {
      pollfd p{listenFd_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections_;
      std::lock_guard lock(mutex_);
      threads_.emplace_back([this, fd] {
        Connection connection(fd, stopping_);
        handler_(connection);
        ::close(fd);
      });
    }
  });
}

RawServer::~RawServer() {
  stopping_ = true;
  // The acceptor goes first: after that nothing adds to threads_, so it can be walked without the
  // lock.
  if (acceptor_.joinable()) acceptor_.join();
  for (std::thread& t : threads_) t.join();
  if (listenFd_ >= 0) ::close(listenFd_);
}

std::string RawServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace gapfill::test
