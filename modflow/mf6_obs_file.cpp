/*
 * Reads observation files in a binary and a text form behind one interface. begin takes the first
 * kObsHeaderBytes, lets obs_form choose the form, and goes on to begin_binary or begin_text, which
 * collect the observation names; next then yields one record a call. Bytes read past the first
 * line of a text file wait in head_ and go to ObsTextRecords, as the unit has moved on. values_ is
 * a view, into record_ for the binary form and into the numbers of ObsTextRecords for the text
 * form. close gives back a unit that open obtained; one passed to begin stays with its caller.
 */
#include "modflow/mf6_obs_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "modflow/words.h"
#include "recio/record_layout.h"
#include "recio/unit_table.h"

namespace modflow {
namespace {

// Names are read this many at a time, so that a count that the file does not back costs
// no more memory than the file holds.
constexpr std::size_t kNamesAtOnce = 4096;
// The first line of the text form is looked for in steps of this many bytes.
constexpr std::size_t kHeadStep = std::size_t{64} << 10;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (lower(a[k]) != lower(b[k])) return false;
  }
  return true;
}

// The outcome of a read that gave fewer bytes than it asked for.
recio::IoStatus short_read(const recio::FileUnit& unit) {
  return unit.read_error() != 0 ? recio::IoStatus::system(unit.read_error())
                                : recio::IoStatus::end_of_file();
}

// Header text as a message shows it: a byte that is no printable character (a line end
// among them, which would break the message's one line) as '?'.
std::string shown(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // A byte above 127 is caught whether char is signed (below a blank) or unsigned (above '~'),
    // so a two-byte UTF-8 letter shows as two question marks.
    if (c < ' ' || c > '~') c = '?';
  }
  return out;
}

// The name length of columns 12 to 100 of the header; none when they hold anything but
// blanks around a number from 1 to kObsMaxNameLength.
std::optional<std::int32_t> name_length(std::string_view columns) {
  const std::string_view number = trim_spaces_and_tabs(columns);
  if (number.empty()) return kObsDefaultNameLength;
  std::int32_t length = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
    length = length * 10 + (c - '0');
    // Tested after each digit, so `length` stops growing at the limit however many digits follow.
    // Leading zeros do no harm: 007 is 7.
    if (length > kObsMaxNameLength) return std::nullopt;
  }
  if (length < 1) return std::nullopt;
  return length;
}

// The first line end of `bytes`: where it is and where the next line begins; none when a
// later byte may still change it (a CR last).
std::optional<std::pair<std::size_t, std::size_t>> first_line_end(std::string_view bytes,
                                                                  bool ended) {
  const std::size_t at = bytes.find_first_of("\r\n");
  if (at == std::string_view::npos) {
    if (!ended) return std::nullopt;
    return std::pair{bytes.size(), bytes.size()};
  }
  if (bytes[at] == '\n') return std::pair{at, at + 1};
  if (at + 1 < bytes.size()) return std::pair{at, bytes[at + 1] == '\n' ? at + 2 : at + 1};
  // A CR that ends the bytes read so far may be half of a CRLF; taking it for a whole line end
  // would leave the LF to the records.
  if (!ended) return std::nullopt;
  return std::pair{at, at + 1};
}

}  // namespace

std::optional<ObsForm> obs_form(std::string_view head) {
  if (head.starts_with("cont")) return ObsForm::binary;
  if (head.size() < 4 || !equal_ignoring_case(head.substr(0, 4), "time")) return std::nullopt;
  if (head.size() == 4) return ObsForm::text;
  // "timer" is not this form. "time step" gets through here, but begin_text refuses it, as its
  // first field is not "time".
  const char next = head[4];
  if (next == ',' || is_space_or_tab(next) || next == '\r' || next == '\n') return ObsForm::text;
  return std::nullopt;
}

std::optional<ObsForm> obs_form_of(recio::FileUnit& unit) {
  // peek fills the buffer without taking a byte, so the unit can still be read from the same
  // place.
  if (unit.peek() < 0) return std::nullopt;
  const std::span<const unsigned char> bytes = unit.buffered();
  const std::size_t count = std::min(bytes.size(), kObsFormHeadBytes);
  return obs_form(std::string_view(reinterpret_cast<const char*>(bytes.data()), count));
}

ObsReader::~ObsReader() {
  if (opened_) (void)close();
}

