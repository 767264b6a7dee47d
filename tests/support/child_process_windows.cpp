// Child processes on Windows: CreateProcess, with files for the three console streams.
// run_in_child starts this test program again for the current test (relaunch.h).
#if defined(_WIN32)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "recio/termination.h"
#include "recio/unit_table.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/relaunch.h"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// The files of one child's console streams, in a folder of their own, and what the
// earlier children of the same test gave (replayed in the re-launched process).
struct ConsoleFiles {
  fs::path folder;
  fs::path in() const { return folder / "in"; }
  fs::path out() const { return folder / "out"; }
  fs::path err() const { return folder / "err"; }
  fs::path earlier(int call, const char* part) const {
    return folder / ("call" + std::to_string(call) + "." + part);
  }
};

// What the children of the current test gave so far, in the order of their calls.
std::vector<ChildResult>& results_in_test() {
  static std::string test;
  static std::vector<ChildResult> results;
  if (const std::string now = relaunch::current_test(); now != test) {
    test = now;
    results.clear();
  }
  return results;
}

// Hands the results of the earlier calls to the re-launched process, which returns them
// from those calls instead of running them again: the test then takes the same way
// there as here, up to the call it was started for.
void save_earlier_results(const ConsoleFiles& files) {
  const std::vector<ChildResult>& results = results_in_test();
  for (std::size_t call = 0; call < results.size(); ++call) {
    const int number = static_cast<int>(call);
    write_file(files.earlier(number, "out").string(), results[call].out);
    write_file(files.earlier(number, "err").string(), results[call].err);
    write_file(files.earlier(number, "status").string(), std::to_string(results[call].exit_status));
  }
}

ChildResult earlier_result(const ConsoleFiles& files, int call) {
  ChildResult result;
  result.out = read_file(files.earlier(call, "out").string());
  result.err = read_file(files.earlier(call, "err").string());
  result.exit_status = std::stoi(read_file(files.earlier(call, "status").string()));
  return result;
}

// The files of the next child of the current test; in the first process and in the ones
// it re-launches alike, each call names the same folder.
ConsoleFiles next_console_files() {
  return {fs::temp_directory_path() / relaunch::name_in_test("console")};
}

ConsoleFiles make_console_files(const std::string& input) {
  ConsoleFiles files = next_console_files();
  fs::remove_all(files.folder);
  fs::create_directories(files.folder);
  write_file(files.in().string(), input);
  return files;
}

// A handle that the child inherits: the file at `path` for reading, or made anew for
// writing.
HANDLE inheritable(const fs::path& path, bool for_writing) {
  SECURITY_ATTRIBUTES security{sizeof security, nullptr, TRUE};
  HANDLE handle = ::CreateFileW(
      path.c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
      &security, for_writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path.string());
  return handle;
}

// An argument as the run-time library's command-line splitter gets it back.
std::string quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

// `program`, with ".exe" when it names none: CreateProcess adds nothing itself.
std::string executable(const std::string& program) {
  return fs::path(program).has_extension() ? program : program + ".exe";
}

// Starts `program` with its console streams on the given handles and waits for its end.
int run_and_wait(const std::string& program_name, const std::vector<std::string>& args,
                 const std::string& cwd, HANDLE in, HANDLE out, HANDLE err) {
  const std::string program = executable(program_name);
  std::string command_line = quoted(program);
  for (const std::string& a : args) command_line += " " + quoted(a);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // Wine now and then refuses a start for a moment while the machine is busy (seen once
  // in a long run of starts); a few more tries tell that apart from a program that
  // cannot start at all.
  BOOL started = FALSE;
  DWORD reason = 0;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) ::Sleep(200 * attempt);
    started = ::CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                               nullptr, cwd.empty() ? nullptr : cwd.c_str(), &startup, &process);
    if (!started) reason = ::GetLastError();
  }
  for (HANDLE h : {in, out, err}) ::CloseHandle(h);
  if (!started) {
    throw std::runtime_error("cannot start " + program + " (system error " +
                             std::to_string(reason) + ")");
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

ChildResult collect(const ConsoleFiles& files, int exit_status) {
  ChildResult result;
  result.exit_status = exit_status;
  result.out = read_file(files.out().string());
  result.err = read_file(files.err().string());
  std::error_code ignored;
  fs::remove_all(files.folder, ignored);
  return result;
}

std::string this_program() {
  char path[MAX_PATH + 1] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// In the re-launched process: puts the console streams on the parent's files and runs
// `body` as the program would, to its end.
[[noreturn]] void run_here(const ConsoleFiles& files, const std::function<void()>& body) {
  std::fflush(stdout);
  std::fflush(stderr);
  struct Stream {
    int fd;
    fs::path path;
    int flags;
  };
  for (const Stream& s :
       {Stream{0, files.in(), _O_RDONLY}, Stream{1, files.out(), _O_WRONLY | _O_CREAT | _O_TRUNC},
        Stream{2, files.err(), _O_WRONLY | _O_CREAT | _O_TRUNC}}) {
    // In text mode, as a new process finds its console streams: start_run must switch
    // them to byte-exact mode.
    const int fd = ::_wopen(s.path.c_str(), s.flags | _O_TEXT, _S_IREAD | _S_IWRITE);
    if (fd < 0 || ::_dup2(fd, s.fd) != 0) std::_Exit(125);
    ::_close(fd);
  }
  recio::UnitTable::instance().discard_all();
  recio::start_run("test");
  body();
  recio::normal_end();
}

}  // namespace

ChildResult run_in_child(const std::function<void()>& body, const std::string& input) {
  const int call = relaunch::number_in_test("call");
  if (relaunch::launch().in_child) {
    // The earlier calls of the test ran in children of the first process. Folders are
    // numbered here as there.
    (void)next_console_files();
    const ConsoleFiles own{relaunch::launch().folder};
    if (call == relaunch::launch().call) run_here(own, body);
    return earlier_result(own, call);
  }
  const ConsoleFiles files = make_console_files(input);
  save_earlier_results(files);
  const std::string launch = std::to_string(relaunch::launch().root) + ";" + std::to_string(call) +
                             ";" + files.folder.string();
  ::SetEnvironmentVariableA(relaunch::kVariable, launch.c_str());
  // What the test program itself prints on its way to the call goes nowhere.
  const fs::path nowhere = "NUL";
  const int exit_status = run_and_wait(
      this_program(), {"--gtest_filter=" + relaunch::current_test()}, "",
      inheritable(nowhere, false), inheritable(nowhere, true), inheritable(nowhere, true));
  ::SetEnvironmentVariableA(relaunch::kVariable, nullptr);
  ChildResult result;
  if (fs::exists(files.out())) {
    result = collect(files, exit_status);
  } else {
    ADD_FAILURE() << "the test, started again, did not reach its call " << call
                  << " of run_in_child (exit status " << exit_status << ")";
  }
  results_in_test().push_back(result);
  return result;
}

ChildResult run_program(const std::string& program, const std::vector<std::string>& args,
                        const std::string& input, const std::string& cwd) {
  const ConsoleFiles files = make_console_files(input);
  const int exit_status =
      run_and_wait(program, args, cwd, inheritable(files.in(), false),
                   inheritable(files.out(), true), inheritable(files.err(), true));
  return collect(files, exit_status);
}

bool ended_by_signal(const ChildResult& result, int) { return result.exit_status == 3; }

}  // namespace testing_support

#endif
