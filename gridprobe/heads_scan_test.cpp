// The scan for a month passes over the arrays of the pairs before it without reading
// them. These tests hold it to what reading every pair whole gives: the same pair found,
// the same place in the file afterwards, and on a damaged file the same report on
// standard error and the same exit status.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gridprobe/heads_file.h"
#include "recio/free_form_writer.h"
#include "recio/record_file.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace gridprobe {
namespace {

using testing_support::ChildResult;
using testing_support::run_in_child;
using testing_support::TempDir;
using testing_support::write_file;

constexpr std::int32_t kCols = 3;
constexpr std::int32_t kRows = 2;
constexpr std::int32_t kCells = kCols * kRows;
constexpr int kHeadsUnit = 14;
constexpr std::int32_t kBgnyr = 2000;
constexpr std::int32_t kEndyr = 2000;

std::string le32(std::int32_t value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

std::string le64(double value) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

std::string subrecord(std::int32_t leading, const std::string& data, std::int32_t trailing) {
  return le32(leading) + data + le32(trailing);
}

std::string record(const std::string& data) {
  const auto n = static_cast<std::int32_t>(data.size());
  return subrecord(n, data, n);
}

// The header data of pair k: KSTP k, KPER 1, PERTIM and TOTIM 30k, "HEAD", NCOL, NROW,
// ILAY 1; 52 bytes.
std::string header_data(int k) {
  std::string text = "HEAD" + std::string(12, ' ');
  return le32(k) + le32(1) + le64(30.0 * k) + le64(30.0 * k) + text + le32(kCols) + le32(kRows) +
         le32(1);
}

// The heads of pair k: 100k + cell number (1 to `cells`).
std::string array_data(int k, int cells = kCells) {
  std::string data;
  for (int c = 1; c <= cells; ++c) data += le64(100.0 * k + c);
  return data;
}

std::string pair(int k) { return record(header_data(k)) + record(array_data(k)); }

// Pairs first to last, whole.
std::string pairs(int first, int last) {
  std::string bytes;
  for (int k = first; k <= last; ++k) bytes += pair(k);
  return bytes;
}

// Writes what the program goes on with to standard output: found or not, the header's
// KSTP and TOTIM, the heads of a pair found, and the status and first 4 bytes of the
// record that follows in the file.
void report(recio::FileUnit& heads_file, bool found, const PairHeader& header, CellTables& tables) {
  recio::FileUnit& out = recio::UnitTable::instance().get(6);
  recio::FreeFormWriter(out)
      .item(found ? "found" : "not found")
      .item(header.kstp)
      .item(header.totim)
      .finish_or_stop();
  if (found) {
    recio::FreeFormWriter line(out);
    for (double head : tables.heads.cells()) line.item(head);
    line.finish_or_stop();
  }
  std::int32_t next = 0;
  const recio::IoStatus status = recio::RecordReader(heads_file).item(next).finish();
  recio::FreeFormWriter(out).item("next").item(status.code()).item(next).finish_or_stop();
}

using Traversal =
    std::function<bool(recio::FileUnit&, std::int32_t month, PairHeader&, CellTables&)>;

// The scan under test.
bool scan(recio::FileUnit& heads_file, std::int32_t month, PairHeader& header, CellTables& tables) {
  return scan_for_month(heads_file, month, kBgnyr, kBgnyr, kEndyr, header, tables);
}

// What the scan stands for: every pair of the calendar read whole, up to the one wanted.
bool read_every_pair(recio::FileUnit& heads_file, std::int32_t month, PairHeader& header,
                     CellTables& tables) {
  for (std::int32_t m = 1; m <= 12; ++m) {
    read_pair(heads_file, header, tables);
    if (m == month) return true;
  }
  return false;
}

enum class Backing { disk, memory };

// Runs `traversal` over the heads file at `path`, which holds `bytes`.
ChildResult traverse(const std::string& path, const std::string& bytes, std::int32_t month,
                     const Traversal& traversal, Backing backing) {
  return run_in_child([&] {
    auto& units = recio::UnitTable::instance();
    if (backing == Backing::disk) {
      units.open_or_stop(kHeadsUnit, path, "UNKNOWN", "UNFORMATTED");
    } else {
      units.attach(recio::FileUnit::in_memory(bytes, recio::Form::unformatted, kHeadsUnit, path));
    }
    recio::FileUnit& heads_file = units.get(kHeadsUnit);
    PairHeader header;
    CellTables tables(kCols, kRows);
    const bool found = traversal(heads_file, month, header, tables);
    report(heads_file, found, header, tables);
  });
}

struct ScanCase {
  const char* name;
  std::string file;
  std::int32_t month;
  int exit_status;
  std::string message;  // the error report's message; empty for a clean end
  std::string found;    // the first line of standard output on a clean end
};

TEST(HeadsScan, PassingOverArraysEndsAsReadingEveryPairWhole) {
  const std::string pair_one_short =
      record(header_data(1)) + record(array_data(1, kCells - 1)) + pairs(2, 12);
  const std::string pair_one_long =
      record(header_data(1)) + record(array_data(1, kCells + 3)) + pairs(2, 12);
  // Array 2 in three subrecords: 8, 16 and 24 bytes.
  const std::string array_two = array_data(2);
  const std::string pair_two_split = pair(1) + record(header_data(2)) +
                                     subrecord(-8, array_two.substr(0, 8), 8) +
                                     subrecord(-16, array_two.substr(8, 16), -16) +
                                     subrecord(24, array_two.substr(24), -24) + pairs(3, 12);
  // Array 2's marker announces 48 bytes, but the file ends 20 bytes into them.
  const std::string cut_in_array_two =
      pair(1) + record(header_data(2)) + le32(48) + array_two.substr(0, 20);
  // Array 1's marker announces 4800 bytes; the file holds the 48 that are taken, then ends.
  const std::string array_one_overlong = record(header_data(1)) + le32(4800) + array_data(1);
  // Array 2 announces a further subrecord that the file does not hold.
  const std::string continuation_missing =
      pair(1) + record(header_data(2)) + subrecord(-8, array_two.substr(0, 8), 8);
  const std::string header_two_short =
      pair(1) + record(header_data(2).substr(0, 44)) + record(array_two) + pairs(3, 12);
  const std::string past_end = "I/O past end of record on unformatted file";
  const std::string corrupted = "Unformatted file structure has been corrupted";

  const ScanCase cases[] = {
      {"intact file, month 3", pairs(1, 12), 3, 0, "", " found           3"},
      {"intact file, December", pairs(1, 12), 12, 0, "", " found          12"},
      {"intact file, month 13 reads all 12", pairs(1, 12), 13, 0, "", " not found          12"},
      {"array 1 short", pair_one_short, 3, 2, past_end, ""},
      {"array 1 longer than the grid", pair_one_long, 3, 0, "", " found           3"},
      {"array 2 in three subrecords", pair_two_split, 3, 0, "", " found           3"},
      {"file cut inside array 2", cut_in_array_two, 3, 2, corrupted, ""},
      {"array 1 announces more than the file holds", array_one_overlong, 3, 2, "End of file", ""},
      {"continuation of array 2 missing", continuation_missing, 3, 2, "End of file", ""},
      {"file ends after pair 2", pairs(1, 2), 3, 2, "End of file", ""},
      {"header 2 of 44 bytes", header_two_short, 3, 2, past_end, ""},
  };
  for (Backing backing : {Backing::disk, Backing::memory}) {
    for (const ScanCase& c : cases) {
      const std::string trace =
          std::string(c.name) + (backing == Backing::disk ? " (disk)" : " (memory)");
      TempDir dir;
      const std::string path = dir.file("heads.hds");
      write_file(path, c.file);
      const ChildResult scanned = traverse(path, c.file, c.month, scan, backing);
      const ChildResult whole = traverse(path, c.file, c.month, read_every_pair, backing);
      EXPECT_EQ(scanned.exit_status, c.exit_status) << trace << "\n" << scanned.err;
      EXPECT_EQ(scanned.out, whole.out) << trace;
      EXPECT_EQ(scanned.err, whole.err) << trace;
      EXPECT_EQ(scanned.exit_status, whole.exit_status) << trace;
      if (c.exit_status == 0) {
        EXPECT_EQ(scanned.out.substr(0, c.found.size()), c.found) << trace << "\n" << scanned.out;
      } else {
        EXPECT_NE(scanned.err.find("test runtime error: " + c.message + "\n"), std::string::npos)
            << trace << "\n"
            << scanned.err;
      }
    }
  }
}

TEST(HeadsScan, TheMonthFoundHoldsItsHeadsAndTheFileStandsAfterIt) {
  TempDir dir;
  const std::string path = dir.file("heads.hds");
  write_file(path, pairs(1, 12));
  const ChildResult result = traverse(path, pairs(1, 12), 3, scan, Backing::disk);
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const std::string heads =
      "   301.00000000000000        302.00000000000000        303.00000000000000     "
      "   304.00000000000000        305.00000000000000        306.00000000000000     ";
  EXPECT_EQ(result.out, " found           3   90.000000000000000     \r\n" + heads +
                            "\r\n next           0           4\r\n");
}

}  // namespace
}  // namespace gridprobe
