// Fuzz target: the quick read of integer rows against the general format runner. Rows
// are read one after the other from the same bytes in two files, one each way, until a
// read fails; every read must give the same values, the same status and leave the file
// at the same place.
//
// Input: one byte for the repeat count (1 to 8), one for the width (1 to 6), one for the
// number of values a row (1 to 24), then the file. A repeat byte above 247 takes the
// format text instead from the input, up to the first LF, so that other formats are seen
// to go the general way.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "recio/file_unit.h"
#include "recio/integer_row_read.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/general_integer_row.h"
#include "tests/support/memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t repeat = input.byte();
  const std::uint8_t width = input.byte();
  const std::size_t count = input.byte() % 24 + 1;
  std::string format =
      "(" + std::to_string(repeat % 8 + 1) + "I" + std::to_string(width % 6 + 1) + ")";
  if (repeat > 247) format = input.part("\n");
  const std::string file = input.rest();

  auto quick_unit = testing_support::memory_unit(file);
  auto general_unit = testing_support::memory_unit(file);
  for (std::size_t row = 0; row <= file.size() + 1; ++row) {
    std::vector<std::int32_t> quick(count, -777);
    std::vector<std::int32_t> general(count, -777);
    const recio::IoStatus a = recio::read_integer_row(*quick_unit, format, quick);
    const recio::IoStatus b =
        testing_support::read_integer_row_generally(*general_unit, format, general);
    fuzz::require(a.code() == b.code(), "the general runner's status");
    fuzz::require(a.message() == b.message(), "the general runner's message");
    fuzz::require(quick == general, "the general runner's values");
    fuzz::require(quick_unit->position() == general_unit->position(),
                  "the general runner's place in the file");
    if (!a.ok()) return 0;
  }
  fuzz::require(false, "a file of n bytes ends within n + 1 rows");
  return 0;
}
