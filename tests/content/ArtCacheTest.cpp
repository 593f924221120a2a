/*
 * Checks the cache that keeps painted art on disk. Pieces are painted with TextureAtlas::Paint,
 * stored with Write and fetched with Read, which hands them out when the build, the scale and the
 * pieces agree with what was kept. The tests work in temporary folders and bring about failures by
 * changing bytes, or by putting a small disk, a link or a folder in the way. The byte offsets used
 * for the damage follow the layout Write gives the file, so a change of that layout has to be
 * carried over here.
 */
#include "engine/render/ArtCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/PixelImage.h"
#include "support/TempDir.h"
#include "support/TempMount.h"

namespace {

using namespace engine;
using gapfill::test::TempDir;

// At scale 1 the sky alone takes 300 * 400 * 4 = 480,000 bytes of RGBA. The full-disk test relies
// on that: its disk holds 262,144.
std::vector<SpriteArt> SmallArt() {
  return {{"dot", 40, 30, 1, [](PixelImage& i) { i.Fill(Shape::Circle(20, 15, 12), Rgb(200, 40, 40)); }},
          {"sky", 300, 400, 1,
           [](PixelImage& i) { i.Fill(Shape::Box(0, 0, 300, 400), Paint::Vertical(Rgb(90, 160, 250), Rgb(250, 250, 255), 0, 400)); }}};
}

// Compares by position, so the order of the pieces counts. The size check comes first because the
// loop indexes b by a's length.
bool SamePictures(const PaintedArt& a, const PaintedArt& b) {
  if (a.pictures.size() != b.pictures.size()) return false;
  for (size_t i = 0; i < a.pictures.size(); ++i) {
    const auto &p = a.pictures[i], &q = b.pictures[i];
    if (p.name != q.name || p.width != q.width || p.height != q.height || p.w != q.w || p.h != q.h ||
        p.opaque != q.opaque || p.rgba != q.rgba)
      return false;
  }
  return true;
}

TEST(ArtCache, ReadsBackWhatItKeptForThatBuildScaleAndArtOnly) {
  TempDir dir;
  const ArtCache cache(dir / ArtCache::kFileName, "build-a");
  const std::vector<SpriteArt> art = SmallArt();
  const PaintedArt painted = TextureAtlas::Paint(art, 0.5f);
  std::string why;
  ASSERT_TRUE(cache.Write(painted, 0.5f, &why)) << why;
  EXPECT_FALSE(std::filesystem::exists(dir / (std::string(ArtCache::kFileName) + ".tmp")));

  const std::optional<PaintedArt> read = cache.Read(art, 0.5f);
  ASSERT_TRUE(read);
  EXPECT_TRUE(SamePictures(*read, painted));

  EXPECT_FALSE(cache.Read(art, 0.75f)) << "painted for another window size";
  EXPECT_FALSE(ArtCache(cache.file(), "build-b").Read(art, 0.5f)) << "another build's art";
  EXPECT_FALSE(ArtCache(cache.file(), "").Read(art, 0.5f)) << "a build that cannot say which it is";
  // Each variation starts from a fresh copy of the art, so a refusal can come from that one
  // difference alone.
  std::vector<SpriteArt> changed = art;
  changed[0].width = 41;
  EXPECT_FALSE(cache.Read(changed, 0.5f)) << "a piece of another size";
  changed = art;
  changed[1].name = "sea";
  EXPECT_FALSE(cache.Read(changed, 0.5f)) << "a piece renamed";
  changed = art;
  changed.push_back(changed[0]);
  changed.back().name = "dot2";
  EXPECT_FALSE(cache.Read(changed, 0.5f)) << "a piece more";
  // Position is no part of the match. SamePictures is not used here, since it compares index by
  // index.
  std::vector<SpriteArt> reordered{art[1], art[0]};
  EXPECT_TRUE(cache.Read(reordered, 0.5f)) << "the same pieces in another order";

  // Written anew, the new art replaces the old.
  const PaintedArt larger = TextureAtlas::Paint(art, 0.75f);
  ASSERT_TRUE(cache.Write(larger, 0.75f));
  // The file holds one scale at a time: the pictures for 0.5 went when those for 0.75 were
  // written.
  EXPECT_FALSE(cache.Read(art, 0.5f));
  ASSERT_TRUE(cache.Read(art, 0.75f));
  EXPECT_TRUE(SamePictures(*cache.Read(art, 0.75f), larger));
}

// A file cut short (a start killed mid-write without the rename, a disk
// gone bad) or with any byte changed is never taken; nothing crashes on it.
TEST(ArtCache, ADamagedOrTruncatedFileIsIgnored) {
  TempDir dir;
  const ArtCache cache(dir / ArtCache::kFileName, "build-a");
  const std::vector<SpriteArt> art = SmallArt();
  ASSERT_TRUE(cache.Write(TextureAtlas::Paint(art, 1), 1));
  const std::string whole = TempDir::Read(cache.file());
  ASSERT_GT(whole.size(), 1000u);

  struct Damage {
    const char* what;
    std::string bytes;
  };
  std::string flippedPixel = whole, flippedHeader = whole, flippedSum = whole, hugeName = whole;
  // The dot has 40 * 30 * 4 = 4,800 bytes and the sky 480,000, so the middle of the file falls
  // within the sky's pixels.
  flippedPixel[whole.size() / 2] ^= 0x01;
  // Byte 10 lies in the four bytes between the magic (0 to 7) and the build's name (12 to 18).
  flippedHeader[10] ^= 0x40;
  flippedSum.back() ^= 0x80;
  // The first picture's name length (after the magic, the version and the scale and count).
  const size_t nameAt = 8 + 4 + std::string("build-a").size() + 4 + 4;
  // nameAt is 8 + 4 + 7 + 4 + 4 = 27, so byte 30 is the top one of a little-endian length: the 3
  // of "dot" becomes 0x7f000003, or 2,130,706,435.
  hugeName[nameAt + 3] = '\x7f';
  for (const Damage& d : {Damage{"empty", ""}, Damage{"the magic only", whole.substr(0, 8)},
                          Damage{"cut in the header", whole.substr(0, 30)},
                          Damage{"cut in the pixels", whole.substr(0, whole.size() / 2)},
                          Damage{"the checksum missing", whole.substr(0, whole.size() - 8)},
                          Damage{"a byte more", whole + "x"}, Damage{"a pixel changed", flippedPixel},
                          Damage{"the version changed", flippedHeader}, Damage{"the checksum changed", flippedSum},
                          Damage{"a name two gigabytes long", hugeName},
                          Damage{"another file", std::string(whole.size(), 'z')}}) {
    // The damaged bytes replace the good file while build, scale and art still match, so the bytes
    // alone must make Read refuse.
    TempDir::Write(cache.file(), d.bytes);
    EXPECT_FALSE(cache.Read(art, 1)) << d.what;
  }
  // Then it is written anew and read.
  ASSERT_TRUE(cache.Write(TextureAtlas::Paint(art, 1), 1));
  EXPECT_TRUE(cache.Read(art, 1));
}

TEST(ArtCache, ArtTooLargeOrAFolderThatCannotTakeItLeavesNoFile) {
  TempDir dir;
  // Over the bound: not written at all.
  std::vector<SpriteArt> huge{{"wall", 4200, 4200, 1, [](PixelImage&) {}}};
  const ArtCache cache(dir / ArtCache::kFileName, "build-a");
  std::string why;
  // The size alone decides, so the painter draws nothing: 4200 * 4200 * 4 = 70,560,000 bytes. The
  // reason must name a size in MB.
  EXPECT_FALSE(cache.Write(TextureAtlas::Paint(huge, 1), 1, &why));
  EXPECT_NE(why.find("MB"), std::string::npos) << why;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  const ArtCache missing(dir / "no-such-folder" / ArtCache::kFileName, "build-a");
  EXPECT_FALSE(missing.Write(TextureAtlas::Paint(SmallArt(), 1), 1, &why));
  EXPECT_FALSE(missing.Read(SmallArt(), 1));

  gapfill::test::TempMount disk(256 << 10);
  if (!disk.ok()) GTEST_SKIP() << disk.error();
  const ArtCache full(disk.path() / ArtCache::kFileName, "build-a");
  EXPECT_FALSE(full.Write(TextureAtlas::Paint(SmallArt(), 1), 1, &why)) << "the art is larger than the disk";
  EXPECT_TRUE(std::filesystem::is_empty(disk.path())) << "the part written is removed";
}

// The temporary file is never written through a link, and a cache that
// cannot be put in place says why (not "Success").
TEST(ArtCache, ALinkedTemporaryFileOrAFailedRenameLeavesWhatIsThereAndSaysWhy) {
  TempDir dir;
  TempDir::Write(dir / "precious.txt", "keep me");
  const ArtCache cache(dir / ArtCache::kFileName, "build-a");
  std::filesystem::create_symlink(dir / "precious.txt", dir / (std::string(ArtCache::kFileName) + ".tmp"));
  std::string why;
  EXPECT_FALSE(cache.Write(TextureAtlas::Paint(SmallArt(), 1), 1, &why));
  EXPECT_NE(why.find("it is a symbolic link, which the game does not follow"), std::string::npos) << why;
  EXPECT_EQ(TempDir::Read(dir / "precious.txt"), "keep me");

  // The cache's own name taken by a folder that is not empty: the rename fails.
  TempDir other;
  // A file cannot be renamed over a folder, so Write gets as far as its last step and fails there.
  std::filesystem::create_directories(other / ArtCache::kFileName / "inside");
  const ArtCache blocked(other / ArtCache::kFileName, "build-a");
  EXPECT_FALSE(blocked.Write(TextureAtlas::Paint(SmallArt(), 1), 1, &why));
  EXPECT_EQ(why.rfind("cannot rename the cache into place: ", 0), 0u) << why;
  // "Success" is the system's text for error code 0, which would mean the rename's own code was
  // lost before the message was built.
  EXPECT_EQ(why.find("Success"), std::string::npos) << why;
}

}  // namespace
