#pragma once
// The unit numbers of the files of a gridprobe run, in one table so that no two meet:
// those the model readers open and close within a read, and those the program keeps.

namespace modflow::unit {

inline constexpr int kDiscretization = 10;  // the discretization file, as it is read
inline constexpr int kRunLog = 11;
inline constexpr int kAttributes = 12;  // the ibound array or grid attributes file
inline constexpr int kOutput = 13;
inline constexpr int kHeads = 14;
inline constexpr int kSimulation = 15;  // MODFLOW 6's simulation files, one at a time
inline constexpr int kNameFile = 16;    // a MODFLOW-2005 name file, as it is searched
inline constexpr int kPicture = 17;

}  // namespace modflow::unit
