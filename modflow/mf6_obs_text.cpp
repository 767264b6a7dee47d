#include "modflow/mf6_obs_text.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "modflow/mf6_obs_number.h"
#include "modflow/words.h"
#include "parallel/ordered_blocks.h"
#include "parallel/worker_threads.h"

namespace modflow {
namespace {

std::size_t count_fields(std::string_view line) {
  return 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
}

// Where the line that begins at `from` ends (LF, CR LF, a lone CR, or the end of the
// bytes), and where the next one begins.
struct LineEnd {
  std::size_t at = 0;
  std::size_t next = 0;
};

LineEnd line_end_at(std::string_view bytes, std::size_t from) {
  const std::size_t newline = bytes.find('\n', from);
  const std::size_t stop = newline == std::string_view::npos ? bytes.size() : newline;
  const auto* cr = static_cast<const char*>(std::memchr(bytes.data() + from, '\r', stop - from));
  if (cr == nullptr) return {stop, newline == std::string_view::npos ? stop : stop + 1};
  const auto at = static_cast<std::size_t>(cr - bytes.data());
  return {at, at + 1 < bytes.size() && bytes[at + 1] == '\n' ? at + 2 : at + 1};
}

// Where the bytes after the last line end of `bytes` begin: after its last LF, or after
// its last CR that is not its last byte (which may be the first half of a CR LF); 0 when
// it holds no such line end.
std::size_t end_of_last_line(std::string_view bytes) {
  const std::size_t newline = bytes.rfind('\n');
  if (newline != std::string_view::npos) return newline + 1;
  if (bytes.size() < 2) return 0;
  const std::size_t cr = bytes.rfind('\r', bytes.size() - 2);
  return cr == std::string_view::npos ? 0 : cr + 1;
}

ObsRecordError record_error(ObsRecordError::Kind kind, recio::IoStatus status = {}) {
  ObsRecordError error;
  error.kind = kind;
  error.status = std::move(status);
  return error;
}

}  // namespace

unsigned ObsReading::default_threads() { return parallel::block_making_threads(); }

ObsLineOutcome read_obs_line(std::string_view line, std::span<double> values) {
  const char* p = line.data();
  const char* const end = p + line.size();
  std::size_t field = 0;
  for (;;) {
    while (p < end && is_space_or_tab(*p)) ++p;
    const char* const start = p;
    double value = 0.0;
    const char* after = obs_number_fast(p, end, value);
    if (after != nullptr) {
      while (after < end && is_space_or_tab(*after)) ++after;
    }
    if (after == nullptr || (after < end && *after != ',')) {
      // Any other number, or not one: the field runs to the next comma.
      const auto* comma = static_cast<const char*>(std::memchr(start, ',', end - start));
      after = comma == nullptr ? end : comma;
      const std::string_view text = trim_spaces_and_tabs(std::string_view(start, after - start));
      const std::optional<double> number = obs_number(text);
      if (!number) {
        const std::size_t count = count_fields(line);
        if (count != values.size()) return {ObsLineOutcome::Kind::wrong_count, count, 0, {}};
        return {ObsLineOutcome::Kind::not_a_number, count, field + 1, text};
      }
      value = *number;
    }
    if (field == values.size()) {
      return {ObsLineOutcome::Kind::wrong_count, count_fields(line), 0, {}};
    }
    values[field++] = value;
    if (after == end) break;
    p = after + 1;
  }
  if (field != values.size()) return {ObsLineOutcome::Kind::wrong_count, field, 0, {}};
  return {};
}

// The blocks in hand: block b goes into slot b % n once block b - n has been taken whole,
// so that memory stays bounded whatever the size of the file.
class ObsTextRecords::Ring {
 public:
  Ring(recio::FileUnit& unit, std::string_view ahead, bool ended, std::int64_t lines_before,
       std::size_t width, ObsReading reading)
      : unit_(unit),
        width_(width),
        block_bytes_(std::max<std::size_t>(reading.block, 1)),
        threads_(reading.threads),
        slots_(reading.threads + 2),
        // A multiple of 8, so that the rows after the texts are aligned.
        text_capacity_((block_bytes_ + block_bytes_ / 4 + 7) / 8 * 8),
        rows_capacity_(block_bytes_ / sizeof(double)),
        memory_(new char[slots_.size() * (text_capacity_ + rows_capacity_ * sizeof(double))]),
        carry_(ahead),
        ended_(ended),
        lines_done_(lines_before) {
    char* at = memory_.get();
    for (Slot& slot : slots_) {
      slot.region_text = at;
      at += text_capacity_;
    }
    for (Slot& slot : slots_) {
      slot.region_rows = reinterpret_cast<double*>(at);
      at += rows_capacity_ * sizeof(double);
    }
  }

