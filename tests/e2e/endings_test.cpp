// How each program ends, as a calling script sees it: 0 for a complete run and for a
// declined one, 1 for a stop that says why in one line on standard output, 2 for a
// run-time error reported on standard error. And inputs that are pipes are read to
// their end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/model_files.h"

namespace {

using testing_support::built_program;
using testing_support::ChildResult;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

std::string hydmod(int items, int records) {
  model_files::Hydmod h;
  for (int i = 1; i <= items; ++i) h.labels.push_back("ITEM" + std::to_string(i));
  for (int r = 0; r < records; ++r) {
    h.times.push_back(15.0 * r);
    h.values.push_back(std::vector<double>(static_cast<std::size_t>(items), 1.0));
  }
  return model_files::hydmod_file(h);
}

// A transient model of 2 rows and 3 columns over 2000 and 2001.
void write_model(const TempDir& dir) {
  write_file(dir.file("model.dis"),
             "1 2 3 2 4 2\n0\nCONSTANT 100.0  DELR\nCONSTANT 100.0  DELC\nCONSTANT 50.0 top\n"
             "CONSTANT 0.0 bottom\n1.0 1 1.0 TR first\n730.0 24 1.0 TR months\n");
  std::string heads;
  for (int m = 1; m <= 24; ++m) {
    model_files::HeadsHeader header;
    header.kstp = m;
    header.ncol = 3;
    header.nrow = 2;
    header.ilay = 1;
    heads += model_files::heads_pair(header, std::vector<double>(6, 1.0 * m));
  }
  write_file(dir.file("model.hds"), heads);
}

struct Ending {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  std::string params;  // tally's parameter file
  std::string ref;     // tally's reference HYDMOD file
  std::string input;   // gridprobe's answers
  int exit_status;
  std::string out_end;  // how standard output ends
  bool err;             // whether standard error holds a report
};

TEST(Endings, EveryKindOfEndingHasItsExitStatus) {
  const std::vector<std::string> args = {"par.txt", "ref.hyd", "imp.hyd", "T", "out"};
  const std::string answers = "model.dis\nmodel.hds\n2000 2001\nout.hds\nu\n";
  const Ending endings[] = {
      {"tally, complete", "tally", args, "0 2000 2000\nP +ITEM1\n", hydmod(1, 24), "", 0, "",
       false},
      {"tally, usage",
       "tally",
       {"par.txt"},
       "",
       "",
       "",
       1,
       " Usage: tally par ref imp ver root\r\n",
       false},
      {"tally, parameter file", "tally", args, "0 1 2000\n", hydmod(1, 24), "", 1,
       " Invalid start year 0 1 2000\r\n", false},
      {"tally, HYDMOD file", "tally", args, "0 2000 2000\n", "", "", 1,
       " Cannot read count ref.hyd\r\n", false},
      {"tally, run-time error", "tally", args, "30 2000 2000\n", hydmod(1, 24), "", 2, "", true},
      {"gridprobe, complete",
       "gridprobe",
       {},
       "",
       "",
       answers + "y\n3 2001\n",
       0,
       " Read computed heads for month           3  year        2001\r\n",
       false},
      {"gridprobe, declined",
       "gridprobe",
       {},
       "",
       "",
       answers + "n\n",
       0,
       " Continue? (y/n): \r\n",
       false},
      {"gridprobe, month refused",
       "gridprobe",
       {},
       "",
       "",
       answers + "y\n13 2001\n",
       1,
       " Month 13 is outside 1 to 12\r\n",
       false},
      {"gridprobe, years refused",
       "gridprobe",
       {},
       "",
       "",
       "model.dis\nmodel.hds\n2001 2000\n",
       1,
       " Last year 2000 is before first year 2001\r\n",
       false},
      {"gridprobe, answer not a number",
       "gridprobe",
       {},
       "",
       "",
       answers + "y\nMarch\n",
       2,
       "",
       true},
      {"gridprobe, no such file", "gridprobe", {}, "", "", "none.dis\n", 2, "", true},
  };
  for (const Ending& e : endings) {
    TempDir dir;
    write_model(dir);
    write_file(dir.file("par.txt"), e.params);
    write_file(dir.file("ref.hyd"), e.ref);
    write_file(dir.file("imp.hyd"), hydmod(1, 24));
    ChildResult r = testing_support::run_program(built_program(e.program), e.args, e.input,
                                                 dir.path().string());
    EXPECT_EQ(r.exit_status, e.exit_status) << e.name << "\n" << r.out << r.err;
    EXPECT_TRUE(r.out.ends_with(e.out_end)) << e.name << "\n" << r.out;
    EXPECT_EQ(!r.err.empty(), e.err) << e.name << "\n" << r.err;
  }
}

#if !defined(_WIN32)
// A parameter file that is a FIFO or a pipe is read to its end: tally opens it for reading
// alone, so the writer's close ends it. A run that waited for ever is ended by the
// watchdog (timeout's exit status 124).
TEST(Endings, AParameterFileThatIsAFifoOrAPipeIsReadToItsEnd) {
  TempDir dir;
  const std::string params = "0 2000 2000\nP +ITEM1\n";
  write_file(dir.file("ref.hyd"), hydmod(1, 24));
  write_file(dir.file("imp.hyd"), hydmod(1, 24));
  const std::string fifo = dir.file("par.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    (void)!::write(fd, params.data(), params.size());
    ::_exit(0);
  }
  ChildResult r = testing_support::run_program(
      "/usr/bin/timeout", {"20", built_program("tally"), fifo, "ref.hyd", "imp.hyd", "T", "fifo"},
      "", dir.path().string());
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(read_file(dir.file("fifo.dat")),
            testing_support::crlf_lines({"T", "2000         0         0         0", "END"}));

  ChildResult piped = testing_support::run_program(
      "/usr/bin/timeout",
      {"20", built_program("tally"), "/dev/stdin", "ref.hyd", "imp.hyd", "T", "piped"}, params,
      dir.path().string());
  EXPECT_EQ(piped.exit_status, 0) << piped.out << piped.err;
  EXPECT_EQ(read_file(dir.file("piped.dat")), read_file(dir.file("fifo.dat")));
}

// An output that cannot be written is refused at its open with the system's reason, and
// left as it was. A read-only attribute of sysfs can be read but not opened for writing,
// even by the superuser, for whom permission bits stop nothing.
TEST(Endings, AnOutputThatCannotBeWrittenIsRefusedAtItsOpen) {
  const std::string read_only = "/sys/devices/system/cpu/online";
  if (!file_exists(read_only)) GTEST_SKIP() << "no " << read_only << " on this system";
  TempDir dir;
  write_model(dir);
  const std::string before = read_file(read_only);
  ChildResult r = testing_support::run_program(
      built_program("gridprobe"), {},
      "model.dis\nmodel.hds\n2000 2001\n" + read_only + "\nu\ny\n3 2001\n", dir.path().string());
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_TRUE(r.err.ends_with(
      "(unit = 13, file = '" + read_only +
      "')\ngridprobe runtime error: Permission denied trying to open file '" + read_only + "'\n"))
      << r.err;
  EXPECT_EQ(read_file(read_only), before);
}
#endif

}  // namespace
