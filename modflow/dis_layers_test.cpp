#include "modflow/dis_layers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "recio/whole_line.h"
#include "tests/support/files.h"
#include "tests/support/grids.h"
#include "tests/support/memory_files.h"
#include "tests/support/read_errors.h"

namespace modflow {
namespace {

using Ending = ReadError::Ending;

// A file of several layers read after its line 1 (which it holds, for the lines that
// messages name), from a folder that may hold name files beside it.
class DisLayersTest : public ::testing::Test {
 protected:
  // Line 1's grid: `nlay` layers of 2 rows and 3 columns, `nper` periods.
  Result<std::string> read(const std::string& text, std::int32_t nlay = 2, std::int32_t nper = 1) {
    // With 2 rows and 3 columns, DELR takes 3 values, DELC 2, and TOP and each bottom 6.
    grid_ = testing_support::grid_of(nlay, 2, 3);
    grid_.nper = nper;
    auto unit = testing_support::memory_unit(text, recio::Form::formatted, 10, disfile_);
    std::string line1;
    EXPECT_TRUE(recio::read_whole_line(*unit, line1, 0).ok());
    // A fresh list for each read, so that a count of its paths covers one case alone.
    files_ = FilesRead();
    return read_layered_dis(*unit, grid_, disfile_, files_);
  }
  // The flag of period 1 and the widths kept.
  std::string dump(const std::string& flag) const {
    // Default stream formatting prints 10.0 as "10". Widths that were not kept print nothing after
    // their name, as in "delr delc 5 5".
    std::ostringstream out;
    out << "flag '" << flag << "' delr";
    for (double w : grid_.geometry.delr) out << " " << w;
    out << " delc";
    for (double w : grid_.geometry.delc) out << " " << w;
    return out.str();
  }

