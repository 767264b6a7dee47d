/*
 * Checks how UnitTable connects unit numbers to files: the words it accepts, the kinds of access
 * it asks the system for and in what order, the messages of a refusal, and what opening, writing
 * and closing leave on disk. The fixture gives a test its own folder and table. Tests that script
 * refusals build a folder and a table per case and let a fake answer the system calls, then
 * compare the outcome with the list of opens asked. Calls that end the run work on the
 * process-wide instance in a child process, whose exit status, output and files are checked
 * afterwards.
 */
#include "recio/unit_table.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "recio/termination.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_system_calls.h"
#include "tests/support/files.h"

namespace recio {
namespace {

using testing_support::FakeSystemCalls;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::run_in_child;
using testing_support::TempDir;
using testing_support::write_file;

// Must differ from the console units 0, 5 and 6, which the check for a file already open elsewhere
// passes over; kUnit + 1 serves as the second unit. The expected messages of the last test spell
// out "unit = 12", so a change here needs one there.
constexpr int kUnit = 12;

// `text` with "{path}" replaced by `path`.
std::string with_path(std::string text, const std::string& path) {
  // The 6 is the length of "{path}". One occurrence is replaced at most, and a text without it
  // comes back unchanged.
  const std::size_t at = text.find("{path}");
  if (at != std::string::npos) text.replace(at, 6, path);
  return text;
}

// The order of the members matters: path_ is built from dir_, so dir_ must come first, and table_
// comes last so that it is destroyed, with its connections, before the folder object.
class UnitTableTest : public ::testing::Test {
 protected:
  TempDir dir_;
  std::string path_ = dir_.file("data.txt");
  UnitTable table_;
};

// --- opening by status -------------------------------------------------------------

TEST_F(UnitTableTest, OldOnAMissingPathFailsAndCreatesNothing) {
  // The lookup of the path reports ENOENT, and with "OLD" the table returns on that before it asks
  // for any open, so nothing can be created by the attempt.
  const IoStatus status = table_.open(kUnit, path_, "OLD");
  EXPECT_NE(status.code(), 0);
  EXPECT_EQ(status.message(), "File '" + path_ + "' does not exist");
  EXPECT_EQ(table_.find(kUnit), nullptr);
  EXPECT_FALSE(file_exists(path_));
}

TEST_F(UnitTableTest, UnknownCreatesAnEmptyFileThatIsAtItsEnd) {
  ASSERT_TRUE(table_.open(kUnit, path_, "UNKNOWN").ok());
  EXPECT_TRUE(file_exists(path_));
  EXPECT_EQ(read_file(path_), "");
  using std::filesystem::perms;
  // Just the owner's two bits are compared, since those for group and others depend on the umask
  // of whoever runs the tests.
  const perms owner_rw = perms::owner_read | perms::owner_write;
  EXPECT_EQ(std::filesystem::status(path_).permissions() & owner_rw, owner_rw);
  FileUnit& unit = *table_.find(kUnit);
  EXPECT_TRUE(unit.at_end());
  EXPECT_EQ(unit.access(), Access::read_write);
  EXPECT_EQ(unit.path(), path_);
  // Needed before the second open below: with the unit still connected to this file, another open
  // with "UNKNOWN" would be refused as a change of STATUS.
  EXPECT_TRUE(table_.close(kUnit).ok());
  EXPECT_TRUE(file_exists(path_));
  // A file with content is not at its end when opened.
  write_file(path_, "x");
  ASSERT_TRUE(table_.open(kUnit, path_, "UNKNOWN").ok());
  EXPECT_FALSE(table_.find(kUnit)->at_end());
}

struct WordsCase {
  const char* status;
  const char* form;
  int expected;  // 0 or the status code
  // Looked at just in rows whose open succeeds; the default lets formatted and refused rows leave
  // it out.
  Form form_obtained = Form::formatted;
};

TEST_F(UnitTableTest, StatusAndFormWordsIgnoreCaseAndTrailingBlanks) {
  // The file has to be there before the loop, because the "OLD" rows would fail on an absent one
  // with another code than the table expects.
  write_file(path_, "x");
  // Words are cut at their trailing blanks and put in upper case before they are compared, so "Old
  // " becomes "OLD". A leading blank stays, which makes " OLD" an unknown word, and "NEW" is not
  // among the accepted ones. A wrong form is refused with the same code 5002 as a wrong status.
  const WordsCase cases[] = {
      {"OLD", "FORMATTED", 0},
      {"old", "formatted", 0},
      {"Old   ", "Unformatted  ", 0, Form::unformatted},
      {"unknown ", "UNFORMATTED", 0, Form::unformatted},
      {"UnKnOwN", "FoRmAtTeD ", 0},
      {"NEW", "FORMATTED", 5002},
      {" OLD", "FORMATTED", 5002},
      {"OLD", "BINARY", 5002},
  };
  for (const WordsCase& c : cases) {
    const std::string trace = std::string("'") + c.status + "', '" + c.form + "'";
    const IoStatus status = table_.open(kUnit, path_, c.status, c.form);
    EXPECT_EQ(status.code(), c.expected) << trace;
    if (c.expected == 0) {
      ASSERT_NE(table_.find(kUnit), nullptr) << trace;
      EXPECT_EQ(table_.find(kUnit)->form(), c.form_obtained) << trace;
    } else {
      EXPECT_EQ(status.message(), "Bad statement option") << trace;
    }
    // Frees the unit for the next row. Without it the third row would meet the connection of the
    // second, still formatted, and be refused as a change of FORM. After a refused row there is no
    // connection and the call does nothing.
    table_.close(kUnit);
  }
}

TEST_F(UnitTableTest, APathLosesItsTrailingBlanksButKeepsItsLeadingOnes) {
  ASSERT_TRUE(table_.open(kUnit, path_ + "   ", "UNKNOWN").ok());
  EXPECT_EQ(table_.find(kUnit)->path(), path_);
  EXPECT_TRUE(file_exists(path_));
#if !defined(_WIN32)  // Windows itself drops trailing blanks from every file name
  EXPECT_FALSE(file_exists(path_ + "   "));
#endif

  // The name asked for has one blank in front and two behind; the file made keeps the one in
  // front.
  const std::string leading = dir_.file(" lead");
  ASSERT_TRUE(table_.open(kUnit + 1, leading + "  ", "UNKNOWN").ok());
  EXPECT_TRUE(file_exists(leading));
}

TEST_F(UnitTableTest, APathOfMoreThan259CharactersIsRefusedAsTooLong) {
  // Length of the folder's path plus one for the separator. With a folder path of 40 characters
  // this is 41, so the longest name gets 259 - 41 = 218 letters and the other 219, for paths of
  // 259 and 260 characters.
  const std::size_t folder = dir_.path().string().size() + 1;
  // Keeps the unsigned subtractions below from wrapping around on a very long temporary folder and
  // leaves at least 11 characters for the name.
  ASSERT_LT(folder, 259u - 10u);
  const std::string longest = dir_.file(std::string(259 - folder, 'n'));
  const std::string too_long = dir_.file(std::string(260 - folder, 'n'));
  ASSERT_EQ(longest.size(), 259u);
  ASSERT_EQ(too_long.size(), 260u);

  write_file(longest, "kept");
  EXPECT_TRUE(table_.open(kUnit, longest, "OLD").ok());

  // The length is checked before the system is asked anything, so even "UNKNOWN" makes no file.
  // The limit is the table's own, yet the refusal carries the system's code and text.
  const IoStatus status = table_.open(kUnit + 1, too_long, "UNKNOWN");
  EXPECT_EQ(status.code(), ENAMETOOLONG);
  EXPECT_EQ(status.message(), std::strerror(ENAMETOOLONG));
  EXPECT_FALSE(file_exists(too_long));
  // Trailing blanks do not count towards the length.
  ASSERT_TRUE(table_.close(kUnit).ok());
  EXPECT_TRUE(table_.open(kUnit, longest + "     ", "OLD").ok());
}

TEST_F(UnitTableTest, ADirectoryCannotBeOpened) {
  // Both words must give the same refusal: the directory is recognised when the path is looked up,
  // before the status decides whether a file may be created.
  for (const char* status_word : {"OLD", "UNKNOWN"}) {
    const IoStatus status = table_.open(kUnit, dir_.path().string(), status_word);
    EXPECT_NE(status.code(), 0) << status_word;
    EXPECT_EQ(status.message(), "'" + dir_.path().string() + "' is a directory") << status_word;
    EXPECT_EQ(table_.find(kUnit), nullptr) << status_word;
  }
}

// --- refusals and the read-only and write-only fallbacks ------------------------------

struct AccessCase {
  const char* name;
  // The error the fake answers to an open for that access; a kind that is not listed is not
  // refused.
  std::map<Access, int> refusals;
  bool exists;
  const char* status_word;
  int expected_code;
  const char* expected_message;  // "{path}" stands for the path; "": the system's text
  // Compared just when the open is expected to succeed; in the refused rows the value has no
  // effect.
  Access obtained;
  // The whole sequence is compared, so an extra attempt or another order fails the test as well.
  std::vector<Access> asked;
};

// The tests run with privileges that bypass permission checks, so the refusals come from
// a fake of the system calls.
TEST_F(UnitTableTest, RefusedOpensFallBackToReadingOnlyThenToWritingOnly) {
  using A = Access;
  // Only EACCES and EROFS lead to another attempt, so EMFILE ends after one. Writing alone is
  // tried after reading alone was refused with EACCES. In "creation refused" the second open may
  // not create, so it fails with ENOENT; that ends the attempts, and the first refusal, EACCES, is
  // put back, because a message about an absent file would hide why it could not be made.
  const AccessCase cases[] = {
      {"read-write refused",
       {{A::read_write, EACCES}},
       true,
       "OLD",
       0,
       "",
       A::read_only,
       {A::read_write, A::read_only}},
      {"read-only medium",
       {{A::read_write, EROFS}},
       true,
       "UNKNOWN",
       0,
       "",
       A::read_only,
       {A::read_write, A::read_only}},
      {"reading refused too",
       {{A::read_write, EACCES}, {A::read_only, EACCES}},
       true,
       "OLD",
       0,
       "",
       A::write_only,
       {A::read_write, A::read_only, A::write_only}},
      {"read-only medium, reading refused",
       {{A::read_write, EROFS}, {A::read_only, EACCES}},
       true,
       "OLD",
       0,
       "",
       A::write_only,
       {A::read_write, A::read_only, A::write_only}},
      {"everything refused",
       {{A::read_write, EACCES}, {A::read_only, EACCES}, {A::write_only, EACCES}},
       true,
       "OLD",
       EACCES,
       "Permission denied trying to open file '{path}'",
       A::read_write,
       {A::read_write, A::read_only, A::write_only}},
      {"another failure",
       {{A::read_write, EMFILE}},
       true,
       "OLD",
       EMFILE,
       "",
       A::read_write,
       {A::read_write}},
      {"creation refused",
       {{A::read_write, EACCES}},
       false,
       "UNKNOWN",
       EACCES,
       "Permission denied trying to open file '{path}'",
       A::read_write,
       {A::read_write, A::read_only}},
      {"creation on a read-only medium",
       {{A::read_write, EROFS}},
       false,
       "UNKNOWN",
       EROFS,
       "",
       A::read_write,
       {A::read_write, A::read_only}},
  };
  for (const AccessCase& c : cases) {
    TempDir dir;
    const std::string path = dir.file("f.txt");
    if (c.exists) write_file(path, "content");
    UnitTable table;
    // The fake is not handed to the table, which reaches it through system_calls(); it therefore
    // has to exist before the open and stay alive while its record of opens is read.
    FakeSystemCalls fake;
    fake.refuse_open = c.refusals;
    const IoStatus status = table.open(kUnit, path, c.status_word);
    EXPECT_EQ(status.code(), c.expected_code) << c.name;
    // Three sources for the expected text: the row's own message with the path filled in, else the
    // system's text for the code, else nothing for an open that succeeds.
    const std::string message = *c.expected_message != '\0' ? with_path(c.expected_message, path)
                                : c.expected_code != 0      ? std::strerror(c.expected_code)
                                                            : "";
    EXPECT_EQ(status.message(), message) << c.name;
    EXPECT_EQ(fake.opens_asked, c.asked) << c.name;
    if (c.expected_code == 0) {
      ASSERT_NE(table.find(kUnit), nullptr) << c.name;
      EXPECT_EQ(table.find(kUnit)->access(), c.obtained) << c.name;
    } else {
      EXPECT_EQ(table.find(kUnit), nullptr) << c.name;
    }
    // Checked for successes and refusals alike: no attempt in the sequence may cut an existing
    // file or leave a new one behind.
    if (c.exists) {
      EXPECT_EQ(read_file(path), "content") << c.name;
    } else {
      EXPECT_FALSE(file_exists(path)) << c.name;
    }
  }
}

TEST_F(UnitTableTest, AFileOpenedForReadingOnlyRefusesWrites) {
  write_file(path_, "content");
  FakeSystemCalls fake;
  fake.refuse_open = {{Access::read_write, EACCES}};
  ASSERT_TRUE(table_.open(kUnit, path_, "OLD").ok());
  FileUnit& unit = *table_.find(kUnit);
  EXPECT_EQ(unit.get(), 'c');
  EXPECT_TRUE(unit.write("X\r\n").ok());  // buffered
  // The refusal appears when the statement ends, not at the write itself, so a caller that looks
  // at the status of write alone would miss it.
  EXPECT_EQ(unit.end_write_statement().code(), EBADF);
  EXPECT_EQ(read_file(path_), "content");
}

// --- inputs and outputs ------------------------------------------------------------

struct UseCase {
  const char* name;
  bool output;  // open_output, else open_input
  std::map<Access, int> refusals;
  bool exists;
  int expected_code;             // 0: opened
  const char* expected_message;  // empty: the system's text of the code
  Access obtained;
  // Empty for the missing input, which is refused on the lookup of its path before any open is
  // asked for.
  std::vector<Access> asked;
};

// An input is opened for reading alone and never created; an output is opened for
// writing and never settles for reading, so a file that cannot be written fails here
// and not at its first write.
TEST_F(UnitTableTest, InputsAreOnlyReadAndOutputsMustBeWritable) {
  using A = Access;
  // For an output the attempt at reading alone is left out: a refused read-write open goes
  // straight to write-only, after EROFS as well as EACCES. An input has a single attempt and no
  // fallback.
  const UseCase cases[] = {
      {"input", false, {}, true, 0, "", A::read_only, {A::read_only}},
      {"missing input", false, {}, false, ENOENT, "File '{path}' does not exist", A::read_only, {}},
      {"input that cannot be read",
       false,
       {{A::read_only, EACCES}},
       true,
       EACCES,
       "Permission denied trying to open file '{path}'",
       A::read_only,
       {A::read_only}},
      {"output", true, {}, true, 0, "", A::read_write, {A::read_write}},
      {"new output", true, {}, false, 0, "", A::read_write, {A::read_write}},
      {"output that cannot be read",
       true,
       {{A::read_write, EACCES}},
       true,
       0,
       "",
       A::write_only,
       {A::read_write, A::write_only}},
      {"read-only output",
       true,
       {{A::read_write, EACCES}, {A::write_only, EACCES}},
       true,
       EACCES,
       "Permission denied trying to open file '{path}'",
       A::read_write,
       {A::read_write, A::write_only}},
      {"output in a folder without write permission",
       true,
       {{A::read_write, EACCES}, {A::write_only, EACCES}},
       false,
       EACCES,
       "Permission denied trying to open file '{path}'",
       A::read_write,
       {A::read_write, A::write_only}},
      {"output on a read-only medium",
       true,
       {{A::read_write, EROFS}, {A::write_only, EROFS}},
       true,
       EROFS,
       "",
       A::read_write,
       {A::read_write, A::write_only}},
  };
  for (const UseCase& c : cases) {
    TempDir dir;
    const std::string path = dir.file("f.txt");
    if (c.exists) write_file(path, "content");
    UnitTable table;
    FakeSystemCalls fake;
    fake.refuse_open = c.refusals;
    // Starts as true so that the check after a refused open proves the table set it to false.
    bool created = true;
    // Outputs go through open_in_place because it opens the path itself. A staged output would
    // first probe an existing file for writing and then write to a new file beside it, giving
    // another list of opens and no file at the path yet.
    const IoStatus status = c.output ? table.open_in_place(kUnit, path, "FORMATTED", &created)
                                     : table.open_input(kUnit, path);
    EXPECT_EQ(status.code(), c.expected_code) << c.name;
    const std::string message = *c.expected_message != '\0' ? with_path(c.expected_message, path)
                                : c.expected_code != 0      ? std::strerror(c.expected_code)
                                                            : "";
    EXPECT_EQ(status.message(), message) << c.name;
    EXPECT_EQ(fake.opens_asked, c.asked) << c.name;
    if (c.expected_code == 0) {
      ASSERT_NE(table.find(kUnit), nullptr) << c.name;
      EXPECT_EQ(table.find(kUnit)->access(), c.obtained) << c.name;
      if (c.output) {
        EXPECT_EQ(created, !c.exists) << c.name;
      }
      EXPECT_TRUE(table.close(kUnit).ok()) << c.name;
    } else {
      EXPECT_EQ(table.find(kUnit), nullptr) << c.name;
      if (c.output) {
        EXPECT_FALSE(created) << c.name;
      }
    }
    // The open itself changes nothing: no file made, no byte lost.
    if (c.exists) {
      EXPECT_EQ(read_file(path), "content") << c.name;
    } else {
      // A path that was empty before holds a file afterwards in one case alone: an output whose
      // open succeeded.
      EXPECT_EQ(file_exists(path), c.output && c.expected_code == 0) << c.name;
    }
  }
}

// Where permissions hold (not for the superuser), the real system refuses the same.
TEST_F(UnitTableTest, AReadOnlyFileOrFolderRefusesAnOutputAtItsOpen) {
  using std::filesystem::perms;
  write_file(path_, "content");
  std::filesystem::permissions(path_, perms::owner_read);
  // The superuser writes a read-only file all the same, and so does Wine run by root.
  if (std::FILE* probe = std::fopen(path_.c_str(), "r+")) {
    std::fclose(probe);
    // The skip leaves the test at once, so the permissions are given back before it.
    std::filesystem::permissions(path_, perms::owner_all);
    GTEST_SKIP() << "this system lets the program write a read-only file all the same";
  }
  // An existing output is first opened for writing and closed again as a probe. That is where this
  // refusal arises, before a new file is made beside it.
  const IoStatus file = table_.open_output(kUnit, path_);
  EXPECT_EQ(file.message(), "Permission denied trying to open file '" + path_ + "'");
  EXPECT_EQ(read_file(path_), "content");
#if !defined(_WIN32)
  const std::string folder = dir_.file("locked");
  std::filesystem::create_directory(folder);
  // Without the write permission the folder takes no new file, while the execute permission still
  // lets paths in it be looked up.
  std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec);
  // There is no old file to probe, so the refusal comes from making the new file beside the
  // target. The message must still name the output that was asked for, not the temporary name.
  const IoStatus in_folder = table_.open_output(kUnit, folder + "/out.txt");
  EXPECT_EQ(in_folder.message(), "Permission denied trying to open file '" + folder + "/out.txt'");
  EXPECT_FALSE(file_exists(folder + "/out.txt"));
  std::filesystem::permissions(folder, perms::owner_all);
#endif
  std::filesystem::permissions(path_, perms::owner_all);
}

// The path is not there, so the output is staged and the text is meant for a new file beside it.
// Removing the unit drops the buffered text and deletes that new file, and path_ itself is not
// made.
TEST_F(UnitTableTest, CloseAndRemoveTakesBackAFileWithoutWritingIt) {
  ASSERT_TRUE(table_.open_output(kUnit, path_).ok());
  (void)table_.find(kUnit)->write("buffered");
  EXPECT_TRUE(table_.close_and_remove(kUnit).ok());
  EXPECT_EQ(table_.find(kUnit), nullptr);
  EXPECT_FALSE(file_exists(path_));
  EXPECT_TRUE(table_.close_and_remove(kUnit).ok());  // not connected: nothing to do
}

#if !defined(_WIN32)
// A FIFO given as an input ends when its writer closes it: opened for reading alone, the
// program holds no writing end of its own that would keep it open.
TEST_F(UnitTableTest, AFifoInputEndsWhenItsWriterCloses) {
  const std::string fifo = dir_.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The writer has to be another process: opening a FIFO for writing waits until a reader opens
  // it, and the reader's open waits for the writer in turn.
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  // The child leaves through _exit, so it runs none of the destructors it inherited, among them
  // that of the folder the parent is still using.
  if (writer == 0) {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    (void)!::write(fd, "line\n", 5);
    ::_exit(0);
  }
  ASSERT_TRUE(table_.open_input(kUnit, fifo).ok());
  FileUnit& unit = *table_.find(kUnit);
  std::string read;
  // A watchdog: a reader that would wait for ever is ended by the alarm's signal.
  ::alarm(20);
  for (int c = unit.get(); c >= 0; c = unit.get()) read.push_back(static_cast<char>(c));
  ::alarm(0);
  EXPECT_EQ(read, "line\n");
  // The end is lasting: asking again after it gives the end once more.
  EXPECT_EQ(unit.get(), FileUnit::kEof);
  ::waitpid(writer, nullptr, 0);
}
#endif

// --- one file, one unit --------------------------------------------------------------

TEST_F(UnitTableTest, AFileConnectedToAnotherUnitCannotBeOpenedAgain) {
  write_file(path_, "x");
  ASSERT_TRUE(table_.open(kUnit, path_, "OLD").ok());
  const IoStatus status = table_.open(kUnit + 1, path_, "OLD");
  EXPECT_EQ(status.code(), 5004);
  EXPECT_EQ(status.message(), "File already opened in another unit");
  EXPECT_EQ(table_.find(kUnit + 1), nullptr);
  // The same file through another name is the same file.
  std::filesystem::create_hard_link(path_, dir_.file("alias.txt"));
  // Files are compared by the identity the system reports, not by their names, so the hard link is
  // recognised.
  EXPECT_EQ(table_.open(kUnit + 1, dir_.file("alias.txt"), "OLD").code(), 5004);
  // A console unit number does not count.
  ASSERT_TRUE(table_.close(kUnit).ok());
  // This table never called connect_console, so the number is free to take a real file. The search
  // for a file already open skips the console numbers, which is why the open on kUnit then
  // succeeds.
  ASSERT_TRUE(table_.open(kStdoutUnit, path_, "OLD").ok());
  EXPECT_TRUE(table_.open(kUnit, path_, "OLD").ok());
}

TEST_F(UnitTableTest, ReopeningTheSameFileOnTheSameUnitKeepsTheConnection) {
  write_file(path_, "abcdef");
  ASSERT_TRUE(table_.open(kUnit, path_, "OLD").ok());
  FileUnit* unit = table_.find(kUnit);
  EXPECT_EQ(unit->get(), 'a');
  // An open of the same file with the same form and "OLD" returns without touching the connection.
  // The next character is therefore 'b', not 'a' again.
  EXPECT_TRUE(table_.open(kUnit, path_ + " ", "old").ok());
  EXPECT_EQ(table_.find(kUnit), unit);
  EXPECT_EQ(unit->get(), 'b');

  // Any reopening with a status other than "OLD" is refused, even though the unit was opened with
  // a valid one. Neither this refusal nor the one for FORM may lose the connection or its
  // position, as the 'c' read at the end shows.
  const IoStatus status = table_.open(kUnit, path_, "UNKNOWN");
  EXPECT_NE(status.code(), 0);
  EXPECT_EQ(status.message(), "Cannot change STATUS parameter in OPEN statement");
  const IoStatus form = table_.open(kUnit, path_, "OLD", "UNFORMATTED");
  EXPECT_NE(form.code(), 0);
  EXPECT_EQ(form.message(), "Cannot change FORM parameter in OPEN statement");
  EXPECT_EQ(table_.find(kUnit), unit);
  EXPECT_EQ(unit->get(), 'c');
}

TEST_F(UnitTableTest, OpeningAnotherFileOnAUnitClosesTheFirstAndKeepsIt) {
  ASSERT_TRUE(table_.open(kUnit, path_, "UNKNOWN").ok());
  EXPECT_TRUE(table_.find(kUnit)->write("first\r\n").ok());
  EXPECT_TRUE(table_.find(kUnit)->end_write_statement().ok());
  const std::string second = dir_.file("second.txt");
  // The old connection is closed before the new path is opened, so it would be gone even if this
  // open failed.
  ASSERT_TRUE(table_.open(kUnit, second, "UNKNOWN").ok());
  EXPECT_EQ(table_.find(kUnit)->path(), second);
  EXPECT_EQ(read_file(path_), "first\r\n");
  // The first file is free again for another unit.
  EXPECT_TRUE(table_.open(kUnit + 1, path_, "OLD").ok());
}

// --- what opening, writing and closing leave in the file -----------------------------

TEST_F(UnitTableTest, ARecordWrittenOverALongerFileLeavesExactlyThatRecord) {
  write_file(path_, std::string(1000, 'x'));
  ASSERT_TRUE(table_.open(kUnit, path_, "UNKNOWN").ok());
  FileUnit& unit = *table_.find(kUnit);
  EXPECT_TRUE(unit.write("0123456789").ok());
  EXPECT_TRUE(unit.write("\r\n").ok());
  EXPECT_TRUE(unit.end_write_statement().ok());
  EXPECT_TRUE(table_.close(kUnit).ok());
  // The open keeps the 1000 characters; after the write and the close the file ends with the
  // record, 10 + 2 = 12 bytes in.
  EXPECT_EQ(read_file(path_), "0123456789\r\n");
}

TEST_F(UnitTableTest, OpeningAndClosingWithoutWritingLeavesTheFileAlone) {
  write_file(path_, std::string(1000, 'x'));
  ASSERT_TRUE(table_.open(kUnit, path_, "UNKNOWN").ok());
  // One character is read so that the position is inside the file: closing there must not cut it
  // to the 1 character passed over.
  EXPECT_EQ(table_.find(kUnit)->get(), 'x');
  EXPECT_TRUE(table_.close(kUnit).ok());
  EXPECT_EQ(read_file(path_), std::string(1000, 'x'));
  EXPECT_TRUE(table_.close(kUnit).ok());  // no longer connected: nothing happens
  EXPECT_EQ(table_.find(kUnit), nullptr);
}

TEST_F(UnitTableTest, TheEndOfARunClosesOpenFilesAndKeepsThem) {
  const std::string untouched = dir_.file("untouched.txt");
  const std::string written = dir_.file("written.txt");
  write_file(untouched, std::string(1000, 'u'));
  write_file(written, std::string(1000, 'w'));
  // The child uses the process-wide table because that is the one the end of a run closes. It
  // closes neither unit itself, so the contents checked below are what stop() left.
  const auto result = run_in_child([&] {
    UnitTable::instance().open_or_stop(kUnit, untouched, "UNKNOWN");
    UnitTable::instance().open_or_stop(kUnit + 1, written, "UNKNOWN");
    FileUnit& unit = UnitTable::instance().get(kUnit + 1);
    (void)unit.write("0123456789\r\n");
    (void)unit.end_write_statement();
    stop();
  });
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out + result.err, "");
  EXPECT_EQ(read_file(untouched), std::string(1000, 'u'));
  EXPECT_EQ(read_file(written), "0123456789\r\n");
}

