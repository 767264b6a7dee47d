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
#include <map>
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
  std::string err;            // only where the run is a child process
  bool err_captured = false;  // the run was a child process, and `err` what it wrote there
};

// A run whose messages go to standard output (tally, gridprobe's dialogue): only a
// run-time error writes to standard error.
inline void require_only_runtime_errors_on_stderr(const Outcome& outcome) {
  if (!outcome.err_captured) return;
  require(outcome.exit_status == 2 || outcome.err.empty(),
          "only a run-time error writes to standard error");
}

// A run from gridprobe's command line: a refusal (exit status 1) is one line on standard
// error that begins with the program's name, and a run that ends well writes nothing
// there.
inline void require_command_line_stderr(const Outcome& outcome) {
  if (!outcome.err_captured) return;
  const std::string& err = outcome.err;
  if (outcome.exit_status == 0) require(err.empty(), "a run that ends well writes no message");
  if (outcome.exit_status != 1) return;
  const bool refusal = err.starts_with("gridprobe: ");
  const bool system = err.starts_with("Operating system error: ");
  require(refusal || system, "a refusal names the program");
  if (refusal) {
    require(err.find('\n') == err.size() - 1 || err.find("\r\n") == err.size() - 2,
            "a refusal is one line");
  }
}

// What a file of the workspace holds: its bytes, and for a symbolic link where it points
// (the bytes are then those of its target).
struct FileState {
  std::string bytes;
  std::string link;
  bool operator==(const FileState&) const = default;
};

// No file of a run is left behind under a name that begins with a dot: an output written
// beside its place is put there or removed by the end of the run.
inline void require_no_staged_file(const std::map<std::string, FileState>& files) {
  for (const auto& [name, state] : files) {
    require(name.empty() || name[0] != '.', "no staged output is left behind");
  }
}

// The capture of a run's console, in a folder of the workspace of its own, so that no
// plain file name that a run is given reaches it.
inline constexpr char kConsoleFolder[] = "console";
inline constexpr char kStdoutFile[] = "console/stdout.txt";
inline constexpr char kStderrFile[] = "console/stderr.txt";

// Every file of the workspace but the console's capture, by name.
inline std::map<std::string, FileState> files_of(const Workspace& ws) {
  std::map<std::string, FileState> files;
  for (const auto& entry : std::filesystem::directory_iterator(ws.folder())) {
    const std::string name = entry.path().filename().string();
    if (name == kConsoleFolder) continue;
    FileState state;
    if (entry.is_symlink()) state.link = std::filesystem::read_symlink(entry.path()).string();
    if (entry.is_regular_file()) state.bytes = read_bytes(entry.path().string());
    files[name] = state;
  }
  return files;
}

// Empties the workspace but for the console's capture.
inline void clear_workspace(const Workspace& ws) {
  for (const auto& entry : std::filesystem::directory_iterator(ws.folder())) {
    if (entry.path().filename() == kConsoleFolder) continue;
    std::filesystem::remove_all(entry.path());
  }
}

namespace detail {

// Connects the console units as a program finds them at start-up: standard input over
// `input`, standard output to `stdout_fd`, standard error to `stderr_fd` (none: to
// memory).
inline void connect_console(const std::string& input, int stdout_fd, int stderr_fd = -1) {
  auto& units = recio::UnitTable::instance();
  units.discard_all();
  units.attach(
      testing_support::memory_unit(input, recio::Form::formatted, recio::kStdinUnit, "stdin"));
  units.attach(std::make_unique<recio::FileUnit>(recio::kStdoutUnit, "stdout", stdout_fd,
                                                 recio::Form::formatted, recio::Access::write_only,
                                                 recio::FileInfo{}, false));
  if (stderr_fd < 0) {
    units.attach(
        testing_support::memory_unit({}, recio::Form::formatted, recio::kStderrUnit, "stderr"));
    return;
  }
  units.attach(std::make_unique<recio::FileUnit>(recio::kStderrUnit, "stderr", stderr_fd,
                                                 recio::Form::formatted, recio::Access::write_only,
                                                 recio::FileInfo{}, false));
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
    detail::connect_console(input, out, 2);
    run();
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.err = read_bytes(stderr_path);
  outcome.err_captured = true;
  require(outcome.exit_status != 2 ||
              outcome.err.find(args[0] + " runtime error: ") != std::string::npos,
          "exit status 2 comes with the run-time error report");
#endif
  outcome.out = read_bytes(stdout_path);
  return outcome;
}

}  // namespace fuzz