  // Must stand before disfile_, whose initializer calls it.
  testing_support::TempDir dir_;
  // No file is written here: the path gives messages their name and the reader the folder to
  // search.
  std::string disfile_ = dir_.file("model.dis");
  Grid grid_;
  FilesRead files_;
};

// Its values are skipped, not parsed, so the case of two periods can keep the 1 written here.
const std::string kLine1 = "2 2 3 1 4 2\n";
const std::string kBottoms = "CONSTANT 0\nCONSTANT -10\n";
// Built from kBottoms, which has to be defined above it: constants of one source file are
// initialized in order.
const std::string kElevations = "CONSTANT 50\n" + kBottoms;

// Arrays follow one another without marks, so one read too short or too long shifts all that
// follows and spoils the flag. In the INTERNAL case DELR takes 1 2 3 over two lines, passes over
// the 9 and doubles them to 2 4 6; the multiplier 0 of DELC leaves 4 5 as they stand. LAYCBD 1 0
// makes four elevation records: 50, 0, -5 and -10.
TEST_F(DisLayersTest, ArraysOfEveryFormAndThePeriodFlag) {
  const struct {
    const char* what;
    std::string rest;  // after line 1
    std::int32_t nper;
    std::string read;
  } cases[] = {
      {"constants", "0 0\nCONSTANT 10\nCONSTANT 5\n" + kElevations + "1.0 1 1.0 SS\n", 1,
       "flag 'SS' delr 10 10 10 delc 5 5"},
      {"LAYCBD over lines, a confining bed's bottom under layer 1, values after nlay passed over",
       "1\n0 7 7\nCONSTANT 10\nCONSTANT 5\nCONSTANT 50\nCONSTANT 0\nCONSTANT -5\nCONSTANT -10\n"
       "1.0 1 1.0 tr\n",
       1, "flag 'tr' delr 10 10 10 delc 5 5"},
      {"INTERNAL in free form: all of an array in one read, times its multiplier",
       "0 0\nINTERNAL 2.0 (FREE) 0\n1 2\n3 9\nINTERNAL 0 (free) 0\n4,5\n"
       "INTERNAL 1 (FREE) 0\n1 2 3 4\n5 6\n" +
           kBottoms + "1.0 1 1.0 SS\n",
       1, "flag 'SS' delr 2 4 6 delc 4 5"},
      {"INTERNAL through a format: a read a row",
       "0 0\nINTERNAL 1.0 (3F4.0) 0\n   1   2   3\nCONSTANT 5\nINTERNAL 1.0 (3F4.0) 0\n"
       "   1   2   3\n   4   5   6\n" +
           kBottoms + "1.0 1 1.0 SS\n",
       1, "flag 'SS' delr 1 2 3 delc 5 5"},
      {"values in other files are not kept",
       "0 0\nOPEN/CLOSE delr.txt 1.0 (FREE) 0\nEXTERNAL 50 1.0 (FREE) 0\n" + kElevations +
           "1.0 1 1.0 SS\n",
       1, "flag 'SS' delr delc"},
      {"fixed columns, LOCAT 0: a constant",
       "0 0\n         0       2.5(10E12.4)                    0\n         0     1.5D1\n" +
           kElevations + "1.0 1 1.0 SS\n",
       1, "flag 'SS' delr 2.5 2.5 2.5 delc 15 15"},
      {"period lines of four values; the flag is period 1's",
       "0 0\nCONSTANT 1\nCONSTANT 1\n" + kElevations + "240. 288 1.0 ss\n30.0 1 1.0 TR\n", 2,
       "flag 'ss' delr 1 1 1 delc 1 1"},
  };
  for (const auto& c : cases) {
    const Result<std::string> flag = read(kLine1 + c.rest, 2, c.nper);
    // Stops the test on an error, since the next line takes the flag out of the result.
    ASSERT_TRUE(flag) << c.what << ": " << flag.error().message;
    EXPECT_EQ(dump(*flag), c.read) << c.what;
  }
}

TEST_F(DisLayersTest, FilesThatDoNotReadNameTheArrayAndTheLine) {
  const std::string widths = "0 0\nCONSTANT 1\nCONSTANT 1\n";  // lines 2 to 4
  const testing_support::LineErrorCase cases[] = {
      // the text after line 1
      {"0 x\n", "Bad integer for item 2 in list input in LAYCBD (item 2)", 2},
      {"0 0\nCONSTANT 1\n", "The file ends before the array DELC", 4},
      {"0 0\nINTERNAL 1.0\n", "INTERNAL without its format for DELR", 3},
      {widths + "constant\n", "CONSTANT without its value for TOP", 5},
      {widths + "CONSTANT 1\nOPEN/CLOSE\n", "OPEN/CLOSE without its file for BOTM of layer 1", 6},
      {"1 0\nCONSTANT 1\nCONSTANT 1\nCONSTANT 1\nCONSTANT 1\nEXTERNAL\n",
       "EXTERNAL without its file for BOTM of the confining bed under layer 1", 7},
      {"0 0\nCONSTANT 1\nVALUES 1\n",
       "The control record of DELC is not CONSTANT, INTERNAL, OPEN/CLOSE, EXTERNAL or LOCAT in "
       "columns 1-10",
       4},
      {"0 0\nCONSTANT 1\n\n",
       "The control record of DELC is not CONSTANT, INTERNAL, OPEN/CLOSE, EXTERNAL or LOCAT in "
       "columns 1-10",
       4},
      {"0 0\nINTERNAL 1 (FREE) 0\n1 x 3\n",
       "Bad real number in item 2 of list input in the values of DELR", 4},
      {"0 0\nINTERNAL 1 (3Q4.0) 0\n1 2 3\n",
       "Unexpected element 'Q' in format\n(3Q4.0)\n  ^ in the values of DELR", 4},
      {widths + kElevations + "1.0 one 1.0 SS\n",
       "Bad stress-period line for period 1 (PERLEN NSTP TSMULT Ss/tr)", 8},
  };
  for (const auto& c : cases) {
    const Result<std::string> flag = read(kLine1 + c.text);
    ASSERT_FALSE(flag) << c.message;
    testing_support::expect_error_at_line(flag.error(), c, disfile_, 10);
  }
}

// LOCAT other than 0 names a unit: the discretization file's own (its DIS entry in a
// name file beside it) has its values inline.
TEST_F(DisLayersTest, AFixedColumnRecordOfTheFilesOwnUnitHasItsValuesInline) {
  // The record of DELC comes first, in fixed columns: LOCAT 0 ends at column 10 and 2.5 at column
  // 20, so the blanks count.
  const std::string rest = "         0       2.5\n" + kElevations + "1.0 1 1.0 SS\n";
  const struct {
    const char* what;
    const char* name_file;  // none: no name file
    std::string delr;       // from line 3
    std::string read;
    // Empty when the case is to read; a '%' stands for the path, which is known only once the
    // case's folder exists.
    std::string refusal;
  } cases[] = {
      {"inline, through FMTIN, times CNSTNT", "DIS 10 model.dis\n",
       "        10       2.0(3F4.0)                          0\n   1   2   3\n",
       "flag 'SS' delr 2 4 6 delc 2.5 2.5", ""},
      {"another unit's file", "DIS 10 model.dis\n", "        11       1.0\n",
       "flag 'SS' delr delc 2.5 2.5", ""},
      {"the own unit's binary values", "DIS 10 model.dis\n", "       -10       1.0\n", "",
       "The control record of DELR (line 3 of '%') gives binary values inline in the "
       "discretization file, which gridprobe does not read"},
      {"no name file to tell", nullptr, "        10       1.0(FREE)\n1 2 3\n", "",
       "The control record of DELR (line 3 of '%') reads its values from unit 10, and no name "
       "file beside the discretization file names the file's own unit: gridprobe cannot tell "
       "whether the values follow in the file"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, or the last one would find the name file of an earlier case.
    testing_support::TempDir dir;
    // Set before read(), which passes it on as the place to look for name files.
    disfile_ = dir.file("model.dis");
    if (c.name_file != nullptr) testing_support::write_file(dir.file("model.nam"), c.name_file);
    const Result<std::string> flag = read(kLine1 + "0 0\n" + c.delr + rest);
    if (c.refusal.empty()) {
      ASSERT_TRUE(flag) << c.what << ": " << flag.error().message;
      EXPECT_EQ(dump(*flag), c.read) << c.what;
      // The name file is listed and nothing else: the case of unit 11 leaves the other unit's file
      // unopened.
      ASSERT_EQ(files_.paths().size(), 1u) << c.what;
      EXPECT_EQ(files_.paths()[0], dir.file("model.nam")) << c.what;
      continue;
    }
    std::string refusal = c.refusal;
    refusal.replace(refusal.find('%'), 1, disfile_);
    ASSERT_FALSE(flag) << c.what;
    // The ending is checked apart from the text, as a refusal is a different ending from a
    // run-time error.
    EXPECT_EQ(flag.error().ending, Ending::refusal) << c.what;
    EXPECT_EQ(flag.error().message, refusal);
  }
}

}  // namespace
}  // namespace modflow
