// The frame's refusals in the desktop's log: a page may send any name, as
// often as it likes.
#include "refusal_log.hpp"

#include "core_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zel::desktop::shell {
namespace {

TEST(RefusedCommandName, IsShortAndPrintable) {
  EXPECT_EQ(printable_command_name("not_a_command"), "not_a_command");
  EXPECT_EQ(printable_command_name("a b\n\"c\"\\\x01\xc3\xa9"), "a?b??c?????");
  EXPECT_EQ(printable_command_name(std::string(65, 'x')), std::string(64, 'x') + "...");
  EXPECT_EQ(printable_command_name(std::string(64, 'x')), std::string(64, 'x'));
}

TEST(RefusalLog, AFloodIsCutToABurstThenOneLinePerPeriodCountingTheRest) {
  const testing::TempDir dir;
  const testing::LogCapture log(dir.path);
  RefusalLog refusals;
  const auto start = RefusalLog::Clock::time_point{} + std::chrono::hours(1);
  std::size_t written = 0;
  for (int i = 0; i < 1000; ++i)
    written += refusals.note("main", "flood\nWARN forged line", start) ? 1 : 0;
  EXPECT_EQ(written, RefusalLog::kBurst);
  // Less than a period later, still held back; a period later, one line with the count.
  EXPECT_FALSE(refusals.note("main", "flood", start + RefusalLog::kRefill / 2));
  EXPECT_TRUE(refusals.note("room-1", "again", start + RefusalLog::kRefill));
  EXPECT_FALSE(refusals.note("room-1", "again", start + RefusalLog::kRefill));

  const std::string text = log.text();
  std::size_t lines = 0;
  for (auto at = text.find("refused call"); at != std::string::npos; at = text.find("refused call", at + 1))
    ++lines;
  EXPECT_EQ(lines, RefusalLog::kBurst + 1) << text;
  EXPECT_NE(
      text.find("[WARN] refused call error=\"isolation: command not allow-listed: flood?WARN?forged?line\" "
                "window=main\n"),
      std::string::npos)
      << text;
  EXPECT_EQ(text.find("\nWARN forged"), std::string::npos) << text;
  EXPECT_NE(text.find("refused call error=\"isolation: command not allow-listed: again\" window=room-1 "
                      "refusals_not_logged=991\n"),
            std::string::npos)
      << text;
  // After a long quiet the whole burst is back.
  const auto later = start + 100 * RefusalLog::kRefill;
  for (std::size_t i = 0; i < RefusalLog::kBurst; ++i)
    EXPECT_TRUE(refusals.note("main", "later", later)) << i;
  EXPECT_FALSE(refusals.note("main", "later", later));
}

TEST(RefusalLog, MalformedCallMessagesShareTheLimit) {
  const testing::TempDir dir;
  const testing::LogCapture log(dir.path);
  RefusalLog refusals;
  const auto start = RefusalLog::Clock::time_point{} + std::chrono::hours(1);
  std::size_t written = 0;
  for (int i = 0; i < 1000; ++i)
    written += refusals.note_message("main", "malformed call message", start) ? 1 : 0;
  EXPECT_EQ(written, RefusalLog::kBurst);
  EXPECT_FALSE(refusals.note("main", "not_a_command", start));
  EXPECT_TRUE(refusals.note("main", "not_a_command", start + RefusalLog::kRefill));
  const std::string text = log.text();
  EXPECT_NE(text.find("[WARN] refused call message reason=\"malformed call message\" window=main\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("refused call error=\"isolation: command not allow-listed: not_a_command\" window=main "
                      "refusals_not_logged=991\n"),
            std::string::npos)
      << text;
}

} // namespace
} // namespace zel::desktop::shell
