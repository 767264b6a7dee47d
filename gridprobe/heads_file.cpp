/*
 * Reads, passes over and writes pairs of a header and a heads array in the forms that HeadsForm
 * tells apart. A read settles the form if no pair was counted yet, takes the header, checks it
 * against the grid, and only then reads or skips the array, whose size comes from the grid. The
 * PairHeader carries the form and the pair number from call to call, so one object must stay with
 * one file from its first pair on. Writing takes the form from that header too.
 */
#include "gridprobe/heads_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <vector>

#include "recio/record_file.h"
#include "recio/source_location.h"
#include "recio/termination.h"

namespace gridprobe {
namespace {

using Where = recio::source_location;

// 4-byte heads are read and written through a buffer of this many values.
constexpr std::size_t kChunk = 4096;
using Chunk = std::array<std::int32_t, kChunk>;

// --- plain streams ---------------------------------------------------------------

// Takes `count` bytes of a stream; a file that ends first ends the run at end of file.
void read_stream(recio::FileUnit& unit, void* destination, std::size_t count, Where where) {
  // A short count does not tell why: a nonzero read_error() is reported as a system error, zero as
  // end of file.
  if (unit.read(destination, count) == count) return;
  const int err = unit.read_error();
  recio::fatal_io_error(err != 0 ? recio::IoStatus::system(err) : recio::IoStatus::end_of_file(),
                        &unit, where);
}

// Moves past `count` bytes of a stream that the file must hold.
void pass_over_stream(recio::FileUnit& unit, std::int64_t count, Where where) {
  // The size is compared before the move, so that a missing array is reported here and not by a
  // later read. With 48 bytes to pass from position 52, a file of 100 bytes is accepted and one of
  // 99 is an end of file.
  std::int64_t size = 0;
  recio::IoStatus status = unit.size(size);
  if (status.ok() && unit.position() + count > size) status = recio::IoStatus::end_of_file();
  if (status.ok()) status = unit.skip(count);
  recio::stop_unless_ok(status, &unit, where);
}

// The statement is ended only after a write that succeeded, so the first failure is the one
// reported.
void write_stream(recio::FileUnit& unit, const void* data, std::size_t count, Where where) {
  recio::IoStatus status = unit.write(data, count);
  if (status.ok()) status = unit.end_write_statement();
  recio::stop_unless_ok(status, &unit, where);
}

// Copies with memcpy because a field may stand at an offset not aligned for its type, then moves
// `at` to the next field. The caller must make sure that `bytes` holds the whole value.
template <typename T>
void take_at(const std::string& bytes, std::size_t& at, T& value) {
  std::memcpy(&value, bytes.data() + at, sizeof value);
  at += sizeof value;
}

// The argument's type sets how many bytes are appended, so a real must be narrowed before the call
// to take 4 bytes.
template <typename T>
void put(std::string& bytes, const T& value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// --- headers ---------------------------------------------------------------------

void read_header(recio::FileUnit& heads_file, PairHeader& header) {
  // The form must be settled before this call. It sets the width of PERTIM and TOTIM and so the
  // place of the later fields: NCOL stands at byte 40 with 8-byte reals, at byte 32 with 4-byte
  // reals.
  const HeadsForm form = header.form;
  if (form.framed) {
    recio::RecordReader record(heads_file);
    record.item(header.kstp).item(header.kper);
    if (form.four_byte) {
      float pertim = 0.0f;
      float totim = 0.0f;
      record.item(pertim).item(totim);
      header.pertim = widen(pertim);
      header.totim = widen(totim);
    } else {
      record.item(header.pertim).item(header.totim);
    }
    record.item(header.text).item(header.ncol).item(header.nrow).item(header.ilay);
    record.finish_or_stop();
    return;
  }
  std::string bytes(static_cast<std::size_t>(form.header_bytes()), '\0');
  // The header is fetched in one read, so a file that ends inside it stops the run before any
  // field is taken.
  read_stream(heads_file, bytes.data(), bytes.size(), Where::current());
  std::size_t at = 0;
  take_at(bytes, at, header.kstp);
  take_at(bytes, at, header.kper);
  if (form.four_byte) {
    float pertim = 0.0f;
    float totim = 0.0f;
    take_at(bytes, at, pertim);
    take_at(bytes, at, totim);
    header.pertim = widen(pertim);
    header.totim = widen(totim);
  } else {
    take_at(bytes, at, header.pertim);
    take_at(bytes, at, header.totim);
  }
  header.text.assign(bytes, at, 16);
  at += 16;
  take_at(bytes, at, header.ncol);
  take_at(bytes, at, header.nrow);
  take_at(bytes, at, header.ilay);
}

// A header that does not describe one layer of this grid ends the run: its array would
// be read with the wrong shape, or a second layer taken for the next month.
void check_header(recio::FileUnit& heads_file, const PairHeader& header, const CellTables& tables,
                  Where where = Where::current()) {
  if (header.ncol == tables.ncols && header.nrow == tables.nrows && header.ilay <= 1) return;
  const std::string message =
      "Heads file pair " + std::to_string(header.number) + " does not fit the grid: NCOL " +
      std::to_string(header.ncol) + ", NROW " + std::to_string(header.nrow) + ", ILAY " +
      std::to_string(header.ilay) + " in the heads file; ncols " + std::to_string(tables.ncols) +
      ", nrows " + std::to_string(tables.nrows) + " and one layer in the discretization file";
  recio::fatal_io_error(recio::IoStatus::error(recio::code::bad_value, message), &heads_file,
                        where);
}

// --- arrays ----------------------------------------------------------------------

void widen_chunk(const Chunk& raw, std::span<double> heads) {
  // The length of `heads` sets the count, as the last chunk may be only partly filled.
  for (std::size_t i = 0; i < heads.size(); ++i) heads[i] = widen(std::bit_cast<float>(raw[i]));
}

// Reads the array into the heads table, or passes over the heads it would take when the
// pair is not wanted. Either way the same bytes are accounted for and the same statement
// reports a failure, so a pair passed over ends a run exactly as a pair read.
void read_array(recio::FileUnit& heads_file, const HeadsForm& form, CellTables& tables,
                bool wanted) {
  const std::span<double> heads = tables.heads.cells();
  const auto bytes = static_cast<std::int64_t>(heads.size()) * form.real_bytes();
  if (form.framed) {
    recio::RecordReader record(heads_file);
    if (!wanted) {
      record.pass_over(bytes);
    } else if (!form.four_byte) {
      record.items(heads);
    } else {
      Chunk raw;
      // Successive items() calls go on within the same record. An array of 10000 cells is taken as
      // 4096, 4096 and 1808 values.
      for (std::size_t at = 0; at < heads.size(); at += kChunk) {
        const std::size_t n = std::min(kChunk, heads.size() - at);
        record.items(std::span(raw.data(), n));
        widen_chunk(raw, std::span(heads).subspan(at, n));
      }
    }
    record.finish_or_stop();
    return;
  }
  if (!wanted) {
    pass_over_stream(heads_file, bytes, Where::current());
  } else if (!form.four_byte) {
    read_stream(heads_file, heads.data(), heads.size() * sizeof(double), Where::current());
  } else {
    Chunk raw;
    for (std::size_t at = 0; at < heads.size(); at += kChunk) {
      const std::size_t n = std::min(kChunk, heads.size() - at);
      read_stream(heads_file, raw.data(), n * sizeof(float), Where::current());
      widen_chunk(raw, std::span(heads).subspan(at, n));
    }
  }
}

// Reads the header of the next pair and checks it; its array is left to the caller.
void read_checked_header(recio::FileUnit& heads_file, PairHeader& header,
                         const CellTables& tables) {
  // Detection looks at the current position, so it must come before anything is read; later pairs
  // keep the form found here. The number is raised before the header is read so that check_header
  // names the right pair, 1 for the first.
  if (header.number == 0) header.form = detect_heads_form(heads_file, tables.ncols, tables.nrows);
  ++header.number;
  read_header(heads_file, header);
  check_header(heads_file, header, tables);
}

// The header as the file's form lays it out, without record markers.
std::string header_bytes(const PairHeader& header) {
  // The fields must follow the order read_header takes them in. With a text of 16 characters the
  // length is 8 + 16 + 16 + 12 = 52 bytes, or 44 with 4-byte reals.
  std::string bytes;
  put(bytes, header.kstp);
  put(bytes, header.kper);
  if (header.form.four_byte) {
    put(bytes, narrow(header.pertim));
    put(bytes, narrow(header.totim));
  } else {
    put(bytes, header.pertim);
    put(bytes, header.totim);
  }
  bytes += header.text;
  put(bytes, header.ncol);
  put(bytes, header.nrow);
  put(bytes, header.ilay);
  return bytes;
}

void narrow_chunk(std::span<const double> heads, Chunk& raw) {
  for (std::size_t i = 0; i < heads.size(); ++i)
    raw[i] = std::bit_cast<std::int32_t>(narrow(heads[i]));
}

}  // namespace

void read_pair(recio::FileUnit& heads_file, PairHeader& header, CellTables& tables) {
  read_checked_header(heads_file, header, tables);
  read_array(heads_file, header.form, tables, /*wanted=*/true);
}

bool scan_for_month(recio::FileUnit& heads_file, std::int32_t month, std::int32_t year,
                    std::int32_t bgnyr, std::int32_t endyr, PairHeader& header,
                    CellTables& tables) {
  // A pair is picked by its place alone; KSTP and KPER are not consulted. March 1951 in a calendar
  // from 1950 is position 12 + 3 = 15, so 14 pairs are passed over first. A position outside 1 to
  // `months` is never met: the loop passes over the whole calendar and returns false, with
  // `header` holding the last pair passed, if any, and the heads table untouched.
  const std::int64_t wanted = calendar_position(month, year, bgnyr, endyr);
  const std::int64_t months = calendar_months(bgnyr, endyr);
  for (std::int64_t position = 1; position <= months; ++position) {
    if (position == wanted) {
      read_pair(heads_file, header, tables);
      return true;
    }
    read_checked_header(heads_file, header, tables);
    read_array(heads_file, header.form, tables, /*wanted=*/false);
  }
  return false;
}

void write_pair(recio::FileUnit& output, const PairHeader& header, const CellTables& tables) {
  const std::span<const double> heads = tables.heads.cells();
  const HeadsForm& form = header.form;
  if (!form.framed) {
    const std::string head = header_bytes(header);
    write_stream(output, head.data(), head.size(), Where::current());
    if (!form.four_byte) {
      write_stream(output, heads.data(), heads.size() * sizeof(double), Where::current());
      return;
    }
    // The narrowed array is gathered whole and written at once, which takes a further 4 bytes of
    // memory a cell.
    std::string array;
    array.reserve(heads.size() * sizeof(float));
    for (double head_value : heads) put(array, narrow(head_value));
    write_stream(output, array.data(), array.size(), Where::current());
    return;
  }
  recio::RecordWriter record(output);
  record.item(header.kstp).item(header.kper);
  if (form.four_byte) {
    record.item(narrow(header.pertim)).item(narrow(header.totim));
  } else {
    record.item(header.pertim).item(header.totim);
  }
  record.item(header.text).item(header.ncol).item(header.nrow).item(header.ilay);
  record.finish_or_stop();
  // The header's record must be finished before this one starts, as the array is a record of its
  // own.
  recio::RecordWriter array(output);
  if (!form.four_byte) {
    array.items(heads);
  } else {
    Chunk raw;
    for (std::size_t at = 0; at < heads.size(); at += kChunk) {
      const std::size_t n = std::min(kChunk, heads.size() - at);
      narrow_chunk(std::span(heads).subspan(at, n), raw);
      array.items(std::span<const std::int32_t>(raw.data(), n));
    }
  }
  array.finish_or_stop();
}

}  // namespace gridprobe
