// Fuzz target: length-framed binary records.
//
// Reading: the same plan of items (4-byte integers, 8-byte reals, 4-byte reals,
// character fields, arrays of reals and passes over data) is read from every record of an
// arbitrary file until the file ends or a condition other than the past-end-of-record
// error stops it. Where the file is a clean sequence of records, each record is also
// taken apart by a plain model of the framing, and what the reader delivered and the
// status it gave must agree with it.
//
// Writing: records of the input's bytes are written with a small subrecord limit and
// must give the bytes of an independent framing, and read back unchanged.
//
// Input: one byte giving the number of plan steps (modulo 9), two bytes per step (its
// kind and its size), one byte for the subrecord limit of the writing, then the file.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recio/file_unit.h"
#include "recio/io_status.h"
#include "recio/record_file.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/memory_files.h"
#include "tests/support/model_files.h"

namespace {

enum class StepKind { integer, real, single, text, reals, pass_over };

struct Step {
  StepKind kind;
  std::size_t count;  // characters, array elements or bytes passed over

  std::size_t bytes() const {
    switch (kind) {
      case StepKind::integer: return 4;
      case StepKind::real: return 8;
      case StepKind::single: return 4;
      case StepKind::reals: return 8 * count;
      default: return count;
    }
  }
};

std::vector<Step> plan_from(fuzz::FuzzInput& input) {
  std::vector<Step> plan(input.byte() % 9);
  for (Step& step : plan) {
    step.kind = static_cast<StepKind>(input.byte() % 6);
    step.count = input.byte();
  }
  return plan;
}

// The data of every record of `file`, or nothing when the file is not a clean sequence
// of complete records, each trailing marker repeating its leading one, ending at a record
// boundary.
std::optional<std::vector<std::string>> model_records(const std::string& file) {
  std::vector<std::string> records;
  std::size_t at = 0;
  auto marker = [&](std::int32_t& value) {
    if (file.size() - at < 4) return false;
    std::memcpy(&value, file.data() + at, 4);
    at += 4;
    return true;
  };
  while (at < file.size()) {
    std::string data;
    bool more = true;
    bool continuation = false;
    while (more) {
      std::int32_t leading = 0;
      std::int32_t trailing = 0;
      if (!marker(leading) || leading == INT32_MIN) return std::nullopt;
      more = leading < 0;
      const std::int32_t length = more ? -leading : leading;
      if (file.size() - at < static_cast<std::size_t>(length)) return std::nullopt;
      data.append(file, at, static_cast<std::size_t>(length));
      at += static_cast<std::size_t>(length);
      // The trailing marker repeats the length, negated on a continuation.
      if (!marker(trailing) || trailing != (continuation ? -length : length)) return std::nullopt;
      continuation = true;
    }
    records.push_back(std::move(data));
  }
  return records;
}

// Reads one record with the plan; `copied` gets every byte the items delivered, in order,
// with the passed-over bytes as zeros.
recio::IoStatus read_record(recio::FileUnit& unit, const std::vector<Step>& plan,
                            std::string& copied) {
  recio::RecordReader reader(unit);
  for (const Step& step : plan) {
    std::string chunk(step.bytes(), '\0');
    switch (step.kind) {
      case StepKind::integer: {
        std::int32_t v = 0;
        reader.item(v);
        std::memcpy(chunk.data(), &v, 4);
        break;
      }
      case StepKind::real: {
        double v = 0.0;
        reader.item(v);
        std::memcpy(chunk.data(), &v, 8);
        break;
      }
      case StepKind::single: {
        float v = 0.0f;
        reader.item(v);
        std::memcpy(chunk.data(), &v, 4);
        break;
      }
      case StepKind::text: reader.item(chunk); break;
      case StepKind::reals: {
        std::vector<double> v(step.count, 0.0);
        reader.items(v);
        if (!v.empty()) std::memcpy(chunk.data(), v.data(), chunk.size());
        break;
      }
      case StepKind::pass_over: reader.pass_over(static_cast<std::int64_t>(step.count)); break;
    }
    copied += chunk;
  }
  return reader.finish();
}

// Where the model knows the record, the items hold its bytes and the status fits its size.
void check_against_model(const std::vector<Step>& plan, const std::string& record,
                         const std::string& copied, const recio::IoStatus& status) {
  std::size_t wanted = 0;
  for (const Step& step : plan) wanted += step.bytes();
  if (wanted <= record.size()) {
    fuzz::require(status.ok(), "a record read within its size succeeds");
  } else {
    fuzz::require(status.code() == recio::code::past_end_of_record,
                  "reading beyond a record is the past-end-of-record error");
    return;
  }
  std::size_t at = 0;
  for (const Step& step : plan) {
    if (step.kind != StepKind::pass_over) {
      fuzz::require(copied.compare(at, step.bytes(), record, at, step.bytes()) == 0,
                    "an item holds the record's bytes");
    }
    at += step.bytes();
  }
}

void read_all(const std::string& file, const std::vector<Step>& plan) {
  const auto model = model_records(file);
  auto unit = testing_support::memory_unit(file, recio::Form::unformatted);
  for (std::size_t index = 0; index <= file.size() / 8 + 1; ++index) {
    const std::int64_t before = unit->position();
    std::string copied;
    const recio::IoStatus status = read_record(*unit, plan, copied);
    if (model) {
      if (index == model->size()) {
        fuzz::require(status.is_end_of_file(), "after the last record comes the end of file");
        return;
      }
      check_against_model(plan, (*model)[index], copied, status);
    }
    const bool goes_on = status.ok() || status.code() == recio::code::past_end_of_record;
    fuzz::require(status.ok() || !status.message().empty(), "a failure carries a message");
    if (!goes_on) return;
    // A record takes at least its two markers.
    fuzz::require(unit->position() >= before + 8, "every record read moves on by its markers");
  }
  fuzz::require(false, "a file of n bytes holds at most n / 8 records");
}

// Records of the remaining input, written with a subrecord limit of 1 to 64 bytes.
void write_and_read_back(const std::string& bytes, std::int64_t limit) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length =
        std::min<std::size_t>(static_cast<std::uint8_t>(bytes[at]) % 97, bytes.size() - at);
    records.push_back(bytes.substr(at, length));
    at += length + 1;
  }
  auto unit = testing_support::memory_unit({}, recio::Form::unformatted);
  std::string expected;
  for (const std::string& record : records) {
    recio::RecordWriter writer(*unit, recio::source_location::current(), limit);
    writer.item(std::string_view(record));
    fuzz::require(writer.finish().ok(), "writing to memory succeeds");
    expected += model_files::framed(record, limit);
  }
  fuzz::require(testing_support::memory_contents(*unit) == expected,
                "records are framed as laid down");

  fuzz::require(unit->seek(0).ok(), "a memory file can be rewound");
  for (const std::string& record : records) {
    std::string back(record.size(), '\0');
    recio::RecordReader reader(*unit);
    reader.item(back);
    fuzz::require(reader.finish().ok() && back == record, "a record reads back as written");
  }
  recio::RecordReader after(*unit);
  fuzz::require(after.finish().is_end_of_file(), "the written file ends after its records");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::vector<Step> plan = plan_from(input);
  const std::int64_t limit = input.byte() % 64 + 1;
  const std::string file = input.rest();
  read_all(file, plan);
  write_and_read_back(file, limit);
  return 0;
}
