// Fuzz target: how the programs tell the forms of their binary model files apart.
//
// The start of an arbitrary file is probed as gridprobe probes a heads file and as tally
// probes a HYDMOD file. Every probe must leave the file where it stood, and its answer
// must agree with a plain model of the rules worked out on the bytes themselves: a framed first
// record (its trailing marker where its leading marker says), the length of a record over all its
// subrecords, a header of the grid at the start of a stream, a HYDMOD count followed by printable
// labels. 4-byte values taken from the file must come back bit for bit from their widened 8-byte
// values.
//
// The decisions are plain functions of bytes: made from all the file's bytes they must
// agree with the probes of the open file, and a framed start told from a few first bytes
// (and the trailer read past them) must agree with one told from all of them.
//
// Input: one byte for ncols and one for nrows (each modulo 8), then the file.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "modflow/heads_file_form.h"
#include "modflow/hydmod_form.h"
#include "recio/file_unit.h"
#include "recio/record_file_form.h"
#include "recio/record_layout.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/memory_files.h"

namespace {

std::optional<std::int64_t> int_at(const std::string& file, std::int64_t at) {
  if (at < 0 || at + 4 > static_cast<std::int64_t>(file.size())) return std::nullopt;
  std::int32_t value = 0;
  std::memcpy(&value, file.data() + at, 4);
  return value;
}

std::int64_t magnitude(std::int64_t marker) { return marker < 0 ? -marker : marker; }

bool model_framed(const std::string& file) {
  const auto leading = int_at(file, 0);
  if (!leading) return false;
  const std::int64_t n = magnitude(*leading);
  if (8 + n > static_cast<std::int64_t>(file.size())) return false;
  return int_at(file, 4 + n) == n;
}

std::optional<std::int64_t> model_length(const std::string& file) {
  std::int64_t at = 0;
  std::int64_t total = 0;
  for (;;) {
    const auto leading = int_at(file, at);
    if (!leading) return std::nullopt;
    const std::int64_t n = magnitude(*leading);
    if (at + 8 + n > static_cast<std::int64_t>(file.size())) return std::nullopt;
    total += n;
    at += 8 + n;
    if (*leading >= 0) return total;
  }
}

bool model_grid_header(const std::string& file, std::int64_t ncol_at, std::int32_t ncols,
                       std::int32_t nrows) {
  return static_cast<std::int64_t>(file.size()) >= ncol_at + 12 && int_at(file, ncol_at) == ncols &&
         int_at(file, ncol_at + 4) == nrows && int_at(file, ncol_at + 8) == 1;
}

bool model_hydmod_stream(const std::string& file) {
  if (model_framed(file)) return false;
  const auto count = int_at(file, 0);
  if (!count || *count == 0) return false;
  const std::int64_t labels = std::min<std::int64_t>(
      {magnitude(*count) * 20, 1 << 16, static_cast<std::int64_t>(file.size()) - 12});
  if (labels < 20) return false;
  return std::all_of(file.begin() + 12, file.begin() + 12 + labels,
                     [](char c) { return c >= ' ' && c <= '~'; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::int32_t ncols = input.byte() % 8;
  const std::int32_t nrows = input.byte() % 8;
  const std::string file = input.rest();
  auto unit = testing_support::memory_unit(file, recio::Form::unformatted);

  const recio::FileHead whole{file, static_cast<std::int64_t>(file.size()), ""};
  const bool framed = recio::starts_with_framed_record(whole);
  fuzz::require(framed == model_framed(file),
                "a framed first record is told as the model tells it");
  fuzz::require(recio::walk_subrecords(whole).length() == model_length(file),
                "the first record's length is the sum of its subrecords");
  fuzz::require(recio::framed_record_length(*unit) == model_length(file),
                "the walk a marker at a time finds the same length");
  fuzz::require(unit->position() == 0, "the walk leaves the file at its start");
  // A head of a few first bytes and the trailer read past them tells what all bytes tell.
  for (const std::size_t first_bytes : {0, 3, 4, 7, 8, 44, 52}) {
    const recio::FileHead head = recio::read_file_head(*unit, first_bytes);
    fuzz::require(unit->position() == 0, "reading the head leaves the file at its start");
    fuzz::require(recio::starts_with_framed_record(head) == (framed && first_bytes >= 4),
                  "the first bytes and the trailer tell a framed record as all bytes do");
  }

  const recio::RecordLayout form = modflow::detect_heads_form(*unit, ncols, nrows);
  fuzz::require(unit->position() == 0, "the heads probe leaves the file at its start");
  fuzz::require(modflow::heads_form(whole, ncols, nrows) == form,
                "the heads form from the first bytes is the form from all bytes");
  if (form.framed) {
    if (form.four_byte) {
      fuzz::require(framed && model_length(file) == 44,
                    "4-byte framed files start with a record of 44 bytes");
    }
  } else {
    fuzz::require(!framed, "a stream does not start with a framed record");
    fuzz::require(form.four_byte ? model_grid_header(file, 32, ncols, nrows)
                                 : model_grid_header(file, 40, ncols, nrows),
                  "a stream starts with a header of the grid");
    if (form.four_byte) {
      fuzz::require(!model_grid_header(file, 40, ncols, nrows) || file.size() < 52,
                    "a stream of 8-byte reals is taken first");
    }
  }
  if (!framed) {
    const bool stream8 = file.size() >= 52 && model_grid_header(file, 40, ncols, nrows);
    const bool stream4 = model_grid_header(file, 32, ncols, nrows);
    fuzz::require(form.framed == !(stream8 || stream4), "a header of the grid makes a stream");
  }

  const bool hydmod_stream = modflow::is_hydmod_stream(*unit);
  fuzz::require(unit->position() == 0, "the HYDMOD probe leaves the file at its start");
  fuzz::require(hydmod_stream == model_hydmod_stream(file), "a HYDMOD stream is told as modelled");
  fuzz::require(modflow::hydmod_stream(whole) == hydmod_stream,
                "the HYDMOD decision from the first bytes is the one from all bytes");

  for (std::size_t at = 0; at + 4 <= file.size() && at < 4096; at += 4) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, file.data() + at, 4);
    const float value = std::bit_cast<float>(bits);
    fuzz::require(std::bit_cast<std::uint32_t>(recio::narrow(recio::widen(value))) == bits,
                  "a 4-byte value comes back bit for bit");
  }
  return 0;
}
