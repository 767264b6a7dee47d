#include "tests/support/model_files.h"

#include <algorithm>
#include <cstring>

namespace model_files {

void put_int(std::string& data, std::int32_t value) {
  auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

void put_real(std::string& data, double value) {
  std::uint64_t u;
  std::memcpy(&u, &value, sizeof u);
  for (int i = 0; i < 8; ++i) data.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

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

std::string subrecord(std::int32_t leading, std::string_view data, std::int32_t trailing) {
  std::string bytes = int_bytes(leading);
  bytes.append(data);
  put_int(bytes, trailing);
  return bytes;
}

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

std::string hydmod_file(const Hydmod& hydmod, std::int64_t limit) {
  std::string count;
  put_int(count, static_cast<std::int32_t>(hydmod.labels.size()));
  put_int(count, 0);
  std::string directory;
  put_int(directory, 0);
  for (const std::string& label : hydmod.labels) put_text(directory, label, 20);
  std::string out = framed(count, limit) + framed(directory, limit);
  for (std::size_t t = 0; t < hydmod.times.size(); ++t) {
    std::string record;
    put_real(record, hydmod.times[t]);
    for (double v : hydmod.values[t]) put_real(record, v);
    out += framed(record, limit);
  }
  return out;
}

std::string heads_pair(const HeadsHeader& h, const std::vector<double>& heads, std::int64_t limit) {
  std::string header;
  put_int(header, h.kstp);
  put_int(header, h.kper);
  put_real(header, h.pertim);
  put_real(header, h.totim);
  put_text(header, h.text, 16);
  put_int(header, h.ncol);
  put_int(header, h.nrow);
  put_int(header, h.ilay);
  std::string array;
  for (double v : heads) put_real(array, v);
  return framed(header, limit) + framed(array, limit);
}

}  // namespace model_files
