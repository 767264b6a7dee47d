// Fuzz target: a whole tally run on a fuzzed parameter file, two fuzzed HYDMOD files and a
// fuzzed title. The run must end with exit status 0 or 2, never by a signal; a run that
// ends without a message leaves both outputs complete, and a run that stops (with a
// message or a run-time error) creates no output, since the outputs are opened only
// after both HYDMOD files have been read.
//
// A fuzz build runs tally in this process: recio's end-of-run hook turns the end of the
// run into an exception that comes back here. Other builds run it in a forked child,
// which also lets the run-time error report on standard error be checked.
//
// Input: the parameter file, the reference HYDMOD file, the impact HYDMOD file and the
// title, separated by the line "@@@@" (LF before and after it).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "recio/command_line.h"
#include "recio/file_unit.h"
#include "recio/termination.h"
#include "recio/unit_table.h"
#include "tally/run.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/memory_files.h"

namespace {

// The folder the runs work in: under TMPDIR when it is set, else in memory where the
// system has such a folder. libFuzzer may end the process without running destructors,
// so a caller that wants nothing left behind sets TMPDIR to a folder it removes.
class Workspace {
 public:
  Workspace() {
    const std::filesystem::path base =
        std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm")
            ? "/dev/shm"
            : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tally-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string file(const char* name) const { return (folder_ / name).string(); }

 private:
  std::filesystem::path folder_;
};

const Workspace& workspace() {
  static const Workspace folder;
  return folder;
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  fuzz::require(static_cast<bool>(out), "the workspace can be written");
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

struct Outcome {
  int exit_status = -1;
  int signal = 0;
  std::string out;
  std::string err;  // only where the run is a child process
};

// The command line of the run: the workspace's files and the title.
std::vector<std::string> command_line(const std::string& title) {
  const Workspace& ws = workspace();
  return {"tally", ws.file("par.txt"), ws.file("ref.hyd"), ws.file("imp.hyd"),
          title,   ws.file("out")};
}

// Connects the console units as tally finds them at start-up, standard output going to
// a file of the workspace.
void connect_console(int stdout_fd) {
  auto& units = recio::UnitTable::instance();
  units.discard_all();
  units.attach(
      testing_support::memory_unit({}, recio::Form::formatted, recio::kStdinUnit, "stdin"));
  units.attach(std::make_unique<recio::FileUnit>(recio::kStdoutUnit, "stdout", stdout_fd,
                                                 recio::Form::formatted, recio::Access::write_only,
                                                 recio::FileInfo{}, false));
  units.attach(
      testing_support::memory_unit({}, recio::Form::formatted, recio::kStderrUnit, "stderr"));
}

std::vector<char*> argv_of(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

#if defined(MT_FUZZING)

struct EndOfRun {
  int exit_status;
};

[[noreturn]] void throw_end_of_run(int exit_status) { throw EndOfRun{exit_status}; }

Outcome run_tally(const std::string& title) {
  recio::set_end_of_run_hook(throw_end_of_run);
  const std::string stdout_path = workspace().file("stdout.txt");
  const int fd = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  fuzz::require(fd >= 0, "the workspace can be written");
  Outcome outcome;
  try {
    // Not start_run: its signal handlers would take the place of the sanitizers' own.
    std::vector<std::string> args = command_line(title);
    recio::set_command_line(static_cast<int>(args.size()), argv_of(args).data());
    connect_console(fd);
    tally::run();
  } catch (const EndOfRun& end) {
    outcome.exit_status = end.exit_status;
  }
  ::close(fd);
  outcome.out = read_bytes(stdout_path);
  return outcome;
}

#else

Outcome run_tally(const std::string& title) {
  const std::string stdout_path = workspace().file("stdout.txt");
  const std::string stderr_path = workspace().file("stderr.txt");
  const pid_t pid = ::fork();
  fuzz::require(pid >= 0, "a child can be started");
  if (pid == 0) {
    const int out = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    std::vector<std::string> args = command_line(title);
    recio::start_run("tally", static_cast<int>(args.size()), argv_of(args).data());
    connect_console(out);
    tally::run();
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  Outcome outcome;
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.out = read_bytes(stdout_path);
  outcome.err = read_bytes(stderr_path);
  fuzz::require(
      outcome.exit_status != 2 || outcome.err.find("tally runtime error: ") != std::string::npos,
      "exit status 2 comes with the run-time error report");
  fuzz::require(outcome.exit_status == 2 || outcome.err.empty(),
                "only a run-time error writes to standard error");
  return outcome;
}

#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const Workspace& ws = workspace();
  write_bytes(ws.file("par.txt"), input.part("\n@@@@\n"));
  write_bytes(ws.file("ref.hyd"), input.part("\n@@@@\n"));
  write_bytes(ws.file("imp.hyd"), input.part("\n@@@@\n"));
  const std::string title = input.rest();
  std::filesystem::remove(ws.file("out.htm"));
  std::filesystem::remove(ws.file("out.dat"));

  const Outcome outcome = run_tally(title);
  fuzz::require(outcome.signal == 0, "tally never ends by a signal");
  fuzz::require(outcome.exit_status == 0 || outcome.exit_status == 2,
                "tally ends with status 0 or 2");

  const bool htm = std::filesystem::exists(ws.file("out.htm"));
  const bool dat = std::filesystem::exists(ws.file("out.dat"));
  if (outcome.exit_status == 0 && outcome.out.empty()) {
    fuzz::require(htm && ends_with(read_bytes(ws.file("out.htm")), "</body>\r\n</html>\r\n"),
                  "a complete run leaves the whole page");
    fuzz::require(dat && ends_with(read_bytes(ws.file("out.dat")), "\r\nEND\r\n"),
                  "a complete run leaves the whole data file");
    return 0;
  }
  if (outcome.exit_status == 0) {
    const std::string& message = outcome.out;
    fuzz::require(
        message.size() >= 3 && message[0] == ' ' && message.find("\r\n") == message.size() - 2,
        "a stop writes one line that begins with a blank");
  }
  fuzz::require(!htm && !dat, "a run that stops creates no output");
  return 0;
}
