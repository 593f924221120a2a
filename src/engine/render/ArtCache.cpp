/*
 * Stores painted pictures in one binary file and loads them back only if they match the build
 * version, the scale and the art asked for. The file holds the magic, version, scale and picture
 * count, then each picture's fields and pixels, and last a checksum of all before it. Write and
 * Read must agree on this order and on every field's width, as values are stored as they lie in
 * memory. Reader and Writer feed the same Checksum as they go, and Read gives nothing at all when
 * any check fails.
 */
#include "engine/render/ArtCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "engine/core/DataDir.h"
#include "engine/core/MappedFile.h"

namespace engine {
namespace {

constexpr char kMagic[8] = {'G', 'F', 'A', 'R', 'T', 'C', '1', '\n'};
constexpr uint32_t kMaxName = 256;

// A checksum of every byte written, eight at a time in four lanes (words
// one to four of every 32 bytes, each lane its own chain, so the four run
// side by side): cheap beside reading the file, and any damaged or
// reordered word changes it.
class Checksum {
 public:
  // How the data is split between calls does not matter on a little-endian machine: three bytes
  // and then five give the same word as eight at once. The 32-byte loop puts word l into lane l,
  // so it may run only when the next lane is 0; otherwise the single-word loop below carries on
  // from the current lane.
  void Add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; n > 0 && used_ != 0; --n) Byte(*p++);  // the word begun before
    if (lane_ == 0) {
      for (; n >= 32; n -= 32, p += 32) {
        uint64_t w[4];
        std::memcpy(w, p, 32);
        for (int l = 0; l < 4; ++l) h_[l] = Mixed(h_[l], w[l]);
      }
    }
    for (; n >= 8; n -= 8, p += 8) {
      std::memcpy(&tail_, p, 8);
      Word();
    }
    for (; n > 0; --n) Byte(*p++);
  }
  uint64_t Value() const {
    // Works on a copy, so more can be added afterwards. The unfinished word holds at most seven
    // bytes, which leaves its top byte free for their count; without it, "ab" and "ab" followed by
    // a zero byte would give the same sum.
    Checksum c = *this;
    c.tail_ ^= static_cast<uint64_t>(c.used_) << 56;
    c.Word();
    uint64_t h = 0x243F6A8885A308D3ull;
    for (uint64_t lane : c.h_) h = Mixed(h, lane);
    return h ^ (h >> 31);
  }

