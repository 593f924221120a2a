/*
 * Turns the bytes of an HTTP/1.x answer, cut anywhere, into a status, headers and a body. Feed
 * runs a state machine: in line states it gathers text in line_ until a newline and hands it to
 * Line, which picks the parser for the current state; in body states it passes raw bytes to
 * TakeBody. EndOfHeaders decides how the body is framed and so which state comes next. Fail and
 * Done are final, and End settles what a closed connection means for the state reached.
 */
#include "sdk/HttpAnswerReader.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace sdk {
namespace {

constexpr size_t kMaxChunkLine = 1024;

bool IsTokenChar(char c) {
  // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  // Views carry no terminating zero, so the sizes must match before that many characters are
  // compared.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::optional<std::string> HttpAnswerReader::Header(std::string_view name) const {
  for (const auto& [n, v] : headers_)
    if (SameName(n, name)) return v;
  return std::nullopt;
}

// Drops what was read of the body, so a failed answer leaves only its reason; Finished then holds
// and Feed takes no more.
void HttpAnswerReader::Fail(std::string why) {
  state_ = State::Failed;
  error_ = std::move(why);
  std::string().swap(body_);  // and its memory
  line_.clear();
}

bool HttpAnswerReader::InLine() const {
  return state_ == State::StatusLine || state_ == State::Headers || state_ == State::ChunkSize ||
         state_ == State::ChunkEnd || state_ == State::Trailers;
}

void HttpAnswerReader::Feed(std::string_view bytes) {
  if (!bytes.empty()) receivedAny_ = true;
  // Bytes after the end of the answer are ignored, as Finished is tested again after each line or
  // piece of body.
  while (!bytes.empty() && !Finished()) {
    if (InLine()) {
      const size_t nl = bytes.find('\n');
      const size_t take = nl == std::string_view::npos ? bytes.size() : nl + 1;
      const bool head = state_ == State::StatusLine || state_ == State::Headers || state_ == State::Trailers;
      if (head) {
        // Counted per piece, line ends included, before anything is stored. The count is not reset
        // after an interim answer, so a long run of those meets the bound too.
        headerBytes_ += take;
        if (headerBytes_ > kMaxHeaderBytes)
          return Fail("the answer's headers are larger than " + std::to_string(kMaxHeaderBytes >> 10) +
                      " KB");
      } else if (line_.size() + take > kMaxChunkLine) {
        return Fail("the answer's chunk line is longer than " + std::to_string(kMaxChunkLine) + " bytes");
      }
      line_.append(bytes.substr(0, nl == std::string_view::npos ? take : nl));
      bytes.remove_prefix(take);
      if (nl == std::string_view::npos) return;
      // The carriage return is removed from the joined line, since it may have come in an earlier
      // call than its newline.
      if (!line_.empty() && line_.back() == '\r') line_.pop_back();
      // Line gets a view of this local string, not of line_, which Fail clears while the view may
      // be in use.
      std::string line = std::move(line_);
      line_.clear();
      Line(line);
      continue;
    }
    if (state_ == State::Body || state_ == State::ChunkData) {
      // left_ is above zero in both states, as zero lengths and zero chunks go elsewhere, so each
      // pass consumes something. With 10 left and 4 bytes here, 4 are taken and 6 remain.
      const size_t take = static_cast<size_t>(std::min<uint64_t>(left_, bytes.size()));
      if (!TakeBody(bytes.substr(0, take))) return;
      bytes.remove_prefix(take);
      left_ -= take;
      if (left_ == 0) state_ = state_ == State::Body ? State::Done : State::ChunkEnd;
      continue;
    }
    // Until the connection closes.
    if (!TakeBody(bytes)) return;
    bytes = {};
  }
}

bool HttpAnswerReader::TakeBody(std::string_view bytes) {
  const size_t size = body_.size() + bytes.size();
  if (size > maxBody_) {
    Fail("the answer is larger than " + std::to_string(maxBody_) + " bytes");
    return false;
  }
  // The body doubles as it grows, but once past half the bound it goes
  // straight to the bound: a body and the copy it grows into then never hold
  // more than the bound together, whatever the answer's framing.
  if (size > body_.capacity()) {
    // A single piece may exceed twice the capacity, so the new size is the least that is reserved.
    const size_t doubled = std::max(size, 2 * body_.capacity());
    body_.reserve(doubled > maxBody_ / 2 ? maxBody_ : doubled);
  }
  body_.append(bytes);
  return true;
}

void HttpAnswerReader::End() {
  if (Finished()) return;
  // Without a length or chunks, the close itself marks the end of the body; in the other
  // unfinished states it cuts the answer short.
  if (state_ == State::UntilClose) {
    state_ = State::Done;
    return;
  }
  Fail(receivedAny_ ? "the server closed the connection before its whole answer"
                    : "the server sent no answer");
}

void HttpAnswerReader::Line(std::string_view line) {
  switch (state_) {
    case State::StatusLine:
      return StatusLine(line);
    case State::Headers:
      // An empty line never reaches HeaderLine, which reads the first character unchecked.
      return line.empty() ? EndOfHeaders() : HeaderLine(line);
    case State::ChunkSize:
      return ChunkSizeLine(line);
    case State::ChunkEnd:
      // A chunk's data is followed by a line end of its own, so the line read here must be empty;
      // text in it means the data ran past the size announced.
      if (!line.empty()) return Fail("the answer's chunks are not framed as HTTP frames them");
      state_ = State::ChunkSize;
      return;
    case State::Trailers:
      if (line.empty()) state_ = State::Done;  // trailers are read and passed over
      return;
    default:
      return;
  }
}

// "HTTP/1.1 200 OK": the version, three digits, an optional reason.
void HttpAnswerReader::StatusLine(std::string_view line) {
  // The size is tested first, so the fixed positions after it exist. "HTTP/1.1 200" passes without
  // a reason; "HTTP/2 200 OK" fails at the seventh character.
  const bool form = line.size() >= 12 && line.substr(0, 7) == "HTTP/1." &&
                    std::isdigit(static_cast<unsigned char>(line[7])) && line[8] == ' ' &&
                    std::all_of(line.begin() + 9, line.begin() + 12,
                                [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
                    (line.size() == 12 || line[12] == ' ');
  if (!form) return Fail("the server's answer is not HTTP");
  status_ = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  if (status_ < 100) return Fail("the server's answer is not HTTP");
  // Headers of an interim answer must not be found as those of the real one.
  headers_.clear();
  state_ = State::Headers;
}

void HttpAnswerReader::HeaderLine(std::string_view line) {
  if (line.front() == ' ' || line.front() == '\t') {
    // A value folded onto the next line, as older servers may send it.
    if (headers_.empty()) return Fail("the answer's headers are not HTTP headers");
    // A value "a" followed by the line "  b" becomes "a b". Folded lines add no entry, so they
    // count towards the bytes but not towards kMaxHeaders.
    headers_.back().second += ' ';
    headers_.back().second += Trim(line);
    return;
  }
  const size_t colon = line.find(':');
  // A space is no token character, so "Name : x" is refused as well as a line with no name.
  if (colon == std::string_view::npos || colon == 0 ||
      !std::all_of(line.begin(), line.begin() + colon, IsTokenChar))
    return Fail("the answer's headers are not HTTP headers");
  if (headers_.size() == kMaxHeaders)
    return Fail("the answer has more than " + std::to_string(kMaxHeaders) + " headers");
  headers_.emplace_back(std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
}

void HttpAnswerReader::EndOfHeaders() {
  if (status_ < 200) {  // an interim answer: the real one follows
    state_ = State::StatusLine;
    return;
  }
  if (auto coding = Header("Content-Encoding"); coding && !SameName(Trim(*coding), "identity"))
    return Fail("the answer is compressed (" + *coding + "), which the game does not ask for");
  // These have no body whatever length they announce, so waiting for one could last until the
  // close.
  if (status_ == 204 || status_ == 304) {
    state_ = State::Done;
    return;
  }
  // Tested before Content-Length, which is then not even parsed: the transfer coding decides the
  // framing when both are sent.
  if (auto transfer = Header("Transfer-Encoding")) {
    std::string_view codings = Trim(*transfer);
    const size_t comma = codings.rfind(',');
    const std::string_view last = Trim(comma == std::string_view::npos ? codings : codings.substr(comma + 1));
    state_ = SameName(last, "chunked") ? State::ChunkSize : State::UntilClose;
    return;
  }
  std::optional<uint64_t> length;
  for (const auto& [name, value] : headers_) {
    if (!SameName(name, "Content-Length")) continue;
    const std::string_view text = Trim(value);
    uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be digits that fit 64 bits: "12x", "-1" and "5, 5" fail. A repeated
    // header passes if it gives the same number.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || (length && *length != n))
      return Fail("the answer's length is not a length");
    length = n;
  }
  if (!length) {
    state_ = State::UntilClose;
    return;
  }
  if (*length > maxBody_) return Fail("the answer is larger than " + std::to_string(maxBody_) + " bytes");
  left_ = *length;
  state_ = left_ == 0 ? State::Done : State::Body;
}

// A chunk's size in hexadecimal digits, perhaps followed by extensions.
void HttpAnswerReader::ChunkSizeLine(std::string_view line) {
  // With no semicolon, find gives npos and the whole line is kept. "1A;x=y" gives "1A", a chunk of
  // 26 bytes.
  const std::string_view size = Trim(line.substr(0, line.find(';')));
  uint64_t n = 0;
  const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), n, 16);
  if (size.empty() || ec != std::errc() || end != size.data() + size.size())
    return Fail("the answer's chunks are not framed as HTTP frames them");
  if (n == 0) {
    state_ = State::Trailers;
    return;
  }
  // Written as a subtraction because adding a huge n could wrap around; body_ never exceeds
  // maxBody_, so this cannot. With a bound of 100 and 90 read, a chunk of 11 is refused before its
  // data.
  if (n > maxBody_ - body_.size())
    return Fail("the answer is larger than " + std::to_string(maxBody_) + " bytes");
  left_ = n;
  state_ = State::ChunkData;
}

}  // namespace sdk
