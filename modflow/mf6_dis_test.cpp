/*
 * Checks read_mf6_dis and is_mf6_file on small discretization files held in memory. Several tests
 * are tables: a row gives a file's text and what must come of it, either the grid written out by
 * dump or the message of the error. Errors have two endings, a refusal for a grid that reads but
 * is not accepted, and an io_error for a file that does not read. The last two tests cover a read
 * that the system fails and the recognition of the file form.
 */
#include "modflow/mf6_dis.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fake_system_calls.h"
#include "tests/support/memory_files.h"
#include "tests/support/read_errors.h"

namespace modflow {
namespace {

using Ending = ReadError::Ending;

constexpr int kDisUnit = 10;

std::unique_ptr<recio::FileUnit> dis_file(const std::string& text) {
  return testing_support::memory_unit(text, recio::Form::formatted, kDisUnit, "model.dis");
}

// A grid as read, in a line.
std::string dump(const Grid& g) {
  std::ostringstream out;
  out << "nlay " << g.nlay << " nrows " << g.nrows << " ncols " << g.ncols << " lenuni "
      << g.lenuni;
  const auto values = [&out](const char* name, const auto& list) {
    // The name is written even for an empty list, so an array that was not kept shows as `delc`
    // with no numbers after it.
    out << " " << name;
    for (const auto v : list) out << " " << v;
  };
  values("delr", g.geometry.delr);
  values("delc", g.geometry.delc);
  out << " origin " << g.geometry.xorigin << " " << g.geometry.yorigin << " angrot "
      << g.geometry.angrot;
  // IDOMAIN is left out when empty, so a row without it also checks that nothing was kept.
  if (!g.geometry.idomain.empty()) values("idomain", g.geometry.idomain);
  return out.str();
}

// Five lines, which the line numbers expected further down count on; the grid has 1 layer of 2
// rows and 3 columns, so DELR takes 3 values and DELC 2.
const std::string kDimensions = "BEGIN DIMENSIONS\n NLAY 1\n NROW 2\n NCOL 3\nEND DIMENSIONS\n";
// Two layers of 2 cells: 4 values of IDOMAIN, from one control line or from one a layer.
const std::string kTwoLayers = "BEGIN DIMENSIONS\n NLAY 2\n NROW 1\n NCOL 2\nEND DIMENSIONS\n";

TEST(Mf6Dis, GridsAsTheFileGivesThem) {
  // Numbers to follow by hand: FACTOR 2.0 on 1, 2, 3 gives DELR 2 4 6; 2*4.5 stands for two values
  // of 4.5; 2.5D2 is 250, and 1.5+1, an exponent without its letter, is 15. With LAYERED, CONSTANT
  // 1 fills layer 1 and the values 0 -1 fill layer 2, which dump shows as 1 1 0 -1.
  const struct {
    const char* what;
    std::string text;
    bool keep_idomain;
    std::string grid;
  } cases[] = {
      {"constant widths",
       kDimensions + "BEGIN GRIDDATA\n DELR\n  CONSTANT 10\n DELC\n  CONSTANT 5\nEND GRIDDATA\n",
       false, "nlay 1 nrows 2 ncols 3 lenuni 0 delr 10 10 10 delc 5 5 origin 0 0 angrot 0"},
      {"options in any case, reals as fields read them, comments anywhere",
       "# model\nbegin Options\n  length_units Meters\n ! origin\n  XORIGIN +100.5\n"
       "  yorigin 2.5D2\n  ANGROT 1.5+1\nend options\n" +
           kDimensions + "BEGIN GRIDDATA\n DELR\n  CONSTANT 1\nEND GRIDDATA\n",
       false, "nlay 1 nrows 2 ncols 3 lenuni 2 delr 1 1 1 delc origin 100.5 250 angrot 15"},
      {"INTERNAL values over lines, times their factor; repeat counts",
       kDimensions +
           "BEGIN GRIDDATA\n DELR\n  INTERNAL FACTOR 2.0 IPRN 1\n 1 2\n 3\n DELC\n  INTERNAL\n"
           " 2*4.5\n TOP\n  INTERNAL\n 1 2 3 4 5 6\n BOTM\n  CONSTANT 0\nEND GRIDDATA\n",
       false, "nlay 1 nrows 2 ncols 3 lenuni 0 delr 2 4 6 delc 4.5 4.5 origin 0 0 angrot 0"},
      {"a factor of 0 makes zeros",
       kDimensions + "BEGIN GRIDDATA\n DELR\n  INTERNAL FACTOR 0\n 1 2 3\nEND GRIDDATA\n", false,
       "nlay 1 nrows 2 ncols 3 lenuni 0 delr 0 0 0 delc origin 0 0 angrot 0"},
      {"an array in another file is not kept",
       kDimensions +
           "BEGIN GRIDDATA\n DELR\n  CONSTANT 1\n DELC\n  OPEN/CLOSE 'del c.txt' FACTOR 1\n"
           "END GRIDDATA\n",
       false, "nlay 1 nrows 2 ncols 3 lenuni 0 delr 1 1 1 delc origin 0 0 angrot 0"},
      {"IDOMAIN of each layer, kept when asked for",
       kTwoLayers + "BEGIN GRIDDATA\n BOTM LAYERED\n  CONSTANT 0\n  CONSTANT -1\n IDOMAIN LAYERED\n"
                    "  CONSTANT 1\n  INTERNAL\n  0 -1\nEND GRIDDATA\n",
       true, "nlay 2 nrows 1 ncols 2 lenuni 0 delr delc origin 0 0 angrot 0 idomain 1 1 0 -1"},
      {"IDOMAIN of every layer at once",
       kTwoLayers + "BEGIN GRIDDATA\n IDOMAIN\n  INTERNAL\n  1 2 3 4\nEND GRIDDATA\n", true,
       "nlay 2 nrows 1 ncols 2 lenuni 0 delr delc origin 0 0 angrot 0 idomain 1 2 3 4"},
      {"IDOMAIN not asked for",
       kTwoLayers + "BEGIN GRIDDATA\n IDOMAIN\n  CONSTANT 1\nEND GRIDDATA\n", false,
       "nlay 2 nrows 1 ncols 2 lenuni 0 delr delc origin 0 0 angrot 0"},
      {"IDOMAIN with a layer in another file is not kept",
       kTwoLayers +
           "BEGIN GRIDDATA\n IDOMAIN LAYERED\n  CONSTANT 1\n  OPEN/CLOSE id2.txt\nEND GRIDDATA\n",
       true, "nlay 2 nrows 1 ncols 2 lenuni 0 delr delc origin 0 0 angrot 0"},
      {"other blocks and lines between blocks are passed over",
       "BEGIN NOTES\n anything at all\nEND NOTES\nstray line\n" + kDimensions +
           "BEGIN OPTIONS\n LENGTH_UNITS centimeters\nEND OPTIONS\n",
       false, "nlay 1 nrows 2 ncols 3 lenuni 3 delr delc origin 0 0 angrot 0"},
      {"a length unit of no name",
       "BEGIN OPTIONS\n LENGTH_UNITS furlongs\nEND OPTIONS\n" + kDimensions, false,
       "nlay 1 nrows 2 ncols 3 lenuni 0 delr delc origin 0 0 angrot 0"},
  };
  for (const auto& c : cases) {
    auto unit = dis_file(c.text);
    const Result<Grid> grid = read_mf6_dis(*unit, c.keep_idomain);
    ASSERT_TRUE(grid) << c.what << ": " << grid.error().message;
    EXPECT_EQ(dump(*grid), c.grid) << c.what;
  }
}

TEST(Mf6Dis, VertexAndUnstructuredGridsAreRefused) {
  // The refusal of a file of these dimensions, "" when it is not refused.
  const auto refusal = [](const std::string& dimensions) {
    auto unit = dis_file("BEGIN DIMENSIONS\n" + dimensions + "END DIMENSIONS\n");
    const Result<Grid> grid = read_mf6_dis(*unit);
    // A grid that reads, or an error of another ending, gives the empty string and so fails the
    // comparison with the message.
    if (grid || grid.error().ending != Ending::refusal) return std::string();
    return grid.error().message;
  };
  const std::string only = ": gridprobe reads only structured grids (DIS: NLAY, NROW, NCOL)";
  // NLAY 1 before NCPL shows that a valid item does not put off the refusal, and nvert that case
  // does not matter.
  for (const char* vertex : {" NLAY 1\n NCPL 4\n", " nvert 9\n"}) {
    EXPECT_EQ(refusal(vertex),
              "Discretization file model.dis is a MODFLOW 6 vertex grid (DISV)" + only);
  }
  for (const char* unstructured : {" NODES 40\n", " NJA 40\n"}) {
    EXPECT_EQ(refusal(unstructured),
              "Discretization file model.dis is a MODFLOW 6 unstructured grid (DISU)" + only);
  }
}

// A count below 1 describes no grid: refused with the item and the value, before anything
// is made for it.
TEST(Mf6Dis, SizesBelowOneAreRefusedWithTheirValue) {
  // The value must appear in the message as the file gives it, down to -2147483648, the least a
  // 32-bit integer holds, while ncol is named in upper case.
  const struct {
    const char* dimensions;
    const char* refusal;
  } cases[] = {
      {" NLAY 0\n NROW 2\n NCOL 3\n", "NLAY 0"},
      {" NLAY 1\n NROW -5\n NCOL 3\n", "NROW -5"},
      {" NLAY 1\n NROW 2\n ncol -2147483648\n", "NCOL -2147483648"},
  };
  for (const auto& c : cases) {
    auto unit = dis_file(std::string("BEGIN DIMENSIONS\n") + c.dimensions + "END DIMENSIONS\n");
    const Result<Grid> grid = read_mf6_dis(*unit);
    ASSERT_FALSE(grid) << c.refusal;
    EXPECT_EQ(grid.error().ending, Ending::refusal) << c.refusal;
    EXPECT_EQ(grid.error().message, std::string("Discretization file model.dis gives ") +
                                        c.refusal + ": a grid needs at least 1");
  }
}

// The run-time error of a file that does not read: the message, then its line.
TEST(Mf6Dis, FilesThatDoNotReadNameTheirLine) {
  const std::string griddata = kDimensions + "BEGIN GRIDDATA\n";  // lines 1 to 6
  const testing_support::LineErrorCase cases[] = {
      {"BEGIN DIMENSIONS\n NLAY x\nEND DIMENSIONS\n", "Bad NLAY in the DIMENSIONS block", 2},
      {"BEGIN DIMENSIONS\n NLAY 1\n NROW 2.0\n", "Bad NROW in the DIMENSIONS block", 3},
      {"BEGIN DIMENSIONS\n\n ncol\nEND DIMENSIONS\n", "Bad NCOL in the DIMENSIONS block", 3},
      {"BEGIN GRIDDATA\n DELR\n  CONSTANT 1\nEND GRIDDATA\n" + kDimensions,
       "GRIDDATA block before the DIMENSIONS block", 1},
      {griddata + " DELR\nEND GRIDDATA\n", "Array DELR of the GRIDDATA block is cut short", 8},
      {kTwoLayers + "BEGIN GRIDDATA\n BOTM LAYERED\n  CONSTANT 1\n",
       "Array BOTM of the GRIDDATA block is cut short", 9},
      {griddata + " DELR\n  constant\n", "CONSTANT without its value in array DELR", 8},
      {griddata + " TOP\n  OPEN/CLOSE\n", "OPEN/CLOSE without its file in array TOP", 8},
      {griddata + " DELR\n  values 1 2 3\n",
       "Array DELR: \"values\" is not CONSTANT, INTERNAL or OPEN/CLOSE", 8},
      {griddata + " DELC\n  INTERNAL\n  1 x\n",
       "Bad real number in item 2 of list input in the INTERNAL values of array DELC", 9},
      {griddata + " DELR\n  INTERNAL\n  1 2\n", "End of file in the INTERNAL values of array DELR",
       9},
      {griddata + " THICKNESS\n", "Unknown array THICKNESS in the GRIDDATA block", 7},
      {"BEGIN OPTIONS\n LENGTH_UNITS feet\n", "Block OPTIONS has no END line", 1},
      {griddata + " DELR\n  CONSTANT 1\n", "Block GRIDDATA has no END line", 6},
      {"BEGIN OPTIONS\nEND OPTIONS\n", "No DIMENSIONS block with NLAY, NROW and NCOL", 3},
      {"BEGIN DIMENSIONS\n NLAY 1\n NROW 1\nEND DIMENSIONS",
       "No DIMENSIONS block with NLAY, NROW and NCOL", 4},
  };
  for (const auto& c : cases) {
    auto unit = dis_file(c.text);
    const Result<Grid> grid = read_mf6_dis(*unit, true);
    const std::string message = c.message + " (line " + std::to_string(c.line) + " of 'model.dis')";
    ASSERT_FALSE(grid) << message;
    const ReadError& e = grid.error();
    EXPECT_EQ(e.ending, Ending::io_error) << message;
    EXPECT_EQ(e.message, message);
    EXPECT_EQ(e.line, c.line) << message;
    EXPECT_EQ(e.file, "model.dis") << message;
    EXPECT_EQ(e.unit, kDisUnit) << message;
  }
}

TEST(Mf6Dis, AReadThatFailsIsTheSystemsErrorOnTheUnit) {
  auto unit = dis_file(kDimensions);
  testing_support::FakeSystemCalls fake;
  // No read succeeds before the failure, so the walk ends before it finds a BEGIN line.
  fake.reads_before_failure = 0;
  fake.read_failure = EIO;
  const Result<Grid> grid = read_mf6_dis(*unit);
  ASSERT_FALSE(grid);
  EXPECT_EQ(grid.error().ending, Ending::io_error);
  // The message is the system's text alone, with no line added.
  EXPECT_EQ(grid.error().message, recio::IoStatus::system(EIO).message());
  EXPECT_EQ(grid.error().unit, kDisUnit);
  EXPECT_EQ(grid.error().file, "model.dis");
}

TEST(Mf6Dis, AFileIsOfMf6FormWhenItsFirstWordIsBegin) {
  // The first word alone decides: a BEGIN on the second line does not count, nor does a longer
  // word that starts with it. Files with nothing but comments, or nothing at all, have no first
  // word and give false.
  const struct {
    const char* text;
    bool mf6;
  } cases[] = {
      {"BEGIN OPTIONS\n", true},    {"  # comment\n! another\n\r\n\tbegin dimensions", true},
      {"BEGINS\n", false},          {"1 2 3 1 4 2\nBEGIN\n", false},
      {"# only comments\n", false}, {"", false},
  };
  for (const auto& c : cases) {
    auto unit = dis_file(c.text);
    EXPECT_EQ(is_mf6_file(*unit), c.mf6) << c.text;
    // The unit has to be back where it was, because read_mf6_dis reads from where the unit stands.
    EXPECT_EQ(unit->position(), 0) << c.text;
  }
}

}  // namespace
}  // namespace modflow