  ~Ring() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    work_.notify_all();
    crew_.reset();
  }

  std::optional<ObsRecordError> next(const double*& numbers) {
    for (;;) {
      if (current_ < read_) {
        Slot& slot = slot_of(current_);
        wait_until_read(current_, slot);
        if (served_ < slot.records) {
          numbers = slot.rows + served_ * width_;
          ++served_;
          return std::nullopt;
        }
        if (slot.error) {
          ObsRecordError error = *slot.error;
          error.line += lines_done_;
          return error;
        }
        lines_done_ += slot.lines;
        served_ = 0;
        std::lock_guard lock(mutex_);
        slot.state = State::free;
        ++current_;
      }
      fill_slots();
      if (current_ == read_) {
        if (!pending_)
          return record_error(ObsRecordError::Kind::end, recio::IoStatus::end_of_file());
        ObsRecordError error = *pending_;
        error.line = lines_done_ + 1;
        return error;
      }
    }
  }

 private:
  enum class State { free, filled, claimed, parsed };

  struct Slot {
    char* region_text = nullptr;
    double* region_rows = nullptr;
    std::vector<char> spill_text;  // for a block longer than the region holds
    std::vector<double> spill_rows;
    const char* text = nullptr;
    std::size_t text_size = 0;
    double* rows = nullptr;
    std::size_t records = 0;
    std::int64_t lines = 0;
    std::optional<ObsRecordError> error;  // its line counted from the block's start
    State state = State::free;
  };

  Slot& slot_of(std::size_t block) { return slots_[block % slots_.size()]; }

  // Reads blocks into the free slots ahead of the current one.
  void fill_slots() {
    while (read_ < current_ + slots_.size() && !no_more_) {
      Slot& slot = slot_of(read_);
      if (!read_block(slot)) {
        no_more_ = true;
        break;
      }
      {
        std::lock_guard lock(mutex_);
        slot.state = State::filled;
        ++read_;
      }
      work_.notify_one();
      if (read_ == 2 && threads_ > 0 && !crew_) {
        crew_.emplace(threads_, [this] { work(); });
      }
    }
  }

  // The next block of whole lines into `slot`; false when the file has no more of them.
  bool read_block(Slot& slot) {
    if (ended_ && carry_.empty()) return false;
    std::size_t size = carry_.size();
    char* text = slot.region_text;
    std::size_t capacity = text_capacity_;
    // Room for `bytes` in all: the slot's own bytes of the region, or more of its own.
    const auto room_for = [&](std::size_t bytes) {
      if (bytes <= capacity) return;
      const bool in_region = text == slot.region_text;
      slot.spill_text.resize(std::max(bytes, 2 * capacity));
      if (in_region) std::memcpy(slot.spill_text.data(), text, size);
      text = slot.spill_text.data();
      capacity = slot.spill_text.size();
    };
    room_for(size + block_bytes_);
    std::memcpy(text, carry_.data(), carry_.size());
    std::size_t whole = 0;
    for (;;) {
      if (!ended_) {
        room_for(size + block_bytes_);
        const std::size_t got = unit_.read(text + size, block_bytes_);
        if (got < block_bytes_) {
          ended_ = true;
          if (unit_.read_error() != 0) {
            pending_ = record_error(ObsRecordError::Kind::read_failed,
                                    recio::IoStatus::system(unit_.read_error()));
          }
        }
        // Only the bytes read now can end the last line.
        const std::size_t from = size > 0 ? size - 1 : 0;
        size += got;
        const std::size_t last = end_of_last_line(std::string_view(text + from, size - from));
        if (last > 0) whole = from + last;
      }
      if (ended_) {
        whole = pending_ ? whole : size;
        break;
      }
      if (whole > 0) break;
      if (size > recio::kMaxLineLength) {
        pending_ = record_error(ObsRecordError::Kind::too_long,
                                recio::IoStatus::error(recio::code::line_too_long));
        ended_ = true;
        break;
      }
    }
    carry_.assign(text + whole, size - whole);
    if (ended_) carry_.clear();
    slot.text = text;
    slot.text_size = whole;
    slot.records = 0;
    slot.lines = 0;
    slot.error.reset();
    return whole > 0 || !carry_.empty();
  }

