// The HTTP client module (sdk/HttpClientModule.h says why it is a module of
// its own): one HTTP/1.1 exchange over a socket of its own, with TLS and the
// server's certificate checked for https. It only moves bytes: the game's
// side reads the answer as it arrives and says when it has had enough, so
// no answer (endless headers, a body without end) can grow what the game
// holds. Every wait is a poll of at most 10 ms that looks at the deadline
// and the cancel flag, so the request ends on time whatever the server does.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <regex>
#include <string>

#include "sdk/HttpClientModule.h"

namespace sdk {
namespace {

using Clock = std::chrono::steady_clock;

struct Address {
  bool tls = false;
  std::string host;  // without the brackets of an IPv6 address
  std::string port;
  std::string authority;  // host[:port] as written, for the Host header
  std::string path;       // from the first slash on, "/" when none
};

std::optional<Address> Split(const std::string& url) {
  static const std::regex form(
      R"(^(https?)://((\[[0-9A-Fa-f:.]+\]|[^/?#\s@:\[\]]+)(:([0-9]{1,5}))?)([/?][^\s]*)?$)",
      std::regex::icase);
  std::smatch m;
  if (!std::regex_match(url, m, form)) return std::nullopt;
  Address a;
  a.tls = m[1].length() == 5;
  a.authority = m[2].str();
  a.host = m[3].str();
  if (a.host.front() == '[') a.host = a.host.substr(1, a.host.size() - 2);
  a.port = m[5].matched ? m[5].str() : a.tls ? "443" : "80";
  if (std::stoi(a.port) == 0 || std::stoi(a.port) > 65535) return std::nullopt;
  a.path = m[6].matched ? m[6].str() : "/";
  if (a.path[0] == '?') a.path = "/" + a.path;
  return a;
}

bool IsIpAddress(const std::string& host) {
  in6_addr any;
  return inet_pton(AF_INET, host.c_str(), &any) == 1 || inet_pton(AF_INET6, host.c_str(), &any) == 1;
}

// The certificates the system trusts, loaded once for every request.
SSL_CTX* TlsContext() {
  static SSL_CTX* const context = [] {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) return ctx;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_default_verify_paths(ctx);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    return ctx;
  }();
  return context;
}

std::string TlsError() {
  char text[256];
  ERR_error_string_n(ERR_get_error(), text, sizeof text);
  return text;
}

class Exchange {
 public:
  explicit Exchange(const HttpLimits& limits)
      : deadline_(Clock::now() + limits.timeout), cancel_(limits.cancel) {}
  ~Exchange() {
    if (ssl_) SSL_free(ssl_);
    if (fd_ >= 0) ::close(fd_);
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  bool Connect(const Address& a);
  bool SendAll(std::string_view bytes);
  // Hands what arrives to `answer` until it is finished or the server closes.
  void Receive(HttpAnswerSink& answer);
  const std::string& Error() const { return error_; }

 private:
  // Waits until the socket is ready for `events`; false (with the reason)
  // once the deadline passed or the request was canceled.
  bool WaitFor(short events);
  bool Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
  }
  bool ConnectTo(const addrinfo& ai);
  bool StartTls(const Address& a);
  // One read: bytes (> 0), 0 at the end, -1 on a failure.
  ssize_t ReadSome(char* buffer, size_t size);

  Clock::time_point deadline_;
  const HttpCancel* cancel_;
  int fd_ = -1;
  SSL* ssl_ = nullptr;
  bool receivedAny_ = false;
  std::string error_;
};

bool Exchange::WaitFor(short events) {
  for (;;) {
    if (cancel_ && cancel_->Canceled()) return Fail("canceled");
    // (Rounded up: the deadline is never given up early.)
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
    if (left.count() <= 0)
      return Fail(receivedAny_ ? "no whole answer in time" : "the server sent no answer in time");
    pollfd p{fd_, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 10)));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR)
      return Fail(std::string("the connection failed (") + std::strerror(errno) + ")");
  }
}

bool Exchange::ConnectTo(const addrinfo& ai) {
  fd_ = ::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol);
  if (fd_ < 0) return Fail(std::string("no socket (") + std::strerror(errno) + ")");
  const int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(fd_, ai.ai_addr, ai.ai_addrlen) != 0 && errno != EINPROGRESS) {
    return Fail(errno == ECONNREFUSED
                    ? "nothing listens at that address"
                    : std::string("the server cannot be reached (") + std::strerror(errno) + ")");
  }
  if (!WaitFor(POLLOUT)) return false;
  int err = 0;
  socklen_t length = sizeof err;
  getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &length);
  if (err == 0) return true;
  return Fail(err == ECONNREFUSED ? "nothing listens at that address"
                                  : std::string("the server cannot be reached (") + std::strerror(err) + ")");
}

bool Exchange::Connect(const Address& a) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int err = getaddrinfo(a.host.c_str(), a.port.c_str(), &hints, &found); err != 0)
    return Fail("the server's name cannot be found (" + a.host + ": " + gai_strerror(err) + ")");
  // Each address in turn; the last one's failure is the one said.
  bool connected = false;
  for (const addrinfo* ai = found; ai && !connected; ai = ai->ai_next) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    error_.clear();
    connected = ConnectTo(*ai);
    if (error_ == "canceled") break;
  }
  freeaddrinfo(found);
  return connected && (!a.tls || StartTls(a));
}