 private:
  static uint64_t Mixed(uint64_t h, uint64_t word) {
    // Multiplying by an odd number and the shifted xor can both be undone, so for a given `h` two
    // different words never give the same result.
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
  }
  // Bytes gather into a word lowest first, as a little-endian load reads them.
  void Byte(unsigned char b) {
    tail_ |= static_cast<uint64_t>(b) << (8 * used_);
    if (++used_ == 8) Word();
  }
  void Word() {
    h_[lane_] = Mixed(h_[lane_], tail_);
    lane_ = (lane_ + 1) % 4;
    tail_ = 0;
    used_ = 0;
  }
  // These starting values shape every stored sum: change them and files already written no longer
  // match.
  uint64_t h_[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull};
  uint64_t tail_ = 0;
  unsigned used_ = 0, lane_ = 0;
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads the file's fields from its bytes, feeding the checksum.
struct Reader {
  const unsigned char* at;
  uint64_t left;  // bytes of the file not read yet, the checksum's excluded
  Checksum sum;
  bool Bytes(void* to, size_t n) {
    // Checked before anything is copied, so a damaged length cannot read past the mapped bytes.
    if (n > left) return false;
    std::memcpy(to, at, n);
    Skip(n);
    return true;
  }
  // Straight into the picture: no zeroed buffer first.
  bool Into(std::vector<uint8_t>& to, size_t n) {
    if (n > left) return false;
    to.assign(at, at + n);
    Skip(n);
    return true;
  }
  void Skip(size_t n) {
    sum.Add(at, n);
    at += n;
    left -= n;
  }
  template <class T>
  bool Value(T& v) {
    return Bytes(&v, sizeof v);
  }
  bool Text(std::string& s) {
    uint32_t n = 0;
    // The length is limited before the resize, so a damaged one cannot ask for gigabytes.
    if (!Value(n) || n > kMaxName) return false;
    s.resize(n);
    return Bytes(s.data(), n);
  }
};

struct Writer {
  std::FILE* f;
  Checksum sum;
  // Once false it stays false and later writes are skipped, so Write needs to test it only at the
  // end.
  bool ok = true;
  void Bytes(const void* from, size_t n) {
    ok = ok && std::fwrite(from, 1, n, f) == n;
    sum.Add(from, n);
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  void Text(const std::string& s) {
    Value(static_cast<uint32_t>(s.size()));
    Bytes(s.data(), s.size());
  }
};

}  // namespace

ArtCache::ArtCache(std::filesystem::path file, std::string version)
    : file_(std::move(file)), version_(std::move(version)) {}

std::optional<PaintedArt> ArtCache::Read(const std::vector<SpriteArt>& art, float scale) const {
  if (version_.empty()) return std::nullopt;
  const MappedFile file(file_, kMaxBytes, true);
  // Also keeps the subtraction in the next line from wrapping round.
  if (file.size() < sizeof kMagic + sizeof(uint64_t)) return std::nullopt;
  Reader in{file.data(), file.size() - sizeof(uint64_t), {}};
  char magic[sizeof kMagic];
  std::string version;
  float fileScale = 0;
  uint32_t count = 0;
  // The fields are read in file order and the first mismatch stops the chain. `count` is compared
  // with the art before it sizes the vector below.
  if (!in.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 || !in.Text(version) ||
      version != version_ || !in.Value(fileScale) || fileScale != scale || !in.Value(count) || count != art.size())
    return std::nullopt;
  // Each piece of the art once: as many pictures as pieces, none twice.
  std::unordered_map<std::string_view, const SpriteArt*> wanted;
  // The keys are views of the names in `art`. A name listed twice gets one entry, so the second
  // picture of that name is refused as already taken.
  for (const SpriteArt& a : art) wanted.emplace(a.name, &a);
  PaintedArt painted;
  painted.pictures.resize(count);
  for (size_t i = 0; i < count; ++i) {
    PaintedArt::Picture& p = painted.pictures[i];
    uint8_t opaque = 0;
    if (!in.Text(p.name) || !in.Value(p.width) || !in.Value(p.height) || !in.Value(p.w) || !in.Value(p.h) ||
        !in.Value(opaque) || p.w <= 0 || p.h <= 0 || opaque > 1)
      return std::nullopt;
    const auto piece = wanted.find(p.name);
    if (piece == wanted.end() || piece->second == nullptr || piece->second->width != p.width ||
        piece->second->height != p.height)
      return std::nullopt;
    piece->second = nullptr;  // taken
    // Both sides are known to be positive here, so the casts keep their values: 100 by 50 needs
    // 20000 bytes.
    const uint64_t bytes = static_cast<uint64_t>(p.w) * static_cast<uint64_t>(p.h) * 4;
    if (bytes > in.left) return std::nullopt;
    p.opaque = opaque == 1;
    if (!in.Into(p.rgba, bytes)) return std::nullopt;
  }
  uint64_t stored = 0;
  // `left` leaves out the last eight bytes, so this copy stays inside the file even when bytes
  // remain unread; the next line then refuses such a file.
  std::memcpy(&stored, in.at, sizeof stored);  // the last eight bytes
  if (in.left != 0 || stored != in.sum.Value()) return std::nullopt;
  return painted;
}

bool ArtCache::Write(const PaintedArt& painted, float scale, std::string* why) const {
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (version_.empty()) return fail("this build has no build ID to mark the cache with");
  // Adds up the exact file size before anything is created: four bytes before each text for its
  // length, and per picture 8 + 8 for the four dimensions and 1 for `opaque`. A change to the
  // format has to be made here too.
  uint64_t bytes = sizeof kMagic + 4 + version_.size() + sizeof scale + 4 + sizeof(uint64_t);
  for (const auto& p : painted.pictures) bytes += 4 + p.name.size() + 8 + 8 + 1 + p.rgba.size();
  if (bytes > kMaxBytes) return fail("the art takes " + std::to_string(bytes >> 20) + " MB, more than a cache may");
  std::filesystem::path temp = file_;
  temp += ".tmp";
  {
    // Not through a link: a temporary file that is one would overwrite what it points at.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    File f(fd >= 0 ? ::fdopen(fd, "wb") : nullptr);
    if (!f) {
      // Saved before close can change it. If fdopen failed, the descriptor still belongs to this
      // function and has to be closed here.
      const int err = errno;
      if (fd >= 0) ::close(fd);
      return fail("cannot create " + temp.string() + ": " + DataDir::Why(err));
    }
    Writer out{f.get(), {}};
    out.Bytes(kMagic, sizeof kMagic);
    out.Text(version_);
    out.Value(scale);
    out.Value(static_cast<uint32_t>(painted.pictures.size()));
    for (const auto& p : painted.pictures) {
      out.Text(p.name);
      out.Value(p.width);
      out.Value(p.height);
      out.Value(p.w);
      out.Value(p.h);
      out.Value(static_cast<uint8_t>(p.opaque ? 1 : 0));
      out.Bytes(p.rgba.data(), p.rgba.size());
    }
    // Written past the Writer, as the sum does not cover itself.
    const uint64_t sum = out.sum.Value();
    out.ok = out.ok && std::fwrite(&sum, sizeof sum, 1, f.get()) == 1;
    // Closing flushes what is still buffered, so a full disk may show only here. The release keeps
    // the deleter from closing the file a second time.
    const bool closed = std::fclose(f.release()) == 0;
    if (!out.ok || !closed) {
      const std::string reason = std::strerror(errno);
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return fail("cannot write " + temp.string() + ": " + reason);
    }
  }
  std::error_code ec;
  // Reached only with a complete, closed file, so a failed write leaves the previous cache in
  // place.
  std::filesystem::rename(temp, file_, ec);
  if (ec) {
    const std::string reason = ec.message();  // before the removal can overwrite it
    std::filesystem::remove(temp, ec);
    return fail("cannot rename the cache into place: " + reason);
  }
  return true;
}

}  // namespace engine
