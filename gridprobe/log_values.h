#pragma once
// The values of a pair's header as the run log shows them, one free-form record:
// KSTP, KPER, PERTIM, TOTIM, TEXT, NCOL, NROW, ILAY. The times of a file of 4-byte reals
// are written as the shortest decimals of their 4-byte values.

#include "modflow/heads_file.h"
#include "recio/free_form_writer.h"

namespace gridprobe {

void put_header_values(recio::FreeFormWriter& line, const modflow::PairHeader& header);

}  // namespace gridprobe
