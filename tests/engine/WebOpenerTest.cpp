/*
 * Checks how a web address is vetted and handed to an outside program. Two tests replace or bypass
 * a stage: one swaps the launcher for a recorder to see which addresses get through, the other
 * calls SpawnOpener directly with a script that writes down its arguments. The last test covers an
 * opener that cannot be started, where the result is false and one log line.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "engine/core/LogCapture.h"
#include "engine/core/RunState.h"
#include "engine/platform/WebOpener.h"
#include "support/TempDir.h"

using engine::WebOpener;
using gapfill::test::TempDir;

TEST(WebOpener, OnlyHttpAndHttpsAddressesReachTheOpener) {
  engine::RunState run;  // the test's: its launcher ends with it
  std::vector<std::string> opened;
  WebOpener::SetLauncher([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool accepted;
  } cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/a?b=c#d", true},
      {"https://example.com/?q=a;b&c=$(id)", true},  // no shell ever sees it
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"ftp://example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n--help", false},
      {"-https://example.com", false},
      {"", false},
  };
  engine::LogCapture log;
  // The recorder and the log are cleared for each address, so the counts below belong to that
  // address alone: accepted means one launch and no log line, refused means no launch and one
  // line.
  for (auto& c : cases) {
    opened.clear();
    log.Clear();
    EXPECT_EQ(WebOpener::OpenURL(c.url), c.accepted) << c.url;
    EXPECT_EQ(opened.size(), c.accepted ? 1u : 0u) << c.url;
    EXPECT_EQ(log.Lines().size(), c.accepted ? 0u : 1u) << c.url;
    // EXPECT failures do not stop the loop, and a refused address leaves the vector empty, so
    // indexing it needs this guard.
    if (c.accepted) {
      EXPECT_EQ(opened[0], c.url);
    }
  }
}

TEST(WebOpener, TheOpenerGetsTheAddressAsOneArgumentWithNoShellBetween) {
  TempDir dir;
  auto opener = dir / "opener";
  auto record = dir / "argv";
  auto planted = dir / "planted";
  // The script writes to a .tmp name and then renames it, so once the record exists it is complete
  // and the polling below cannot read half of it.
  TempDir::Write(opener, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record.string() + ".tmp'\nmv '" +
                             record.string() + ".tmp' '" + record.string() + "'\n");
  chmod(opener.c_str(), 0755);
  // Run by a shell, the semicolon, the $( ) or the backticks would each create the planted file.
  std::string url = "https://example.com/?a=1;touch " + planted.string() + "&b=$(touch " + planted.string() +
                    ")`touch " + planted.string() + "`";
  ASSERT_TRUE(WebOpener::SpawnOpener(opener.string(), url));
  // The script runs as its own process, so wait for its record, for about 5 seconds at most.
  for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(TempDir::Read(record), "1|" + url);
  EXPECT_FALSE(std::filesystem::exists(planted));
}

TEST(WebOpener, AMissingOpenerIsLoggedNotFatal) {
  engine::LogCapture log;
  EXPECT_FALSE(WebOpener::SpawnOpener("gapfill-no-such-opener", "https://example.com"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "OpenURL: cannot start gapfill-no-such-opener (No such file or directory)");
}
