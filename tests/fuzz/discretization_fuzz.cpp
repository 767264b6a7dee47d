// Fuzz target: gridprobe's reading of a discretization file, with the files beside it
// that the readers of several layers and of MODFLOW 6 look for: the multi-layer
// MODFLOW-2005 reader (dis_layers.h, dis_unit.h), the MODFLOW 6 block reader
// (mf6_blocks.h) and the readers of a MODFLOW 6 simulation (mf6_dis.h,
// mf6_simulation.h). The read must end with the grid in hand or with exit status 1 (a
// message) or 2 (a run-time error), never by a signal; a grid in hand has a console line
// and, for a MODFLOW 6 file, at least one layer, row and column.
//
// A fuzz build reads in this process: recio's end-of-run hook turns the end of the run
// into an exception that comes back here. Other builds read in a forked child.
//
// Input: the discretization file, then mfsim.nam, the TDIS file (sim.tdis), the MODFLOW 6
// name file (flow.nam), the STO file (flow.sto) and a MODFLOW-2005 name file
// (model.nam), separated by the line "@@@@" (LF before and after it). A part that is
// exactly "-" leaves its file out.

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

#include "modflow/dis_file.h"
#include "modflow/mf6_dis.h"
#include "recio/file_unit.h"
#include "recio/termination.h"
#include "recio/unit_table.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/memory_files.h"

namespace {

class Workspace {
 public:
  Workspace() {
    const std::filesystem::path base =
        std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm")
            ? "/dev/shm"
            : std::filesystem::temp_directory_path();
    std::string pattern = (base / "gridprobe-dis-fuzz-XXXXXX").string();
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

void put(const char* name, const std::string& bytes) {
  const std::string path = workspace().file(name);
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  if (bytes == "-") return;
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

struct Outcome {
  int exit_status = -1;
  int signal = 0;
  std::string out;
};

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

// Whether `text` is a MODFLOW 6 file, as the reader tells them apart.
bool is_mf6_text(const std::string& text) {
  const auto unit = testing_support::memory_unit(text);
  return modflow::is_mf6_file(*unit);
}

// Reads the discretization file `text`; a grid in hand is checked here and ends the
// read with status 0.
void read_and_check(const std::string& text) {
  const std::unique_ptr<modflow::Discretization> dis =
      modflow::read_discretization(workspace().file("model.dis"));
  fuzz::require(dis != nullptr, "a grid in hand has its tables");
  const modflow::Grid& grid = dis->grid;
  fuzz::require(!is_mf6_text(text) || (grid.nlay >= 1 && grid.nrows >= 1 && grid.ncols >= 1),
                "a MODFLOW 6 grid has a layer, a row and a column");
  fuzz::require(&dis->tables.grid == &grid && dis->tables.heads.cells().size() ==
                                                  static_cast<std::size_t>(grid.cells_per_layer),
                "the tables are those of one layer of the grid they refer to");
}

#if defined(MT_FUZZING)

struct EndOfRun {
  int exit_status;
};

[[noreturn]] void throw_end_of_run(int exit_status) { throw EndOfRun{exit_status}; }

Outcome run_read(const std::string& dis_text) {
  recio::set_end_of_run_hook(throw_end_of_run);
  const std::string stdout_path = workspace().file("stdout.txt");
  const int fd = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  fuzz::require(fd >= 0, "the workspace can be written");
  Outcome outcome;
  try {
    connect_console(fd);
    read_and_check(dis_text);
    recio::UnitTable::instance().close_all();
    outcome.exit_status = 0;
  } catch (const EndOfRun& end) {
    outcome.exit_status = end.exit_status;
  }
  ::close(fd);
  outcome.out = read_bytes(stdout_path);
  return outcome;
}

#else

Outcome run_read(const std::string& dis_text) {
  const std::string stdout_path = workspace().file("stdout.txt");
  const pid_t pid = ::fork();
  fuzz::require(pid >= 0, "a child can be started");
  if (pid == 0) {
    const int out = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open("/dev/null", O_WRONLY);
    if (out < 0 || err < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    recio::start_run("gridprobe");
    connect_console(out);
    read_and_check(dis_text);
    recio::normal_end();
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  Outcome outcome;
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.out = read_bytes(stdout_path);
  return outcome;
}

#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::string dis_text = input.part("\n@@@@\n");
  put("model.dis", dis_text);
  put("mfsim.nam", input.part("\n@@@@\n"));
  put("sim.tdis", input.part("\n@@@@\n"));
  put("flow.nam", input.part("\n@@@@\n"));
  put("flow.sto", input.part("\n@@@@\n"));
  put("model.nam", input.rest());

  const Outcome outcome = run_read(dis_text);
  fuzz::require(outcome.signal == 0, "the read never ends by a signal");
  fuzz::require(outcome.exit_status >= 0 && outcome.exit_status <= 2,
                "the read ends with status 0, 1 or 2");
  if (outcome.exit_status == 0) {
    fuzz::require(outcome.out.ends_with(" [nlay,nrows,ncols,nper,itmuni,lenuni]\r\n"),
                  "a grid in hand has shown its grid line");
  }
  if (outcome.exit_status == 1) {
    const std::string& out = outcome.out;
    const std::size_t before = out.size() >= 3 ? out.rfind("\r\n", out.size() - 3) : 0;
    const std::size_t start = before == std::string::npos || out.size() < 3 ? 0 : before + 2;
    fuzz::require(out.ends_with("\r\n") && start < out.size() && out[start] == ' ',
                  "a refusal ends with one line that begins with a blank");
  }
  return 0;
}
