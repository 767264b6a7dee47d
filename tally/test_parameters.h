#pragma once
// Parameters made in a test: accounting points and their gage fields, without a file.
// For the tests of tally's library alone.

#include <cstdint>
#include <string>
#include <vector>

#include "tally/params.h"

namespace tally {

// A gage field: a sign and a label, blank-padded to 21 characters (a longer one whole).
inline std::string gage(std::string sign_and_label) {
  if (sign_and_label.size() < kGageFieldLength) sign_and_label.resize(kGageFieldLength, ' ');
  return sign_and_label;
}

// `skip` records passed over, then `nyrs` years from 2000; one point a list of fields.
inline Parameters points(std::int32_t skip, std::int32_t nyrs,
                         const std::vector<std::vector<std::string>>& gages) {
  Parameters params;
  for (GageFields& fields : params.gagefld) {
    for (std::string& field : fields) field.assign(kGageFieldLength, ' ');
  }
  params.skip = skip;
  params.iyr0 = 1999;
  params.nyrs = nyrs;
  params.npoint = static_cast<std::int32_t>(gages.size());
  for (std::size_t p = 0; p < gages.size(); ++p) {
    for (std::size_t g = 0; g < gages[p].size(); ++g) params.gagefld[p][g] = gage(gages[p][g]);
  }
  return params;
}

}  // namespace tally
