/*
 * Builds small observation files as bytes in memory, reads them through ObsReader, and compares
 * names, times, values and outcomes with the table the bytes were made from. A good file goes
 * through expect_table, which follows the reader's order of calls: begin() once, then next() until
 * it gives the end. Damaged files are cut or altered copies of good ones, and their tests check
 * the step or kind, the reason and the place that the reader gives. The last two tests go through
 * open() and the unit table, with files on disk.
 */
#include "modflow/mf6_obs_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "modflow/mf6_obs_number.h"
#include "recio/file_unit.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/memory_files.h"
#include "tests/support/model_files.h"

namespace modflow {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of the
// error type; in the unnamed namespace below it would not be found. It prints what an unexpected
// error holds when a comparison with std::nullopt fails.
void PrintTo(const ObsBeginError& error, std::ostream* os) {
  *os << "step " << static_cast<int>(error.step) << ": " << error.reason << " ("
      << error.status.message() << ")";
}

void PrintTo(const ObsRecordError& error, std::ostream* os) {
  *os << "kind " << static_cast<int>(error.kind) << " at record " << error.record << ", line "
      << error.line;
}

namespace {

using Kind = ObsRecordError::Kind;
using Step = ObsBeginError::Step;

// The unit is unformatted for text files too, since the reader itself tells the form from the
// bytes. The name given here is the path that the tests of failed beginnings expect in the error.
std::unique_ptr<recio::FileUnit> unit_over(std::string bytes) {
  return testing_support::memory_unit(std::move(bytes), recio::Form::unformatted, 2, "run.obs");
}

// Three observations and three records, of values that 4-byte reals hold exactly.
model_files::ObsTable three_records() {
  // One table serves both precisions under exact comparison: 1000000.5, for instance, is 2000001
  // halves and needs 21 bits of the 24 a 4-byte real has. The third name has exactly 40
  // characters, so in a field of the default length it has no blank after it.
  return {{"MH1", "LAKE-STAGE_1", "A_NAME_OF_FORTY_CHARACTERS_0123456789ABC"},
          {1.5, 3.0, 4.5},
          {{0.25, 1000000.5, -2.0}, {8.0, -0.125, 65536.0}, {-1.0, 3.75, 0.0}}};
}

// Copied into a vector because std::span has no equality operator, and because the span shows only
// the last record read.
std::vector<double> values_of(const ObsReader& reader) {
  return {reader.values().begin(), reader.values().end()};
}

// Reads every record of `bytes` and checks them against `table`, then the end.
void expect_table(const std::string& bytes, const model_files::ObsTable& table, ObsForm form,
                  bool four_byte, const std::string& context) {
  // Declared before the reader, which keeps a pointer to the unit: the reader is then destroyed
  // first.
  auto unit = unit_over(bytes);
  ObsReader reader;
  // A failed ASSERT leaves only this function, which must return void for it; the calling test
  // goes on to its next table, so the context has to say which one failed.
  ASSERT_EQ(reader.begin(*unit), std::nullopt) << context;
  EXPECT_EQ(reader.form(), form) << context;
  EXPECT_EQ(reader.four_byte(), four_byte) << context;
  EXPECT_EQ(reader.names(), table.names) << context;
  for (std::size_t r = 0; r < table.times.size(); ++r) {
    // None of the tables has a time of -1, so a next() that succeeded without setting the time
    // would fail the comparison below.
    double time = -1.0;
    ASSERT_EQ(reader.next(time), std::nullopt) << context << ", record " << r;
    EXPECT_EQ(time, table.times[r]) << context << ", record " << r;
    EXPECT_EQ(values_of(reader), table.values[r]) << context << ", record " << r;
  }
  double time = -1.0;
  const std::optional<ObsRecordError> end = reader.next(time);
  ASSERT_TRUE(end.has_value()) << context;
  EXPECT_EQ(end->kind, Kind::end) << context;
  // The end carries the number of the record that was asked for, while records() counts only those
  // read: after three records the end is at record 4 and records() stays 3.
  EXPECT_EQ(end->record, static_cast<std::int64_t>(table.times.size()) + 1) << context;
  EXPECT_EQ(reader.records(), static_cast<std::int64_t>(table.times.size())) << context;
}

TEST(ObsForm, IsToldByTheFirstBytes) {
  struct Case {
    std::string head;
    std::optional<ObsForm> form;
  };
  // The byte after "time" decides: a comma, blank or line end makes it text, and so does nothing
  // at all, but the "s" of "times" does not. Case is free for "time" and fixed for "cont". The
  // string with zero bytes is given its length, as it would otherwise stop at the first zero.
  const Case cases[] = {
      {"cont double  40", ObsForm::binary},
      {"cont", ObsForm::binary},
      {"time,MH1", ObsForm::text},
      {"TIME,", ObsForm::text},
      {"Time\r\n", ObsForm::text},
      {"time\n", ObsForm::text},
      {"time", ObsForm::text},
      {"time ,A", ObsForm::text},
      {"times,A", std::nullopt},
      {"tim", std::nullopt},
      {"Cont", std::nullopt},
      {std::string("\x08\0\0\0\x04\0\0\0", 8), std::nullopt},  // a framed HYDMOD file
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(obs_form(c.head), c.form) << c.head;
}

TEST(ObsForm, OfAUnitLeavesItsBytesToTheReaderThatTakesIt) {
  const std::string bytes = model_files::obs_text_file(three_records());
  auto unit = unit_over(bytes);
  EXPECT_EQ(obs_form_of(*unit), ObsForm::text);
  // begin() reads from the unit's current position, so a look that moved it would cost the reader
  // its first bytes.
  EXPECT_EQ(unit->position(), 0);
  ObsReader reader;
  ASSERT_EQ(reader.begin(*unit), std::nullopt);
  EXPECT_EQ(reader.names().size(), 3u);
  auto empty = unit_over("");
  EXPECT_EQ(obs_form_of(*empty), std::nullopt);
}

TEST(ObsReader, BothFormsInBothPrecisionsGiveTheNamesAndEveryRecordThenTheEnd) {
  const model_files::ObsTable t = three_records();
  // The same table is expected from every variant, so the padding of names, the width of reals and
  // the kind of line end must leave no trace in what the reader gives.
  expect_table(model_files::obs_binary_file(t), t, ObsForm::binary, false, "binary, double");
  expect_table(model_files::obs_binary_file(t, true), t, ObsForm::binary, true, "binary, single");
  // Names of another length, and the length left out: 40.
  expect_table(model_files::obs_binary_file(t, false, 48), t, ObsForm::binary, false,
               "names of 48");
  expect_table(model_files::obs_binary_file(t, false, 40, std::string(10, ' ')), t, ObsForm::binary,
               false, "no length");
  expect_table(model_files::obs_text_file(t), t, ObsForm::text, false, "text, LF");
  expect_table(model_files::obs_text_file(t, "\r\n"), t, ObsForm::text, false, "text, CR LF");
  expect_table(model_files::obs_text_file(t, "\r"), t, ObsForm::text, false, "text, lone CR");
  // No observations at all: records of the time alone.
  model_files::ObsTable times_only{{}, {1.0, 2.0}, {{}, {}}};
  // With no observations a record is its time alone, so next() still succeeds once for each time
  // and values() is empty.
  expect_table(model_files::obs_binary_file(times_only), times_only, ObsForm::binary, false,
               "binary, no observations");
  expect_table(model_files::obs_text_file(times_only), times_only, ObsForm::text, false,
               "text, no observations");
}

TEST(ObsReader, TextLinesTakeBlanksAroundNumbersAndNamesAndPassOverBlankLines) {
  // The two lines of nothing or blanks alone are not records: five lines follow the names and
  // three records are expected. The last record counts although the file ends without a line end.
  const std::string text =
      "time, MH1 ,\tL2\r\n"
      "  1.000000000000,  100.0000000000000,-0.4100445844E-01\r\n"
      "\r\n"
      "   \t \r\n"
      "2.0\t,\t25.00000000000000 , 1e+30\r\n"
      "3,.5,-7";  // the last line without its end
  const model_files::ObsTable t{
      {"MH1", "L2"}, {1.0, 2.0, 3.0}, {{100.0, -0.04100445844}, {25.0, 1e30}, {0.5, -7.0}}};
  expect_table(text, t, ObsForm::text, false, "blanks");
}

TEST(ObsReader, ARecordCutShortIsToldApartFromTheEndOfTheFile) {
  const model_files::ObsTable t = three_records();
  for (const bool four_byte : {false, true}) {
    const std::string bytes = model_files::obs_binary_file(t, four_byte);
    // A record here is a time and three values, 32 bytes or 16. Cutting 8 bytes takes away one
    // whole 8-byte real or two 4-byte ones, so a remainder that ends between two values must still
    // be told as cut short, not as the end.
    for (const std::size_t cut : {std::size_t{1}, std::size_t{7}, std::size_t{8}}) {
      auto unit = unit_over(bytes.substr(0, bytes.size() - cut));
      ObsReader reader;
      ASSERT_EQ(reader.begin(*unit), std::nullopt);
      double time = 0.0;
      ASSERT_EQ(reader.next(time), std::nullopt);
      ASSERT_EQ(reader.next(time), std::nullopt);
      const std::optional<ObsRecordError> error = reader.next(time);
      ASSERT_TRUE(error.has_value()) << cut;
      EXPECT_EQ(error->kind, Kind::cut_short) << cut;
      EXPECT_EQ(error->record, 3) << cut;
    }
  }
}

TEST(ObsReader, AHeaderThatDoesNotReadSaysWhichStepAndWhy) {
  const model_files::ObsTable t = three_records();
  const std::string good = model_files::obs_binary_file(t);
  const std::string header_of_40 = good.substr(0, 100);
  // Padding to 100 characters keeps the count at byte 100 and the names at byte 104, so that only
  // the header differs from the good file.
  const auto with_header = [&](std::string header) {
    header.resize(100, ' ');
    return header + good.substr(100);
  };
  std::string negative = good;
  negative.replace(100, 4, model_files::int_bytes(-3));
  struct Case {
    const char* name;
    std::string bytes;
    Step step;
    std::string reason;
  };
  const Case cases[] = {
      {"header cut short", header_of_40.substr(0, 60), Step::header, "cut short"},
      {"a precision word of neither kind", with_header("cont triple 40"), Step::header,
       "precision 'triple'"},
      {"a name length of 0", with_header("cont double 0"), Step::header, "name length '0'"},
      {"a name length of 1001", with_header("cont double 1001"), Step::header,
       "name length '1001'"},
      {"a name length that is no number", with_header("cont double 4O"), Step::header,
       "name length '4O'"},
      // Bytes that are no characters, line ends among them, would break the message's line.
      {"a name length of other bytes", with_header(std::string("cont double 4\r\n\x01\xff", 17)),
       Step::header,
       "name length '4???"
       "?'"},
      {"a precision word of other bytes", with_header(std::string("cont \ndoubl 40", 14)),
       Step::header, "precision '?doubl'"},
      {"no count", header_of_40, Step::count, "cut short"},
      {"a negative count", negative, Step::count, "-3 observations"},
      {"names cut short", good.substr(0, 104 + 40 + 10), Step::names, "cut short after 1 names"},
      {"neither form", "HEAD something", Step::header, "not an observation file"},
      {"an empty name", "time,A,,C\n1,2,3,4\n", Step::names, "name 2 is empty"},
      {"an empty last name", "time,A,\n", Step::names, "name 2 is empty"},
      {"a first field that is not time", "time x,A\n", Step::header,
       "its first field is not 'time'"},
  };
  for (const Case& c : cases) {
    auto unit = unit_over(c.bytes);
    ObsReader reader;
    const std::optional<ObsBeginError> error = reader.begin(*unit);
    ASSERT_TRUE(error.has_value()) << c.name;
    EXPECT_EQ(error->step, c.step) << c.name;
    EXPECT_EQ(error->reason, c.reason) << c.name;
    EXPECT_EQ(error->path, "run.obs") << c.name;
  }
}

TEST(ObsReader, ATextLineThatDoesNotReadNamesItsLineAndField) {
  struct Case {
    const char* name;
    std::string line;
    Kind kind;
    std::size_t field;
    std::size_t count;
    std::string text;
  };
  // Fields are numbered from 1 with the time as the first, so "abc" in "2,abc,6" is field 2. The
  // count includes the time and an empty field after a last comma, which makes "2,5,6," four. A
  // wrong count is told before a bad number: "x,5" gives wrong_count, with no field and no text.
  const Case cases[] = {
      {"too few numbers", "2,5", Kind::wrong_count, 0, 2, ""},
      {"too many numbers", "2,5,6,7", Kind::wrong_count, 0, 4, ""},
      {"a comma at the end", "2,5,6,", Kind::wrong_count, 0, 4, ""},
      {"a word", "2,abc,6", Kind::not_a_number, 2, 3, "abc"},
      {"an empty field", "2,,6", Kind::not_a_number, 2, 3, ""},
      {"a number and more", "2,5, 6 7", Kind::not_a_number, 3, 3, "6 7"},
      {"a word and too few numbers", "x,5", Kind::wrong_count, 0, 2, ""},
  };
  for (const Case& c : cases) {
    // The tested line is the file's fourth but its second record: the blank line before it counts
    // as a line and not as a record.
    auto unit = unit_over("time,A,B\n1,2,3\n\n" + c.line + "\n");
    ObsReader reader;
    ASSERT_EQ(reader.begin(*unit), std::nullopt) << c.name;
    double time = 0.0;
    ASSERT_EQ(reader.next(time), std::nullopt) << c.name;
    const std::optional<ObsRecordError> error = reader.next(time);
    ASSERT_TRUE(error.has_value()) << c.name;
    EXPECT_EQ(error->kind, c.kind) << c.name;
    EXPECT_EQ(error->record, 2) << c.name;
    EXPECT_EQ(error->line, 4) << c.name;
    EXPECT_EQ(error->field, c.field) << c.name;
    if (c.kind == Kind::wrong_count) {
      EXPECT_EQ(error->count, c.count) << c.name;
    }
    EXPECT_EQ(error->text, c.text) << c.name;
  }
}

// The fields fall on both sides of what obs_number_fast takes. "1.0D+03" becomes 10 times 10^2
// there, but it refuses "1e+30" for its power above 22, and "24.999999999999964" because
// 24999999999999964 is above 2^53 and has no trailing zero to drop. 9007199254740993 is 2^53 + 1,
// halfway between two 8-byte reals, and tests the tie to even.
TEST(ObsLine, TheFastAndTheGeneralReadingGiveTheSameValues) {
  // Each field alone is read by the general reading and compared with the line's value.
  const std::vector<std::string> fields = {"4.382077105465",
                                           "-0.4100445844E-01",
                                           "0.0000000000000000",
                                           "24.999999999999964",
                                           "1e+30",
                                           "2147483647",
                                           "-2147483648",
                                           "9007199254740993",
                                           "4.9406564584124654E-324",
                                           "1.7976931348623157E+308",
                                           "NaN",
                                           "-inf",
                                           "1.0D+03",
                                           "+.5",
                                           "-0.34821428571427115E-3"};
  std::string line;
  // Blanks go before the first field and around the commas, so the line reading has to step over
  // them, while obs_number below gets the bare field.
  for (std::size_t k = 0; k < fields.size(); ++k) line += (k ? " , " : "  ") + fields[k];
  std::vector<double> values(fields.size());
  ASSERT_EQ(read_obs_line(line, values).kind, ObsLineOutcome::Kind::ok);
  for (std::size_t k = 0; k < fields.size(); ++k) {
    // Each field is a number of the accepted form, so there is a value to take.
    const double general = *obs_number(fields[k]);
    // A NaN equals nothing, itself included, and its bits may differ between the readings, so only
    // its being one is compared.
    if (std::isnan(general)) {
      EXPECT_TRUE(std::isnan(values[k])) << fields[k];
    } else {
      // Comparing bits shows a difference in the last place and also a zero of the wrong sign,
      // which == would let pass.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(values[k]), std::bit_cast<std::uint64_t>(general))
          << fields[k];
    }
  }
}

// A text file whose first line and records are longer than the steps they are read in
// reads as a short one does.
TEST(ObsReader, LongLinesReadWhole) {
  model_files::ObsTable t;
  const int names = 70000;  // a first line of some 600 KB and records of some 1.3 MB
  for (int k = 0; k < names; ++k) t.names.push_back("OBS_" + std::to_string(k));
  for (int r = 0; r < 4; ++r) {
    t.times.push_back(1.0 + r);
    std::vector<double> row;
    // Many of these values have no short decimal form, so the exact comparison in expect_table
    // holds only if every digit of the text is read, across the steps too.
    for (int k = 0; k < names; ++k) row.push_back(0.1 * (k % 1000) - r);
    t.values.push_back(row);
  }
  expect_table(model_files::obs_text_file(t, "\r\n"), t, ObsForm::text, false, "long lines");
}

// The first line's CR LF at every place around the ends of the first bytes read (100) and
// of the first step after them (64 KiB more): a CR last in what is read is not yet a line
// end.
TEST(ObsReader, TheFirstLineEndsWhereverItsEndFalls) {
  for (const std::size_t around : {std::size_t{100}, std::size_t{100 + (64 << 10)}}) {
    // Seven lengths for each boundary: with 100, the CR is the last byte of the first read at
    // length 100, both line end bytes lie inside it at 99, and both lie beyond it at 101.
    for (std::size_t length = around - 4; length < around + 3; ++length) {
      // "time," and a name, then CR LF: the CR at `length` - 1.
      const std::string name(length - 1 - 5, 'N');
      // Short records follow, so bytes of them can be read along with the first line; they must be
      // kept and given as the first records.
      const std::string text = "time," + name + "\r\n1,2\r\n3,4\r\n";
      expect_table(text, {{name}, {1.0, 3.0}, {{2.0}, {4.0}}}, ObsForm::text, false,
                   "first line of " + std::to_string(length));
    }
  }
}

TEST(ObsReader, RealFilesOfBothFormsHoldTheSameObservations) {
  auto& units = recio::UnitTable::instance();
  ObsReader binary;
  ObsReader text;
  ASSERT_EQ(binary.open(7, testing_support::source_path("tests/data/mf6-obs/maw/maw_obs.gitbin")),
            std::nullopt);
  ASSERT_EQ(text.open(8, testing_support::source_path("tests/data/mf6-obs/maw/maw_obs.gitcsv")),
            std::nullopt);
  EXPECT_EQ(binary.names(), std::vector<std::string>{"MH1"});
  EXPECT_EQ(text.names(), std::vector<std::string>{"MH1"});
  EXPECT_EQ(binary.form(), ObsForm::binary);
  EXPECT_FALSE(binary.four_byte());
  // These are the binary file's values; the middle one is where the text file's fewer digits show.
  const double expected[][2] = {{1.0, 100.0}, {2.0, 24.999999999999964}, {3.0, 100.0}};
  for (const auto& record : expected) {
    double time = 0.0;
    ASSERT_EQ(binary.next(time), std::nullopt);
    EXPECT_EQ(time, record[0]);
    EXPECT_EQ(binary.values()[0], record[1]);
    ASSERT_EQ(text.next(time), std::nullopt);
    EXPECT_EQ(time, record[0]);
    // The text holds the second value to 16 digits: 25.
    EXPECT_EQ(text.values()[0], record[1] == 100.0 ? 100.0 : 25.0);
  }
  double time = 0.0;
  EXPECT_EQ(binary.next(time)->kind, Kind::end);
  EXPECT_EQ(text.next(time)->kind, Kind::end);
  // Both files were connected by open(), so close() has to disconnect them; afterwards the unit
  // table no longer has unit 7.
  EXPECT_TRUE(binary.close().ok());
  EXPECT_TRUE(text.close().ok());
  EXPECT_EQ(units.find(7), nullptr);
}

TEST(ObsReader, AFileThatCannotBeOpenedIsTheOpenStep) {
  testing_support::TempDir dir;
  ObsReader reader;
  // The blanks after the name are no part of the path: the error must give it without them, and
  // ENOENT shows that the open itself was tried and failed.
  const std::optional<ObsBeginError> error = reader.open(7, dir.file("missing.csv") + "   ");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->step, Step::open);
  EXPECT_EQ(error->path, dir.file("missing.csv"));
  EXPECT_EQ(error->status.code(), ENOENT);
}

}  // namespace
}  // namespace modflow