  // Reads the records of the block in `slot`, passing over blank lines, up to the first
  // line that does not read.
  void parse(Slot& slot) const {
    const std::string_view part(slot.text, slot.text_size);
    double* rows = slot.region_rows;
    std::size_t capacity = rows_capacity_;
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < part.size()) {
      const LineEnd end = line_end_at(part, at);
      const std::string_view line = part.substr(at, end.at - at);
      at = end.next;
      ++slot.lines;
      if (trim_spaces_and_tabs(line).empty()) continue;
      if (used + width_ > capacity) {
        std::vector<double>& spill = slot.spill_rows;
        const std::size_t wanted = std::max(2 * capacity, used + width_);
        if (rows == spill.data()) {
          spill.resize(wanted);
        } else {
          spill.resize(std::max(spill.size(), wanted));
          std::copy(rows, rows + used, spill.data());
        }
        rows = spill.data();
        capacity = spill.size();
      }
      const ObsLineOutcome outcome = read_obs_line(line, std::span<double>(rows + used, width_));
      if (outcome.kind != ObsLineOutcome::Kind::ok) {
        ObsRecordError error = record_error(outcome.kind == ObsLineOutcome::Kind::wrong_count
                                                ? ObsRecordError::Kind::wrong_count
                                                : ObsRecordError::Kind::not_a_number);
        error.line = slot.lines;
        error.field = outcome.field;
        error.count = outcome.count;
        error.text = outcome.text;
        slot.error = std::move(error);
        break;
      }
      used += width_;
      ++slot.records;
    }
    slot.rows = rows;
  }

  // Worker: reads the numbers of blocks as they are read, until the ring stops.
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return stopped_ || claimed_ < read_; });
      if (stopped_) return;
      Slot& slot = slot_of(claimed_++);
      slot.state = State::claimed;
      lock.unlock();
      parse(slot);
      lock.lock();
      slot.state = State::parsed;
      parsed_.notify_all();
    }
  }

  // Caller: the numbers of `block` are read once this returns; it reads them itself when
  // no worker has taken the block yet.
  void wait_until_read(std::size_t block, Slot& slot) {
    std::unique_lock lock(mutex_);
    if (slot.state == State::parsed) return;
    if (claimed_ == block) {
      ++claimed_;
      slot.state = State::claimed;
      lock.unlock();
      parse(slot);
      lock.lock();
      slot.state = State::parsed;
      return;
    }
    parsed_.wait(lock, [&] { return slot.state == State::parsed; });
  }

  recio::FileUnit& unit_;
  const std::size_t width_;
  const std::size_t block_bytes_;
  const unsigned threads_;
  std::vector<Slot> slots_;
  const std::size_t text_capacity_;
  const std::size_t rows_capacity_;
  // Ordinary memory: on a virtual machine large pages cost more to set up at first touch
  // than the few small ones that a block touches.
  std::unique_ptr<char[]> memory_;

  // The caller's alone.
  std::string carry_;  // bytes read after the last whole line of the last block
  bool ended_ = false;
  bool no_more_ = false;
  std::optional<ObsRecordError> pending_;  // what ends the file after its last block
  std::int64_t lines_done_ = 0;            // lines before the current block
  std::size_t served_ = 0;                 // records of the current block taken

  // Shared, under the lock.
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable parsed_;
  std::size_t current_ = 0;  // the block whose records are taken now
  std::size_t read_ = 0;     // blocks read into slots so far
  std::size_t claimed_ = 0;  // blocks whose numbers are being read or are read
  bool stopped_ = false;
  std::optional<parallel::WorkerCrew> crew_;
};

ObsTextRecords::ObsTextRecords(recio::FileUnit& unit, std::string_view ahead, bool ended,
                               std::int64_t lines_before, std::size_t width, ObsReading reading)
    : ring_(std::make_unique<Ring>(unit, ahead, ended, lines_before, width, reading)) {}

ObsTextRecords::~ObsTextRecords() = default;

std::optional<ObsRecordError> ObsTextRecords::next(const double*& numbers) {
  return ring_->next(numbers);
}

}  // namespace modflow
