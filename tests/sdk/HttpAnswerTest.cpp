// The services' HTTP requests against servers that answer well, badly, or
// with no end: what comes back, and why not, in words a player can read.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <thread>

#include "sdk/HttpAnswerReader.h"
#include "sdk/HttpRequest.h"
#include "support/LocalHttpServer.h"
#include "support/RawServer.h"
#include "support/TempDir.h"

namespace gapfill::test {
namespace {

using namespace std::chrono_literals;

// What came of one answer. The compiler-made comparison lets a case check completion, status, body
// and error together.
struct Read {
  bool done;
  int status;
  std::string body, error;
  bool operator==(const Read&) const = default;
};

// Feeds the text in pieces until the reader is finished, by success or by refusal. The last piece
// may be shorter, since substr stops at the end of the text, and an empty text is never fed at
// all. End tells the reader that the connection closed; without it an answer that runs to the
// close would stay open.
Read ReadAnswer(std::string_view text, size_t maxBody, bool close, size_t piece) {
  sdk::HttpAnswerReader reader(maxBody);
  for (size_t at = 0; at < text.size() && !reader.Finished(); at += piece)
    reader.Feed(text.substr(at, piece));
  if (close) reader.End();
  // The status counts only for a complete answer. "Cut short" has read its 200 and still expects
  // 0.
  return {reader.Done(), reader.Done() ? reader.Status() : 0, reader.Body(), reader.Error()};
}

// GoogleTest prints a failed comparison through this. It finds the operator because it stands in
// the same namespace as Read.
std::ostream& operator<<(std::ostream& out, const Read& r) {
  return out << (r.done ? "done " : "not done ") << r.status << " '" << r.body << "' (" << r.error << ")";
}

// Each answer is read whole, a byte at a time and in pieces of seven: the
// same either way.
TEST(HttpAnswerReaderTest, ReadsEveryFramingAndRefusesWhatIsNotHttpOrTooLarge) {
  // 101 headers of a few bytes each pass the limit on their number long before the one on their
  // size.
  const std::string manyHeaders = [] {
    std::string s = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 101; ++i) s += "X-" + std::to_string(i) + ": a\r\n";
    return s + "\r\n";
  }();
  struct Case {
    const char* what;
    std::string text;
    bool close;  // the server closes the connection after the text
    Read expected;
  };
  // Each case is read with a bound of 100 bytes. A Content-Length of 101 is refused from the
  // header alone, with no body sent. The chunk sizes are hexadecimal: 40 is 64 bytes, so the
  // second chunk would bring 128 and is refused at its size line, before its data.
  const Case cases[] = {
      {"a length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, {true, 200, "hello", ""}},
      {"chunks, an extension and a trailer",
       "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n5;x=1\r\nhello\r\n6\r\n world\r\n0\r\nX-T: "
       "1\r\n\r\n",
       false,
       {true, 201, "hello world", ""}},
      {"to the close", "HTTP/1.0 200 OK\r\n\r\nabc", true, {true, 200, "abc", ""}},
      {"an interim answer first",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n",
       false,
       {true, 204, "", ""}},
      {"bare line feeds", "HTTP/1.1 413 Too Large\nContent-Length: 2\n\nno", false, {true, 413, "no", ""}},
      {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n", false, {false, 0, "", "the server's answer is not HTTP"}},
      {"a header without a colon",
       "HTTP/1.1 200 OK\r\nno colon\r\n\r\n",
       false,
       {false, 0, "", "the answer's headers are not HTTP headers"}},
      {"101 headers", manyHeaders, false, {false, 0, "", "the answer has more than 100 headers"}},
      {"one header of 70 KB",
       "HTTP/1.1 200 OK\r\nX-Long: " + std::string(70 << 10, 'a') + "\r\n\r\n",
       false,
       {false, 0, "", "the answer's headers are larger than 64 KB"}},
      {"a length over the bound",
       "HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n",
       false,
       {false, 0, "", "the answer is larger than 100 bytes"}},
      {"chunks over the bound",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'a') + "\r\n40\r\n",
       false,
       {false, 0, "", "the answer is larger than 100 bytes"}},
      {"a body to the close over the bound",
       "HTTP/1.1 200 OK\r\n\r\n" + std::string(101, 'a'),
       false,
       {false, 0, "", "the answer is larger than 100 bytes"}},
      {"two lengths",
       "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
       false,
       {false, 0, "", "the answer's length is not a length"}},
      {"a chunk size that is no number",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
       false,
       {false, 0, "", "the answer's chunks are not framed as HTTP frames them"}},
      {"compressed unasked",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 1\r\n\r\nx",
       false,
       {false, 0, "", "the answer is compressed (gzip), which the game does not ask for"}},
      {"cut short",
       "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
       true,
       {false, 0, "", "the server closed the connection before its whole answer"}},
      {"nothing at all", "", true, {false, 0, "", "the server sent no answer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Single bytes split every line end and chunk size between two calls, so the reader has to
    // carry its state from one Feed to the next.
    for (size_t piece : {c.text.size() + 1, size_t{1}, size_t{7}})
      EXPECT_EQ(ReadAnswer(c.text, 100, c.close, piece), c.expected) << "in pieces of " << piece;
  }
  sdk::HttpAnswerReader reader(100);
  // Names are found whatever their case, spaces around a value are dropped, and a value continued
  // on an indented line is joined with one space.
  reader.Feed("HTTP/1.1 429 Slow\r\nretry-after:  120 \r\nX-Folded: a\r\n  b\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(reader.Header("Retry-After"), "120");
  EXPECT_EQ(reader.Header("x-folded"), "a b");
}

// However the body comes (with a length, in chunks, until the close), the
// reader never holds much more than its bound: its body grows to the bound at
// most, and only from at most half of it, so the old body and its copy in the
// new one fit in the bound too (a string doubling from just under the bound
// held three times it). A refused body is let go.
TEST(HttpAnswerReaderTest, ABodyNeverHoldsMoreThanItsBound) {
  const size_t bound = 1'000'000;  // not a power of two: doubling does not land on it
  // 4093 is ffd in hexadecimal, the size written before this piece in the chunked case.
  const std::string piece(4093, 'a');
  struct Case {
    const char* what;
    std::string head, again;
    bool refused;
  };
  // The length equals the bound, so the first case completes: 244 pieces bring 998,692 bytes, and
  // the reader takes only what it still needs from the next. The other two never say where they
  // end, so they run past the bound and are refused.
  const Case cases[] = {
      {"with a length", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bound) + "\r\n\r\n", piece,
       false},
      {"in chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "ffd\r\n" + piece + "\r\n",
       true},
      {"until the close", "HTTP/1.1 200 OK\r\n\r\n", piece, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sdk::HttpAnswerReader reader(bound);
    reader.Feed(c.head);
    while (!reader.Finished()) {
      // Noted before the Feed, because a growth is judged by how much the old body held when it
      // was copied.
      const size_t size = reader.Body().size(), capacity = reader.Body().capacity();
      reader.Feed(c.again);
      // Capacity is checked, not size, because it is the memory really held.
      ASSERT_LE(reader.Body().capacity(), bound);
      if (reader.Body().capacity() > capacity) {
        // While a string grows, the old and the new buffer exist together. With a bound of
        // 1,000,000 a growth may start from 500,000 bytes at most.
        ASSERT_LE(2 * size, bound) << "grown from " << size << " bytes";
      }
    }
    EXPECT_EQ(reader.Done(), !c.refused) << reader.Error();
    if (c.refused) {
      // Clearing a string usually keeps its memory, so a small capacity shows that the buffer was
      // given back. The 64 leaves room for the few characters a string may hold within itself.
      EXPECT_LT(reader.Body().capacity(), 64u);
    }
  }
}

// A server that never stops sending is cut off at the bound, long before the
// deadline, whatever part of the answer it draws out.
TEST(HttpRequestTest, AnAnswerWithoutEndIsCutOffAtItsBound) {
  struct Case {
    const char* what;
    std::string start, again;  // sent once, then again and again
    const char* error;
  };
  // A small header line meets the limit of 100 headers after some 800 bytes, while one endless
  // line can only meet the limit on size. An interim answer is just 25 bytes, so its case passes
  // only if the size is added up across all of them.
  const Case cases[] = {
      {"one header line", "HTTP/1.1 200 OK\r\nX-Long: ", std::string(4096, 'a'),
       "the answer's headers are larger than 64 KB"},
      {"header lines", "HTTP/1.1 200 OK\r\n", "X-A: b\r\n", "the answer has more than 100 headers"},
      {"the status line", "HTTP/1.1 200 ", std::string(4096, 'a'),
       "the answer's headers are larger than 64 KB"},
      {"interim answers", "", "HTTP/1.1 100 Continue\r\n\r\n", "the answer's headers are larger than 64 KB"},
      {"a body", "HTTP/1.1 200 OK\r\n\r\n", std::string(4096, 'a'), "the answer is larger than 65536 bytes"},
      {"chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
       "1000\r\n" + std::string(4096, 'a') + "\r\n", "the answer is larger than 65536 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawServer server([&](RawServer::Connection& connection) {
      connection.ReadRequestHead();
      if (!connection.Send(c.start)) return;
      // The loop has no other way out than a failed Send, so the handler ends only when the client
      // has dropped the connection.
      while (connection.Send(c.again)) {
      }
    });
    // The 60 s are far more than the test needs: an error that names a size, not the time, shows
    // which limit ended the request. The bound of 64 << 10 is the 65536 in the expected texts.
    const sdk::HttpResponse answer = sdk::HttpRequest::PostJson(server.Url("/batch"), "{}", {60s, 64 << 10});
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(answer.error, c.error);
  }
}

std::filesystem::path SelfSignedCertificate(const TempDir& dir) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  // The name still belongs to the certificate: adding an entry changes the certificate itself, and
  // the name must not be freed here.
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                             -1, -1, 0);
  // Issuer and subject are the same name, which together with signing by its own key makes it
  // self-signed. Signing comes last because the signature covers the fields set before it.
  X509_set_issuer_name(cert, name);
  X509_sign(cert, key, EVP_sha256());
  FILE* out = std::fopen((dir / "cert.pem").c_str(), "w");
  PEM_write_X509(out, cert);
  std::fclose(out);
  out = std::fopen((dir / "key.pem").c_str(), "w");
  // Without a cipher the key is written unencrypted, so the server can load it with no passphrase.
  PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
  // The certificate holds its own reference to the key, so both are released here.
  X509_free(cert);
  EVP_PKEY_free(key);
  return dir.path();
}

// Why a request has no answer, in the player's words (they reach the
// terminal as "remote configuration: ...").
TEST(HttpRequestTest, WhyThereIsNoAnswerIsSaidInWords) {
  TempDir dir;
  // Has to come before the server below, whose constructor loads both files.
  SelfSignedCertificate(dir);
  httplib::SSLServer tls((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
  tls.Get("/",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
  // Binding first makes the port known before the serving thread starts. Listening needs that
  // thread because it blocks until stop is called.
  const int tlsPort = tls.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { tls.listen_after_bind(); });
  while (!tls.is_running()) std::this_thread::sleep_for(1ms);
  // Takes the request and keeps the connection open without a word, so that only the client's time
  // limit can end the wait.
  RawServer silent([](RawServer::Connection& c) {
    c.ReadRequestHead();
    while (!c.Stopping()) std::this_thread::sleep_for(5ms);
  });
  // Returns right after the request, which ends the connection with nothing sent.
  RawServer hangsUp([](RawServer::Connection& c) { c.ReadRequestHead(); });

  struct Case {
    std::string url;
    const char* error;
  };
  // Names under .invalid are reserved never to exist, so the lookup fails on any network.
  const Case cases[] = {
      {LocalHttpServer::UrlOf(LocalHttpServer::UnusedPort(), "/"), "nothing listens at that address"},
      {"https://127.0.0.1:" + std::to_string(tlsPort) + "/",
       "the server's certificate is not trusted (self-signed certificate)"},
      {silent.Url(), "the server sent no answer in time"},
      {hangsUp.Url(), "the server sent no answer"},
      {"http://no-such-host.invalid/", "the server's name cannot be found (no-such-host.invalid: "},
      {"ftp://127.0.0.1/", "not an http or https address: ftp://127.0.0.1/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Half a second is what the silent server costs the test.
    const sdk::HttpResponse answer = sdk::HttpRequest::Get(c.url, {500ms, 1 << 20});
    EXPECT_FALSE(answer.answered);
    // Only the beginning is compared, since the resolver's own words after the host name differ
    // between systems.
    EXPECT_EQ(answer.error.substr(0, std::strlen(c.error)), c.error);
  }
  // Stopping lets the listening call return. The join must follow before the thread object goes,
  // because destroying a joinable thread ends the program.
  tls.stop();
  serving.join();
}

}  // namespace
}  // namespace gapfill::test
