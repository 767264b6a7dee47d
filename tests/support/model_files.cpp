/*
 * Builds the bytes of model output files in strings, and takes heads headers and arrays apart
 * again. The put functions append single values, low byte first; the file builders join these into
 * records, which framed wraps in length markers when the layout asks for them. The layout also
 * decides whether reals take 4 or 8 bytes, so a file must be read back with the layout it was
 * built with.
 */
#include "tests/support/model_files.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace model_files {

// Shifting an unsigned copy gives the same bytes on any host: 258 becomes 02 01 00 00, and -1
// becomes four ff bytes.
void put_int(std::string& data, std::int32_t value) {
  auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

void put_real(std::string& data, double value) {
  std::uint64_t u;
  std::memcpy(&u, &value, sizeof u);
  for (int i = 0; i < 8; ++i) data.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

void put_real(std::string& data, double value, recio::RecordLayout layout) {
  if (layout.four_byte) {
    // The bits of the narrowed float go through put_int, which gives them the same low-byte-first
    // order.
    put_int(data, std::bit_cast<std::int32_t>(recio::narrow(value)));
  } else {
    put_real(data, value);
  }
}

// Appends exactly `length` characters: "HEAD" in a field of 6 gains two blanks, and a longer text
// loses its tail.
void put_text(std::string& data, std::string_view text, std::size_t length) {
  std::string field(length, ' ');
  field.replace(0, std::min(length, text.size()), text.substr(0, length));
  data += field;
}

std::string int_bytes(std::int32_t value) {
  std::string bytes;
  put_int(bytes, value);
  return bytes;
}

std::string real_bytes(double value) {
  std::string bytes;
  put_real(bytes, value);
  return bytes;
}

// The markers are written as given and not compared with the size of `data`, so they may disagree
// with it.
std::string subrecord(std::int32_t leading, std::string_view data, std::int32_t trailing) {
  std::string bytes = int_bytes(leading);
  bytes.append(data);
  put_int(bytes, trailing);
  return bytes;
}

// Splits `data` into subrecords of at most `limit` bytes, which must be above zero for the loop to
// advance. A negative leading marker says that another subrecord follows, a negative trailing one
// that another came before. Ten bytes with a limit of 4 give the marker pairs -4 and 4, -4 and -4,
// 2 and -2. The test at the end of the loop lets empty data still yield one subrecord, with two
// zero markers.
std::string framed(std::string_view data, std::int64_t limit) {
  std::string out;
  std::size_t at = 0;
  bool first = true;
  do {
    const std::size_t size =
        std::min<std::size_t>(static_cast<std::size_t>(limit), data.size() - at);
    const bool last = at + size == data.size();
    const auto n = static_cast<std::int32_t>(size);
    put_int(out, last ? n : -n);
    out.append(data.substr(at, size));
    put_int(out, first ? n : -n);
    at += size;
    first = false;
  } while (at < data.size());
  return out;
}

// Lays out a count record, a directory record of 20-character labels, then one record for each
// time. `values` needs a row for each time; row lengths are not compared with the number of
// labels.
std::string hydmod_file(const Hydmod& hydmod, recio::RecordLayout layout, std::int64_t limit) {
  const auto record = [&](const std::string& data) {
    return layout.framed ? framed(data, limit) : data;
  };
  const auto labels = static_cast<std::int32_t>(hydmod.labels.size());
  std::string count;
  put_int(count, hydmod.negative_count ? -labels : labels);
  put_int(count, 0);
  std::string directory;
  put_int(directory, 0);
  for (const std::string& label : hydmod.labels) put_text(directory, label, 20);
  std::string out = record(count) + record(directory);
  for (std::size_t t = 0; t < hydmod.times.size(); ++t) {
    std::string data;
    put_real(data, hydmod.times[t], layout);
    for (double v : hydmod.values[t]) put_real(data, v, layout);
    out += record(data);
  }
  return out;
}

std::string hydmod_file(const Hydmod& hydmod, std::int64_t limit) {
  return hydmod_file(hydmod, recio::RecordLayout{}, limit);
}

// Overwrites the second integer of the first record, which hydmod_file sets to 0. It lies after
// the 4-byte count, and after a 4-byte marker too if framed, hence 4 or 8. The length stays the
// same, so the markers still hold; the first record must not be split before that integer.
std::string with_time_unit(std::string file, std::int32_t itmuni, bool framed) {
  file.replace(framed ? 8 : 4, 4, int_bytes(itmuni));
  return file;
}

std::string obs_binary_file(const ObsTable& table, bool four_byte, std::size_t name_length,
                            std::string length_field) {
  // A length_field given by the caller changes the header text alone; the names below still take
  // name_length characters each.
  if (length_field.empty()) length_field = std::to_string(name_length);
  std::string header =
      std::string("cont ") + (four_byte ? "single" : "double") + " " + length_field;
  std::string out;
  put_text(out, header, 100);
  put_int(out, static_cast<std::int32_t>(table.names.size()));
  for (const std::string& name : table.names) put_text(out, name, name_length);
  const recio::RecordLayout layout{.framed = false, .four_byte = four_byte};
  for (std::size_t t = 0; t < table.times.size(); ++t) {
    put_real(out, table.times[t], layout);
    for (double v : table.values[t]) put_real(out, v, layout);
  }
  return out;
}

std::string obs_text_file(const ObsTable& table, std::string_view line_end) {
  std::string out = "time";
  for (const std::string& name : table.names) out += "," + name;
  out += line_end;
  // 17 significant digits bring a double back exactly; the longest such text, with its comma and
  // terminator, fits well within 40 characters.
  char number[40];
  for (std::size_t t = 0; t < table.times.size(); ++t) {
    std::snprintf(number, sizeof number, "%.17g", table.times[t]);
    out += number;
    for (double v : table.values[t]) {
      std::snprintf(number, sizeof number, ",%.17g", v);
      out += number;
    }
    out += line_end;
  }
  return out;
}

std::string heads_header_data(const modflow::HeadsHeader& header, recio::RecordLayout layout) {
  std::string data;
  // heads_header_from visits the fields through the same function, which keeps the writing and
  // reading order alike.
  modflow::for_each_heads_field(header, [&](const auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, std::string>) {
      put_text(data, field, modflow::kHeadsTextLength);
    } else if constexpr (std::is_same_v<Field, double>) {
      put_real(data, field, layout);
    } else {
      put_int(data, field);
    }
  });
  return data;
}

std::string heads_array_data(const std::vector<double>& heads, recio::RecordLayout layout) {
  std::string data;
  for (double value : heads) put_real(data, value, layout);
  return data;
}

namespace {

// Takes a value of `data` at `at` as the layout lays it out.
template <typename T>
void take(std::string_view data, std::size_t& at, T& value, recio::RecordLayout layout) {
  // A 4-byte real is read by a nested call with T as float, which skips this branch and moves `at`
  // by 4 rather than 8.
  if constexpr (std::is_same_v<T, double>) {
    if (layout.four_byte) {
      float narrow = 0.0f;
      take(data, at, narrow, layout);
      value = recio::widen(narrow);
      return;
    }
  }
  // Copied because `at` need not be aligned for T. Nothing checks the end of `data`, so the caller
  // must supply enough bytes.
  std::memcpy(&value, data.data() + at, sizeof value);
  at += sizeof value;
}

}  // namespace

HeadsHeader heads_header_from(std::string_view data, recio::RecordLayout layout) {
  HeadsHeader header;
  std::size_t at = 0;
  modflow::for_each_heads_field(header, [&](auto& field) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, std::string>) {
      // The padding blanks stay in the field, so a short text comes back at its full stored
      // length.
      field.assign(data.substr(at, modflow::kHeadsTextLength));
      at += modflow::kHeadsTextLength;
    } else {
      take(data, at, field, layout);
    }
  });
  return header;
}

std::vector<double> reals_from(std::string_view data, recio::RecordLayout layout) {
  // The count follows from the size alone, and bytes short of a whole real are left out: 20 bytes
  // of 8-byte reals give 2 values.
  std::vector<double> reals(data.size() / static_cast<std::size_t>(layout.real_bytes()));
  std::size_t at = 0;
  for (double& value : reals) take(data, at, value, layout);
  return reals;
}

// Header and array are framed separately, as two records; `limit` has no effect without framing.
std::string heads_pair(const modflow::HeadsHeader& header, const std::vector<double>& heads,
                       recio::RecordLayout layout, std::int64_t limit) {
  const std::string head = heads_header_data(header, layout);
  const std::string array = heads_array_data(heads, layout);
  if (!layout.framed) return head + array;
  return framed(head, limit) + framed(array, limit);
}

std::string heads_pair(const modflow::HeadsHeader& header, const std::vector<double>& heads,
                       std::int64_t limit) {
  return heads_pair(header, heads, recio::RecordLayout{}, limit);
}

}  // namespace model_files
