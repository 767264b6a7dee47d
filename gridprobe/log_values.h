#pragma once
// The values of a pair's header as the run log shows them, one free-form record:
// KSTP, KPER, PERTIM, TOTIM, TEXT, NCOL, NROW, ILAY. The times of a file of 4-byte reals
// are written as the shortest decimals of their 4-byte values.

#include "gridprobe/heads_file.h"
#include "recio/free_form_writer.h"

namespace gridprobe {

void put_header_values(recio::FreeFormWriter& line, const PairHeader& header);

}  // namespace gridprobe
