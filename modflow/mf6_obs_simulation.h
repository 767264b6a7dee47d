#pragma once
// The continuous observation outputs of a MODFLOW 6 simulation, found as the simulation
// finds them, every path from the simulation's folder:
//   mfsim.nam          TIMING: the TDIS6 file; MODELS: each model's type, name file, name
//   the TDIS file      OPTIONS: TIME_UNITS (unknown 0, seconds 1, minutes 2, hours 3,
//                      days 4, years 5)
//   each name file     PACKAGES: one package a line, type and file. An OBS6 entry names
//                      an observation input file; the OPTIONS block of every other
//                      package's file may name one as OBS6 FILEIN; the DIS6, DISV6 or DISU6
//                      file's OPTIONS give LENGTH_UNITS (unknown 0, feet 1, meters 2,
//                      centimeters 3)
//   each observation   every BEGIN CONTINUOUS FILEOUT name [BINARY] block: an output
//   input file
// Models in the order of mfsim.nam, and within a model the outputs in the order of its
// packages and of their blocks. Only the OPTIONS block of a package's file is read (the
// first block of the file), so that large package files cost a few lines each. A file
// that is missing is refused with a message naming it; one that does not read gives the
// run-time error that names its line.

#include <cstdint>
#include <string>
#include <vector>

#include "modflow/files_read.h"
#include "modflow/read_error.h"

namespace modflow {

struct Mf6ObsOutput {
  std::string path;         // from the simulation's folder, as it is opened
  std::string model;        // the model's name, as mfsim.nam gives it
  std::int32_t lenuni = 0;  // the model's length unit
};

struct Mf6ObsSimulation {
  std::string mfsim;        // the simulation name file's path
  std::int32_t itmuni = 0;  // the simulation's time unit
  std::vector<Mf6ObsOutput> outputs;
};

// The simulation of the folder `folder` (with or without its last separator).
Result<Mf6ObsSimulation> read_mf6_obs_simulation(const std::string& folder, FilesRead& files);

}  // namespace modflow
