#include "zel/client/line_buffer.hpp"

#include <gtest/gtest.h>

using zel::client::LineBuffer;

namespace {

struct Push {
  std::vector<std::string> lines;
  bool dropped = false;
};

Push push(LineBuffer& buffer, std::string_view chunk) {
  Push out;
  out.dropped = buffer.push_chunk(chunk, out.lines);
  return out;
}

} // namespace

TEST(LineBuffer, CutsLinesAcrossChunksAndKeepsCarriageReturns) {
  LineBuffer buffer;
  auto first = push(buffer, "{\"a\":1}\r\n{\"b\"");
  EXPECT_EQ(first.lines, (std::vector<std::string>{"{\"a\":1}\r"}));
  auto second = push(buffer, ":2}");
  EXPECT_TRUE(second.lines.empty());
  auto third = push(buffer, "\n\n  \nx");
  EXPECT_EQ(third.lines, (std::vector<std::string>{"{\"b\":2}", "", "  "}));
  EXPECT_FALSE(third.dropped);
  EXPECT_EQ(buffer.pending_size(), 1u);
}

TEST(LineBuffer, LineLimitIsStrict) {
  const std::size_t max = LineBuffer::kMaxLine;
  LineBuffer buffer;
  auto exact = push(buffer, std::string(max, 'a') + "\n" + std::string(max + 1, 'b') + "\nok\n");
  ASSERT_EQ(exact.lines.size(), 2u);
  EXPECT_EQ(exact.lines[0].size(), max);
  EXPECT_EQ(exact.lines[1], "ok");
  EXPECT_TRUE(exact.dropped) << "the over-long line is dropped after the good one";

  // Two over-long lines in one chunk: one report, good lines kept.
  auto two = push(buffer, std::string(max + 1, 'c') + "\ngood\n" + std::string(max + 5, 'd') + "\n");
  EXPECT_EQ(two.lines, (std::vector<std::string>{"good"}));
  EXPECT_TRUE(two.dropped);
}

TEST(LineBuffer, UnfinishedOverlongLineIsDiscardedUntilItsLineFeed) {
  const std::size_t max = LineBuffer::kMaxLine;
  LineBuffer buffer;
  auto grow = push(buffer, std::string(max, 'x'));
  EXPECT_FALSE(grow.dropped) << "exactly the limit stays pending";
  EXPECT_EQ(buffer.pending_size(), max);
  auto over = push(buffer, "x");
  EXPECT_TRUE(over.dropped);
  EXPECT_TRUE(buffer.discarding());
  EXPECT_EQ(buffer.pending_size(), 0u);
  auto more = push(buffer, std::string(1000, 'x'));
  EXPECT_FALSE(more.dropped) << "no second report for the same line";
  auto end = push(buffer, "tail\nnext\n");
  EXPECT_FALSE(end.dropped);
  EXPECT_EQ(end.lines, (std::vector<std::string>{"next"}));
  EXPECT_FALSE(buffer.discarding());
}