ObsBeginError ObsReader::failed(ObsBeginError::Step step, recio::IoStatus status,
                                std::string reason) const {
  return ObsBeginError{step, std::move(status), std::move(reason), unit_->path()};
}

std::optional<ObsBeginError> ObsReader::open(int unit, std::string_view path) {
  (void)close();
  auto& units = recio::UnitTable::instance();
  const recio::IoStatus status = units.open_input(unit, path, "UNFORMATTED");
  if (!status.ok()) {
    const std::string_view name = path.substr(0, path.find_last_not_of(' ') + 1);
    return ObsBeginError{ObsBeginError::Step::open, status, {}, std::string(name)};
  }
  // Set before begin, so that the unit is closed later even if begin fails.
  opened_ = true;
  return begin(units.get(unit));
}

std::optional<ObsBeginError> ObsReader::begin(recio::FileUnit& unit) {
  unit_ = &unit;
  names_.clear();
  record_.clear();
  narrow_.clear();
  values_ = {};
  records_ = 0;
  text_.reset();
  four_byte_ = false;

  // The first bytes: the binary form's header, or the start of the first line.
  head_.assign(kObsHeaderBytes, '\0');
  const std::size_t got = unit.read(head_.data(), kObsHeaderBytes);
  head_.resize(got);
  // Fewer bytes are no error by themselves: a short text file may end within them. begin_binary
  // does refuse them.
  head_ends_file_ = got < kObsHeaderBytes;
  if (head_ends_file_ && unit.read_error() != 0) {
    return failed(ObsBeginError::Step::header, short_read(unit), "cannot be read");
  }
  const std::optional<ObsForm> form =
      obs_form(std::string_view(head_).substr(0, kObsFormHeadBytes));
  if (!form) return failed(ObsBeginError::Step::header, {}, "not an observation file");
  form_ = *form;
  return form_ == ObsForm::binary ? begin_binary() : begin_text();
}

std::optional<ObsBeginError> ObsReader::begin_binary() {
  using Step = ObsBeginError::Step;
  if (head_.size() < kObsHeaderBytes) {
    return failed(Step::header, recio::IoStatus::end_of_file(), "cut short");
  }
  const std::string header = std::move(head_);
  head_.clear();
  // Counting from 0: bytes 5 to 10 are columns 6 to 11, and the name length starts at byte 11,
  // column 12.
  const std::string precision = header.substr(5, 6);
  if (equal_ignoring_case(precision, "single")) {
    four_byte_ = true;
  } else if (!equal_ignoring_case(precision, "double")) {
    return failed(Step::header, {}, "precision '" + shown(precision) + "'");
  }
  const std::optional<std::int32_t> length = name_length(std::string_view(header).substr(11));
  if (!length) {
    return failed(Step::header, {},
                  "name length '" + shown(trim_spaces_and_tabs(header.substr(11))) + "'");
  }

  std::int32_t nobs = 0;
  if (unit_->read(&nobs, sizeof nobs) != sizeof nobs) {
    return failed(Step::count, short_read(*unit_), "cut short");
  }
  // 0 passes: there are then no names, and a record holds the time alone.
  if (nobs < 0) return failed(Step::count, {}, std::to_string(nobs) + " observations");

  const auto wanted = static_cast<std::size_t>(nobs);
  const auto name_bytes = static_cast<std::size_t>(*length);
  std::string block;
  while (names_.size() < wanted) {
    // 10000 names are read as 4096, 4096 and 1808.
    const std::size_t count = std::min(wanted - names_.size(), kNamesAtOnce);
    block.resize(count * name_bytes);
    const std::size_t got = unit_->read(block.data(), block.size());
    if (got != block.size()) {
      // A name read in part is not counted: with names of 40 bytes, 90 bytes after the first 4096
      // names make 4098.
      const std::size_t whole = names_.size() + got / name_bytes;
      return failed(Step::names, short_read(*unit_),
                    "cut short after " + std::to_string(whole) + " names");
    }
    for (std::size_t at = 0; at < block.size(); at += name_bytes) {
      names_.emplace_back(trim_spaces_and_tabs(std::string_view(block).substr(at, name_bytes)));
    }
  }
  record_.assign(wanted + 1, 0.0);
  if (four_byte_) narrow_.assign(wanted + 1, 0.0f);
  // Element 0 is the time. The view is taken after the vector has its size, since resizing could
  // move the elements; next_binary writes into them in place, so the view stays valid from record
  // to record.
  values_ = std::span<const double>(record_).subspan(1);
  return std::nullopt;
}

