// Fuzz target: gridprobe's reading of a discretization file, with the files beside it
// that the readers of several layers and of MODFLOW 6 look for: the multi-layer
// MODFLOW-2005 reader (dis_layers.h, dis_unit.h), the MODFLOW 6 block reader
// (mf6_blocks.h) and the readers of a MODFLOW 6 simulation (mf6_dis.h,
// mf6_simulation.h). The read must give the grid or an error, never end the process or
// crash. A grid in hand has had its grid line shown, tables of one of its layers and,
// for a MODFLOW 6 file, at least one layer, row and column; it lists the discretization
// file first among the files read. An error has a message; a refusal's is one line.
//
// The readers end no run, so the read is made in this process in every build.
//
// Input: the discretization file, then mfsim.nam, the TDIS file (sim.tdis), the MODFLOW 6
// name file (flow.nam), the STO file (flow.sto) and a MODFLOW-2005 name file
// (model.nam), separated by the line "@@@@" (LF before and after it). A part that is
// exactly "-" leaves its file out.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "modflow/discretization.h"
#include "modflow/mf6_dis.h"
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

// Whether `text` is a MODFLOW 6 file, as the reader tells them apart.
bool is_mf6_text(const std::string& text) {
  const auto unit = testing_support::memory_unit(text);
  return modflow::is_mf6_file(*unit);
}

void check_grid(const modflow::Discretization& dis, const std::string& dis_text, bool shown) {
  const modflow::Grid& grid = dis.grid;
  fuzz::require(shown, "a grid in hand has shown its grid line");
  fuzz::require(!is_mf6_text(dis_text) || (grid.nlay >= 1 && grid.nrows >= 1 && grid.ncols >= 1),
                "a MODFLOW 6 grid has a layer, a row and a column");
  fuzz::require(&dis.tables.grid == &grid && dis.tables.heads.cells().size() ==
                                                 static_cast<std::size_t>(grid.cells_per_layer),
                "the tables are those of one layer of the grid they refer to");
  fuzz::require(!dis.files_read.empty() && dis.files_read.front() == workspace().file("model.dis"),
                "the discretization file is the first file read");
}

void check_error(const modflow::ReadError& error) {
  fuzz::require(!error.message.empty(), "an error has a message");
  fuzz::require(error.ending != modflow::ReadError::Ending::refusal ||
                    error.message.find_first_of("\r\n") == std::string::npos,
                "a refusal is one line");
}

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

  bool shown = false;
  // As a run from the command line checks a grid against its heads file: here one of
  // ten million cells a layer at most, so that no grid takes more memory than the fuzzer
  // allows before it is refused.
  const auto read = modflow::read_discretization(
      workspace().file("model.dis"),
      {.on_grid_line = [&shown](const modflow::Grid&) { shown = true; },
       .keep_idomain = true,
       .check_grid = [](const modflow::Grid& grid) -> std::optional<modflow::ReadError> {
         if (std::int64_t{grid.ncols} * grid.nrows <= 10'000'000) return std::nullopt;
         return modflow::ReadError::refused("a grid beyond the fuzzed heads file");
       }});
  if (read) {
    check_grid(**read, dis_text, shown);
  } else {
    check_error(read.error());
  }
  return 0;
}
