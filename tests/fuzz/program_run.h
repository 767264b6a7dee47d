#pragma once
// A whole run of one of the programs, for the fuzz targets that drive tally or gridprobe
// end to end: a scratch folder for its files, the console as the program finds it at
// start-up (standard input from given bytes, standard output to a file), and the run
// itself with its outcome.
//
// A fuzz build runs the program in this process: recio's end-of-run hook turns the end
// of the run into an exception that comes back here. Other builds run it in a forked
// child, which also lets the run-time error report on standard error be checked. Either
// way the run works in the scratch folder, so that relative paths and gridprobe's run
// log land there.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/memory_files.h"

namespace fuzz {

// The folder the runs work in: under TMPDIR when it is set, else in memory where the
// system has such a folder. libFuzzer may end the process without running destructors,
// so a caller that wants nothing left behind sets TMPDIR to a folder it removes.
class Workspace {
 public:
  explicit Workspace(const std::string& prefix) {
    const std::filesystem::path base =
        std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm")
            ? "/dev/shm"
            : std::filesystem::temp_directory_path();
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  std::string file(const std::string& name) const { return (folder_ / name).string(); }

 private:
  std::filesystem::path folder_;
};

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  require(static_cast<bool>(out), "the workspace can be written");
}

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

struct Outcome {
  int exit_status = -1;
  int signal = 0;
  std::string out;
  std::string err;  // only where the run is a child process
};

// The capture of a run's console, in a folder of the workspace of its own, so that no
// plain file name that a run is given reaches it.
inline constexpr char kConsoleFolder[] = "console";
inline constexpr char kStdoutFile[] = "console/stdout.txt";
inline constexpr char kStderrFile[] = "console/stderr.txt";

namespace detail {

// Connects the console units as a program finds them at start-up: standard input over
// `input`, standard output to `stdout_fd`.
inline void connect_console(const std::string& input, int stdout_fd) {
  auto& units = recio::UnitTable::instance();
  units.discard_all();
  units.attach(
      testing_support::memory_unit(input, recio::Form::formatted, recio::kStdinUnit, "stdin"));
  units.attach(std::make_unique<recio::FileUnit>(recio::kStdoutUnit, "stdout", stdout_fd,
                                                 recio::Form::formatted, recio::Access::write_only,
                                                 recio::FileInfo{}, false));
  units.attach(
      testing_support::memory_unit({}, recio::Form::formatted, recio::kStderrUnit, "stderr"));
}

inline std::vector<char*> argv_of(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

struct EndOfRun {
  int exit_status;
};

[[noreturn]] inline void throw_end_of_run(int exit_status) { throw EndOfRun{exit_status}; }

}  // namespace detail

// Runs `run` (a program's run(), which ends the run itself) as program `args[0]` with
// the command line `args` and `input` on standard input, in the workspace.
inline Outcome run_program(const Workspace& workspace, std::vector<std::string> args,
                           const std::string& input, void (*run)()) {
  std::filesystem::create_directory(workspace.file(kConsoleFolder));
  const std::string stdout_path = workspace.file(kStdoutFile);
  Outcome outcome;
#if defined(MT_FUZZING)
  recio::set_end_of_run_hook(detail::throw_end_of_run);
  const std::filesystem::path caller_folder = std::filesystem::current_path();
  std::filesystem::current_path(workspace.folder());
  const int fd = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  require(fd >= 0, "the workspace can be written");
  try {
    // Not start_run: its signal handlers would take the place of the sanitizers' own.
    recio::set_command_line(static_cast<int>(args.size()), detail::argv_of(args).data());
    detail::connect_console(input, fd);
    run();
  } catch (const detail::EndOfRun& end) {
    outcome.exit_status = end.exit_status;
  }
  ::close(fd);
  std::filesystem::current_path(caller_folder);
#else
  const std::string stderr_path = workspace.file(kStderrFile);
  const pid_t pid = ::fork();
  require(pid >= 0, "a child can be started");
  if (pid == 0) {
    const int out = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(err, 2) < 0 || ::chdir(workspace.folder().c_str()) < 0) {
      ::_exit(127);
    }
    recio::start_run(args[0], static_cast<int>(args.size()), detail::argv_of(args).data());
    detail::connect_console(input, out);
    run();
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.err = read_bytes(stderr_path);
  require(outcome.exit_status != 2 ||
              outcome.err.find(args[0] + " runtime error: ") != std::string::npos,
          "exit status 2 comes with the run-time error report");
  require(outcome.exit_status == 2 || outcome.err.empty(),
          "only a run-time error writes to standard error");
#endif
  outcome.out = read_bytes(stdout_path);
  return outcome;
}

}  // namespace fuzz
