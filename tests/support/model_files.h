#pragma once
// Builders for the model's binary files, for the example generator, the tests, the fuzz
// targets and the benchmarks: length-framed records, HYDMOD files and heads files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model_files {

inline constexpr std::int64_t kMaxSubrecordBytes = 2147483639;

// Little-endian values appended to a record's data.
void put_int(std::string& data, std::int32_t value);
void put_real(std::string& data, double value);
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
};
// Count record, directory record, time records.
std::string hydmod_file(const Hydmod& hydmod, std::int64_t limit = kMaxSubrecordBytes);

struct HeadsHeader {
  std::int32_t kstp = 1;
  std::int32_t kper = 1;
  double pertim = 0.0;
  double totim = 0.0;
  std::string text = "HEAD";
  std::int32_t ncol = 0;
  std::int32_t nrow = 0;
  std::int32_t ilay = 1;
};
// A header record and an array record.
std::string heads_pair(const HeadsHeader& header, const std::vector<double>& heads,
                       std::int64_t limit = kMaxSubrecordBytes);

}  // namespace model_files