std::optional<ObsBeginError> ObsReader::begin_text() {
  using Step = ObsBeginError::Step;
  // Reads on until the first line is whole.
  std::optional<std::pair<std::size_t, std::size_t>> end;
  while (!(end = first_line_end(head_, head_ends_file_))) {
    // Looked at before head_ grows, so head_ gets no longer than the limit and one step more.
    if (head_.size() > recio::kMaxLineLength) {
      return failed(
          Step::header, recio::IoStatus::error(recio::code::line_too_long),
          "its first line is longer than " + std::to_string(recio::kMaxLineLength) + " characters");
    }
    const std::size_t size = head_.size();
    head_.resize(size + kHeadStep);
    const std::size_t got = unit_->read(head_.data() + size, kHeadStep);
    // Cuts off the zero bytes that resize added beyond what was read, or they would count as part
    // of the line.
    head_.resize(size + got);
    if (got < kHeadStep) {
      if (unit_->read_error() != 0) {
        return failed(Step::header, short_read(*unit_), "cannot be read");
      }
      head_ends_file_ = true;
    }
  }
  const std::string_view line = std::string_view(head_).substr(0, end->first);

  // The first field is "time"; each further one names an observation.
  if (!equal_ignoring_case(trim_spaces_and_tabs(line.substr(0, line.find(','))), "time")) {
    return failed(Step::header, {}, "its first field is not 'time'");
  }
  std::size_t at = line.find(',');
  while (at != std::string_view::npos) {
    const std::size_t next = line.find(',', at + 1);
    // In "time,H1, H2" the first name runs from 5 to the comma at 7, 2 characters, and the second
    // from 8 to the end, losing its blank. A comma at the end of the line makes an empty name,
    // which is refused.
    const std::string_view name = trim_spaces_and_tabs(
        line.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
    if (name.empty()) {
      return failed(Step::names, {}, "name " + std::to_string(names_.size() + 1) + " is empty");
    }
    names_.emplace_back(name);
    at = next;
  }
  // Has to come before head_ is cleared, since the view given here looks into it.
  text_ = std::make_unique<ObsTextRecords>(*unit_, std::string_view(head_).substr(end->second),
                                           head_ends_file_, 1, names_.size() + 1, reading_);
  head_.clear();
  head_.shrink_to_fit();
  return std::nullopt;
}

std::optional<ObsRecordError> ObsReader::next(double& time) {
  std::optional<ObsRecordError> error =
      form_ == ObsForm::binary ? next_binary(time) : next_text(time);
  if (!error) {
    ++records_;
  } else {
    // Records count from 1, and records_ holds the number read so far: after 2 good ones an error
    // is about record 3.
    error->record = records_ + 1;
  }
  return error;
}

std::optional<ObsRecordError> ObsReader::next_binary(double& time) {
  using Kind = ObsRecordError::Kind;
  const std::size_t reals = record_.size();
  const std::size_t bytes = reals * (four_byte_ ? sizeof(float) : sizeof(double));
  void* destination = four_byte_ ? static_cast<void*>(narrow_.data()) : record_.data();
  const std::size_t got = unit_->read(destination, bytes);
  if (got != bytes) {
    ObsRecordError error;
    if (unit_->read_error() != 0) {
      error.kind = Kind::read_failed;
      error.status = short_read(*unit_);
    } else {
      // An end exactly between two records is the ordinary end of the file; some bytes of a record
      // mean that it was cut.
      error.kind = got == 0 ? Kind::end : Kind::cut_short;
      error.status = recio::IoStatus::end_of_file();
    }
    return error;
  }
  if (four_byte_) {
    for (std::size_t k = 0; k < reals; ++k) record_[k] = recio::widen(narrow_[k]);
  }
  time = record_[0];
  return std::nullopt;
}

std::optional<ObsRecordError> ObsReader::next_text(double& time) {
  const double* numbers = nullptr;
  if (std::optional<ObsRecordError> error = text_->next(numbers)) return error;
  time = numbers[0];
  values_ = std::span<const double>(numbers + 1, names_.size());
  return std::nullopt;
}

recio::IoStatus ObsReader::close() {
  recio::IoStatus status;
  if (opened_) status = recio::UnitTable::instance().close(unit_->number());
  opened_ = false;
  unit_ = nullptr;
  text_.reset();
  return status;
}

}  // namespace modflow
