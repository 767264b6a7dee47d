#pragma once
// The block layout of MODFLOW 6 input files (mfsim.nam, name files, TDIS, DIS, STO):
//
//   # a comment                      lines whose first character other than a blank is
//   ! another comment                '#' or '!', and blank lines, are passed over
//   BEGIN name [suffix ...]
//     WORD value ...                 one entry a line
//   END name
//
// Words are separated as words.h lays down, a word in apostrophes or double quotes
// holding blanks and commas; keywords are compared without regard to case. Lines are read
// whole with recio's read_whole_line, so a line of any length is one line.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "modflow/read_error.h"
#include "recio/file_unit.h"
#include "recio/io_status.h"

namespace modflow {

// What the walk over the blocks of a file does once a block is done with.
enum class AfterBlock { next_block, stop };

class Mf6BlockReader {
 public:
  explicit Mf6BlockReader(recio::FileUnit& unit) : unit_(unit) {}

  // The next line that holds a word and is not a comment, as words; false at the end of the
  // file. A read that fails leaves its status in status().
  bool next_line(std::vector<std::string>& words);
  // Moves to the next BEGIN line, passing over anything else; false at the end of the
  // file. `name` takes the block's name in upper case, `words` the whole BEGIN line.
  bool next_block(std::string& name, std::vector<std::string>& words);
  // The next line of the block begun by next_block; false at its END line (or at the
  // end of the file, which ended_inside() then tells), and from then on.
  bool next_in_block(std::vector<std::string>& words);

  // The blocks of the file, one after the other: `block` is called at each BEGIN line
  // with the block's name and the words of that line, and takes the lines of the block
  // it wants. The lines it leaves are passed over up to the END line. A read that fails,
  // a block without its END line and an error of `block` end the walk with their error;
  // AfterBlock::stop ends it once that block is done with.
  using Block = std::function<Result<AfterBlock>(const std::string& name,
                                                 const std::vector<std::string>& begin)>;
  Result<void> read_blocks(const Block& block);

  // Where the line last read begins, for messages that name it (text_position.h).
  std::int64_t line_start() const { return line_start_; }
  // The block last begun ended at the end of the file, before its END line.
  bool ended_inside() const { return ended_inside_; }
  const recio::IoStatus& status() const { return status_; }
  recio::FileUnit& unit() { return unit_; }

 private:
  recio::FileUnit& unit_;
  std::int64_t line_start_ = 0;
  bool in_block_ = false;
  bool ended_inside_ = false;
  recio::IoStatus status_;
};

// The codes of the unit words of TIME_UNITS (1 seconds, 2 minutes, 3 hours, 4 days, 5
// years) and LENGTH_UNITS (1 feet, 2 meters, 3 centimeters), without regard to case; 0 for
// any other word.
std::int32_t mf6_time_unit(const std::string& word);
std::int32_t mf6_length_unit(const std::string& word);

}  // namespace modflow
