#include "modflow/mf6_obs_simulation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/files.h"

namespace modflow {
namespace {

using testing_support::source_path;
using testing_support::TempDir;
using testing_support::write_file;

// The outputs as "path model lenuni", the path from the folder on.
std::vector<std::string> listed(const Mf6ObsSimulation& sim, const std::string& folder) {
  std::vector<std::string> out;
  for (const Mf6ObsOutput& o : sim.outputs) {
    out.push_back(o.path.substr(folder.size()) + " " + o.model + " " + std::to_string(o.lenuni));
  }
  return out;
}

// Two models: the first in metres on a structured grid, its observations named by an OBS6
// entry of its name file and by a package's options; the second of unknown length unit
// on a vertex grid, its constant-head package naming an observation file of a continuous
// block and a block of another kind.
void write_two_models(const TempDir& dir) {
  write_file(dir.file("mfsim.nam"),
             "# a simulation of two models\n"
             "BEGIN options\nEND options\n"
             "BEGIN timing\n  TDIS6  sim.tdis\nEND timing\n"
             "BEGIN models\n"
             "  gwf6  north.nam  north\n"
             "  GWF6  'south model.nam'  South\n"
             "END models\n"
             "BEGIN exchanges\n  GWF6-GWF6  ns.exg  north  South\nEND exchanges\n");
  write_file(dir.file("sim.tdis"),
             "BEGIN OPTIONS\n  TIME_UNITS  hours\nEND OPTIONS\n"
             "BEGIN DIMENSIONS\n  NPER 1\nEND DIMENSIONS\n");
  write_file(dir.file("north.nam"),
             "BEGIN options\nEND options\n"
             "BEGIN packages\n"
             "  DIS6  north.dis  dis\n"
             "  OBS6  north.obs  head_obs\n"
             "  RIV6  north.riv  riv\n"
             "  WEL6  north.wel\n"
             "END packages\n");
  write_file(dir.file("north.dis"),
             "BEGIN options\n  LENGTH_UNITS  meters\nEND options\n"
             "BEGIN dimensions\n  NLAY 1\n  NROW 1\n  NCOL 1\nEND dimensions\n");
  write_file(dir.file("north.obs"),
             "BEGIN options\n  DIGITS 10\nEND options\n"
             "BEGIN continuous  FILEOUT  north.heads.csv\n  h1  head  1 1 1\nEND continuous\n"
             "BEGIN CONTINUOUS FILEOUT out/north.bin BINARY\n  h2 head 1 1 1\nEND CONTINUOUS\n");
  write_file(dir.file("north.riv"),
             "BEGIN options\n  BOUNDNAMES\n  OBS6  FILEIN  north.riv.obs\nEND options\n"
             "BEGIN dimensions\n  MAXBOUND 1\nEND dimensions\n");
  write_file(dir.file("north.riv.obs"),
             "begin continuous fileout north.riv.csv\n  RIVER river riv\nend continuous\n");
  // A package without options: its first block is not looked into further.
  write_file(dir.file("north.wel"), "BEGIN period 1\n  OBS6 FILEIN never.obs\nEND period\n");
  write_file(dir.file("south model.nam"),
             "BEGIN packages\n  DISV6  south.disv\n  CHD6  south.chd  chd\nEND packages\n");
  write_file(dir.file("south.disv"),
             "BEGIN options\n  LENGTH_UNITS UNDEFINED\nEND options\n"
             "BEGIN dimensions\n  NLAY 1\n  NCPL 1\n  NVERT 3\nEND dimensions\n");
  write_file(dir.file("south.chd"), "BEGIN OPTIONS\n  OBS6 FILEIN south.chd.obs\nEND OPTIONS\n");
  write_file(dir.file("south.chd.obs"),
             "BEGIN continuous FILEOUT south.csv\n  c1 chd 1\nEND continuous\n"
             "BEGIN single FILEOUT not.csv\nEND single\n");
}

TEST(Mf6ObsSimulation, FindsEveryContinuousOutputOfEveryModelInOrder) {
  TempDir dir;
  write_two_models(dir);
  const std::string folder = dir.path().string() + "/";
  for (const std::string& given : {dir.path().string(), folder}) {
    FilesRead files;
    Result<Mf6ObsSimulation> sim = read_mf6_obs_simulation(given, files);
    ASSERT_TRUE(sim.ok()) << sim.error().message;
    EXPECT_EQ(sim->mfsim, folder + "mfsim.nam");
    EXPECT_EQ(sim->itmuni, 3);
    EXPECT_EQ(listed(*sim, folder),
              (std::vector<std::string>{"north.heads.csv north 2", "out/north.bin north 2",
                                        "north.riv.csv north 2", "south.csv South 0"}));
    // The exchange's file is not a model's: it is never opened.
    for (const std::string& path : files.paths()) {
      EXPECT_EQ(path.find("ns.exg"), std::string::npos) << path;
      EXPECT_EQ(path.find("never.obs"), std::string::npos) << path;
    }
  }
}

TEST(Mf6ObsSimulation, AMissingFileIsRefusedByName) {
  struct Case {
    const char* remove;
    std::string message;
  };
  const Case cases[] = {
      {"mfsim.nam", "The MODFLOW 6 simulation name file FOLDER/mfsim.nam is missing"},
      {"sim.tdis", "The MODFLOW 6 TDIS file FOLDER/sim.tdis is missing"},
      {"south model.nam", "The MODFLOW 6 model name file FOLDER/south model.nam is missing"},
      {"north.riv", "The MODFLOW 6 package file FOLDER/north.riv is missing"},
      {"north.obs", "The MODFLOW 6 observation input file FOLDER/north.obs is missing"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_two_models(dir);
    std::filesystem::remove(dir.file(c.remove));
    FilesRead files;
    Result<Mf6ObsSimulation> sim = read_mf6_obs_simulation(dir.path().string(), files);
    ASSERT_FALSE(sim.ok()) << c.remove;
    std::string expected = c.message;
    expected.replace(expected.find("FOLDER"), 6, dir.path().string());
    EXPECT_EQ(sim.error().message, expected);
    EXPECT_EQ(sim.error().ending, ReadError::Ending::refusal);
  }
  // A simulation name file without a TDIS6 file, and a block without its END line.
  TempDir dir;
  write_two_models(dir);
  write_file(dir.file("mfsim.nam"), "BEGIN models\n  gwf6 north.nam north\nEND models\n");
  FilesRead files;
  Result<Mf6ObsSimulation> sim = read_mf6_obs_simulation(dir.path().string(), files);
  ASSERT_FALSE(sim.ok());
  // The folder as given, and the name after a slash on every system.
  EXPECT_EQ(sim.error().message, "The MODFLOW 6 simulation name file " + dir.path().string() +
                                     "/mfsim.nam names no TDIS6 file in a TIMING block");
  write_file(dir.file("mfsim.nam"), "BEGIN timing\n  TDIS6 sim.tdis\n");
  sim = read_mf6_obs_simulation(dir.path().string(), files);
  ASSERT_FALSE(sim.ok());
  EXPECT_EQ(sim.error().ending, ReadError::Ending::io_error);
  EXPECT_NE(sim.error().message.find("Block TIMING has no END line"), std::string::npos)
      << sim.error().message;
}

// The real simulations: the lake model's packages name four outputs (the stream's, then
// the lake's three), the vertex model's name file one and its UZF package another, the
// subsidence model's CSUB package one.
TEST(Mf6ObsSimulation, TheRealSimulationsNameTheirOutputs) {
  struct Case {
    const char* folder;
    std::int32_t itmuni;
    std::vector<std::string> outputs;
  };
  const Case cases[] = {
      {"lake2tr",
       4,
       {"lakeex2a.sfr.csv lakeex2a 0", "obstest.lak.csv lakeex2a 0", "bud.lak.csv lakeex2a 0",
        "lakeex2a.lak.csv lakeex2a 0"}},
      {"disv_uzf",
       4,
       {"disv_with_uzf.uzfobs disv_with_uzf 0", "disv_with_uzf.obs.csv disv_with_uzf 0"}},
      {"csub_sub03", 4, {"csub_obs.csv csub_sub03a 0"}},
  };
  for (const Case& c : cases) {
    const std::string folder = source_path(std::string("tests/data/mf6-obs/") + c.folder) + "/";
    FilesRead files;
    Result<Mf6ObsSimulation> sim = read_mf6_obs_simulation(folder, files);
    ASSERT_TRUE(sim.ok()) << c.folder << ": " << sim.error().message;
    EXPECT_EQ(sim->itmuni, c.itmuni) << c.folder;
    EXPECT_EQ(listed(*sim, folder), c.outputs) << c.folder;
  }
}

}  // namespace
}  // namespace modflow