bool Exchange::StartTls(const Address& a) {
  SSL_CTX* ctx = TlsContext();
  if (!ctx || !(ssl_ = SSL_new(ctx))) return Fail("no secure connection can be made (" + TlsError() + ")");
  SSL_set_fd(ssl_, fd_);
  if (IsIpAddress(a.host)) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), a.host.c_str());
  } else {
    SSL_set_tlsext_host_name(ssl_, a.host.c_str());
    SSL_set1_host(ssl_, a.host.c_str());
  }
  for (;;) {
    const int r = SSL_connect(ssl_);
    if (r == 1) return true;
    const int err = SSL_get_error(ssl_, r);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
      if (!WaitFor(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT)) return false;
      continue;
    }
    if (const long verify = SSL_get_verify_result(ssl_); verify != X509_V_OK)
      return Fail(std::string("the server's certificate is not trusted (") +
                  X509_verify_cert_error_string(verify) + ")");
    return Fail(err == SSL_ERROR_SYSCALL || err == SSL_ERROR_ZERO_RETURN
                    ? "the server sent no answer"
                    : "no secure connection can be made (" + TlsError() + ")");
  }
}

bool Exchange::SendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n;
    if (ssl_) {
      const int r = SSL_write(ssl_, bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 1 << 20)));
      if (r <= 0) {
        const int err = SSL_get_error(ssl_, r);
        if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
          if (!WaitFor(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT)) return false;
          continue;
        }
        return Fail("the server closed the connection while the request was sent");
      }
      n = r;
    } else {
      n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) {
          if (!WaitFor(POLLOUT)) return false;
          continue;
        }
        return Fail("the server closed the connection while the request was sent");
      }
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

ssize_t Exchange::ReadSome(char* buffer, size_t size) {
  for (;;) {
    if (ssl_) {
      const int r = SSL_read(ssl_, buffer, static_cast<int>(size));
      if (r > 0) return r;
      const int err = SSL_get_error(ssl_, r);
      if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        if (!WaitFor(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT)) return -1;
        continue;
      }
      // A close without TLS's own goodbye ends an answer read to the close as well.
      if (err == SSL_ERROR_ZERO_RETURN || err == SSL_ERROR_SYSCALL) return 0;
      Fail("the secure connection failed (" + TlsError() + ")");
      return -1;
    }
    const ssize_t n = ::recv(fd_, buffer, size, 0);
    if (n >= 0) return n;
    if (errno == EAGAIN || errno == EINTR) {
      if (!WaitFor(POLLIN)) return -1;
      continue;
    }
    if (errno == ECONNRESET) return 0;
    Fail(std::string("the connection failed (") + std::strerror(errno) + ")");
    return -1;
  }
}

void Exchange::Receive(HttpAnswerSink& answer) {
  char buffer[16 << 10];
  while (!answer.Finished()) {
    const ssize_t n = ReadSome(buffer, sizeof buffer);
    if (n < 0) return;
    if (n == 0) return answer.End();
    receivedAny_ = true;
    answer.Feed(std::string_view(buffer, static_cast<size_t>(n)));
  }
}

std::string RequestHead(const HttpCall& call, const Address& a) {
  std::string head =
      call.method + " " + a.path + " HTTP/1.1\r\nHost: " + a.authority +
      "\r\nUser-Agent: gapfill\r\nAccept: */*\r\nAccept-Encoding: identity\r\nConnection: close\r\n";
  if (!call.contentType.empty() || call.method == "POST")
    head += "Content-Type: " + call.contentType + "\r\nContent-Length: " + std::to_string(call.body.size()) +
            "\r\n";
  return head + "\r\n";
}

// Writing to a connection the server has closed raises SIGPIPE, which would
// end the game: this thread holds it back while the request runs.
class HoldSigpipe {
 public:
  HoldSigpipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &before_);
  }
  ~HoldSigpipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec none{0, 0};
    while (sigtimedwait(&pipe, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }

 private:
  sigset_t before_;
};

}  // namespace
}  // namespace sdk

extern "C" __attribute__((visibility("default"))) void gapfill_http_exchange(const sdk::HttpCall& call,
                                                                             const sdk::HttpLimits& limits,
                                                                             sdk::HttpAnswerSink& answer,
                                                                             std::string& error) {
  const auto address = sdk::Split(call.url);
  if (!address) {
    error = "not an http or https address: " + call.url;
    return;
  }
  if (limits.cancel && limits.cancel->Canceled()) {
    error = "canceled";
    return;
  }
  sdk::HoldSigpipe hold;
  sdk::Exchange exchange(limits);
  if (exchange.Connect(*address) && exchange.SendAll(sdk::RequestHead(call, *address)) &&
      exchange.SendAll(call.body))
    exchange.Receive(answer);
  error = exchange.Error();
}
