// What a burst of events left freed goes back once the burst has ended, not
// at an outbox empty for a moment in the middle of it: a release there
// leaves whatever the rest of the flood freed held until the next burst.

#include "burst_release.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

using zel::desktop::shell::BurstRelease;
using Check = BurstRelease::Check;

constexpr std::size_t kMiB = 1024 * 1024;

// The shell's loop over one flood: a batch of `batch` bytes at a time, the
// page taking each before the next, so the outbox is empty between them; a
// check due every `per_check` batches once armed. Counts the releases.
struct Loop {
  BurstRelease release;
  bool armed = false;
  int releases = 0;

  void flood(std::size_t bytes, std::size_t batch, int per_check) {
    for (std::size_t sent = 0, n = 0; sent < bytes; sent += batch, ++n) {
      release.handed(batch);
      if (release.arm()) armed = true; // the outbox emptied after the batch
      if (armed && n % per_check == 0) tick(true);
    }
  }
  // A whole period with no batch: the check after the last batch may come
  // within the period it went in.
  void quiet() {
    tick(true);
    tick(true);
  }
  void tick(bool empty) {
    if (!armed) return;
    if (release.check(empty) == Check::Release) {
      armed = false;
      ++releases;
    }
  }
};

TEST(BurstRelease, AFloodIsReleasedOnceItEndsWithNothingLeftHeld) {
  struct Case {
    std::size_t bytes;
    std::size_t batch;
  };
  for (const auto& c :
       {Case{100 * kMiB, 20 * 1024}, Case{33 * kMiB, 512 * 1024}, Case{500 * kMiB, 4 * 1024}}) {
    Loop loop;
    loop.flood(c.bytes, c.batch, 50);
    EXPECT_EQ(loop.releases, 0) << c.bytes / kMiB << " MiB: released while batches kept going";
    loop.quiet();
    EXPECT_EQ(loop.releases, 1) << c.bytes / kMiB << " MiB";
    EXPECT_EQ(loop.release.pending(), 0u) << c.bytes / kMiB << " MiB: left unreleased after the flood";
  }
}

TEST(BurstRelease, TwoFloodsAreReleasedEachAfterItsEnd) {
  Loop loop;
  for (int k = 1; k <= 2; ++k) {
    loop.flood(64 * kMiB, 16 * 1024, 30);
    loop.quiet();
    EXPECT_EQ(loop.releases, k);
    EXPECT_EQ(loop.release.pending(), 0u);
  }
}

TEST(BurstRelease, APageStillBehindIsWaitedFor) {
  Loop loop;
  loop.flood(40 * kMiB, 64 * 1024, 1000);
  loop.tick(false); // events wait for a page that has not taken its batch
  loop.tick(false);
  EXPECT_EQ(loop.releases, 0);
  loop.quiet();
  EXPECT_EQ(loop.releases, 1);
}

TEST(BurstRelease, ASmallBurstIsLeftToTheAllocator) {
  Loop loop;
  loop.flood(BurstRelease::kBurstBytes - 1024, 1024, 1 << 30);
  loop.quiet();
  EXPECT_FALSE(loop.armed);
  EXPECT_EQ(loop.releases, 0);
}

} // namespace
