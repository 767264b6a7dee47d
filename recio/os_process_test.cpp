#include "recio/os_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "recio/unit_table.h"
#include "tests/support/child_process.h"

namespace recio {
namespace {

using testing_support::run_in_child;

// Every byte a text-mode console stream would change: line ends, a lone CR, and the byte
// that ends a text file on Windows (26).
const std::string kAwkwardBytes = std::string("a\r\nb\nc\rd") + '\x1a' + "e\r\n\r\r\n";

TEST(ConsoleStreams, StandardInputAndOutputPassEveryByteUnchanged) {
  const auto result = run_in_child(
      [] {
        FileUnit& in = UnitTable::instance().get(kStdinUnit);
        FileUnit& out = UnitTable::instance().get(kStdoutUnit);
        std::string bytes;
        for (int c = in.get(); c >= 0; c = in.get()) bytes += static_cast<char>(c);
        (void)out.write(bytes);
        (void)out.end_write_statement();
      },
      kAwkwardBytes);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, kAwkwardBytes);
  EXPECT_EQ(result.err, "");
}

TEST(ConsoleStreams, StandardErrorPassesEveryByteUnchanged) {
  const auto result = run_in_child([] { write_stderr(kAwkwardBytes); });
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, kAwkwardBytes);
}

TEST(CallTrace, WritesOneLinePerActiveCall) {
  const auto result = run_in_child([] { write_call_trace(); });
  ASSERT_FALSE(result.err.empty());
  EXPECT_EQ(result.err.back(), '\n');
  EXPECT_GE(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
}

TEST(Memory, ThePhysicalMemoryIsKnown) {
  // A machine that runs the programs has more than 64 MiB.
  EXPECT_GT(physical_memory_bytes(), std::int64_t{64} << 20);
}

}  // namespace
}  // namespace recio
