#pragma once
// Builders for the model's binary files, for the example generator, the tests, the fuzz
// targets and the benchmarks: length-framed records, HYDMOD files and heads files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modflow/heads_header.h"
#include "recio/record_layout.h"

namespace model_files {

inline constexpr std::int64_t kMaxSubrecordBytes = 2147483639;

// Little-endian values appended to a record's data.
void put_int(std::string& data, std::int32_t value);
void put_real(std::string& data, double value);
// `value` as a real of the layout's precision (4-byte reals narrowed bit for bit).
void put_real(std::string& data, double value, recio::RecordLayout layout);
// `text` cut or blank-padded to `length` characters.
void put_text(std::string& data, std::string_view text, std::size_t length);
// The same values alone, for files laid down byte by byte.
std::string int_bytes(std::int32_t value);
std::string real_bytes(double value);

// One record of `data`, split into subrecords of at most `limit` bytes.
std::string framed(std::string_view data, std::int64_t limit = kMaxSubrecordBytes);
// One subrecord with the markers given, which need not agree with `data` or with each
// other: the pieces of split and of damaged files.
std::string subrecord(std::int32_t leading, std::string_view data, std::int32_t trailing);

struct Hydmod {
  std::vector<std::string> labels;          // 20 characters each once written
  std::vector<double> times;                // one per time record
  std::vector<std::vector<double>> values;  // per time record, one per label
  bool negative_count = false;              // the count written as minus the labels' number
};
// Count record, directory record, time records: framed in subrecords of at most `limit`
// bytes, or back to back in a stream; reals of the layout's precision.
std::string hydmod_file(const Hydmod& hydmod, recio::RecordLayout layout,
                        std::int64_t limit = kMaxSubrecordBytes);
// Framed, with 8-byte reals.
std::string hydmod_file(const Hydmod& hydmod, std::int64_t limit = kMaxSubrecordBytes);
// The HYDMOD file `file` (made by hydmod_file, its count record in one subrecord when
// framed) with `itmuni` as the count record's second integer, the model's time unit
// (hydmod_file writes 0, not known).
std::string with_time_unit(std::string file, std::int32_t itmuni, bool framed = true);

// The continuous output of observations: names, and per time record a time and one value
// a name.
struct ObsTable {
  std::vector<std::string> names;
  std::vector<double> times;
  std::vector<std::vector<double>> values;  // per time record, one per name
};
// The binary form: the 100-character header ("cont", the precision word, the name length
// as `length_field` gives it, or as a number when it is empty), NOBS, the names
// blank-padded to `name_length`, then the records in 4-byte or 8-byte reals.
std::string obs_binary_file(const ObsTable& table, bool four_byte = false,
                            std::size_t name_length = 40, std::string length_field = {});
// The text form: "time,NAME1,...", then one line a record of numbers written with 17
// significant digits (they read back as the very reals), each line ended by `line_end`.
std::string obs_text_file(const ObsTable& table, std::string_view line_end = "\n");

// A heads header of the first time step of stress period 1, layer 1, "HEAD" (cut or
// blank-padded to 16 characters when written).
struct HeadsHeader : modflow::HeadsHeader {
  HeadsHeader() {
    kstp = 1;
    kper = 1;
    text = "HEAD";
    ilay = 1;
  }
};
// The header's and the array's data in `layout`, without record markers.
std::string heads_header_data(const modflow::HeadsHeader& header, recio::RecordLayout layout);
std::string heads_array_data(const std::vector<double>& heads, recio::RecordLayout layout);
// The header at the start of `data` (at least its bytes in `layout`), 4-byte reals widened.
HeadsHeader heads_header_from(std::string_view data, recio::RecordLayout layout);
// The reals of `data` in `layout`, 4-byte ones widened.
std::vector<double> reals_from(std::string_view data, recio::RecordLayout layout);
// A header and an array: two records, framed in subrecords of at most `limit` bytes, or
// the two data back to back in a stream.
std::string heads_pair(const modflow::HeadsHeader& header, const std::vector<double>& heads,
                       recio::RecordLayout layout, std::int64_t limit = kMaxSubrecordBytes);
// A framed pair of 8-byte reals.
std::string heads_pair(const modflow::HeadsHeader& header, const std::vector<double>& heads,
                       std::int64_t limit = kMaxSubrecordBytes);

}  // namespace model_files