// --- callers that take no status -------------------------------------------------------

TEST_F(UnitTableTest, AFailedOpenOrAnUnconnectedUnitEndsTheRunWhenNoStatusIsTaken) {
  const std::string missing = dir_.file("missing.txt");
  // Taken here and passed on explicitly, so that the expected message can be built from its line
  // number instead of a fixed one. The default argument would name the line of the call.
  const recio::source_location open_line = recio::source_location::current();
  const auto failed_open = run_in_child(
      [&] { UnitTable::instance().open_or_stop(kUnit, missing, "OLD", "FORMATTED", open_line); });
  EXPECT_EQ(failed_open.exit_status, 2);
  // The message names the source file without its folders, and it gives the unit and the path
  // because open_or_stop hands both to the fatal error.
  EXPECT_EQ(failed_open.err, "At line " + std::to_string(open_line.line()) +
                                 " of file unit_table_test.cpp (unit = 12, file = '" + missing +
                                 "')\ntest runtime error: File '" + missing + "' does not exist\n");

  const recio::source_location get_line = recio::source_location::current();
  const auto unconnected = run_in_child([&] { (void)UnitTable::instance().get(kUnit, get_line); });
  EXPECT_EQ(unconnected.exit_status, 2);
  // No file is named here: a unit without a connection has no path, and get() passes an empty one.
  EXPECT_EQ(unconnected.err, "At line " + std::to_string(get_line.line()) +
                                 " of file unit_table_test.cpp (unit = 12)\n"
                                 "test runtime error: Unattached unit\n");
}

}  // namespace
}  // namespace recio
