#include "gridprobe/heads_file.h"

#include <vector>

#include "recio/record_file.h"

namespace gridprobe {
namespace {

void read_header(recio::FileUnit& heads_file, PairHeader& header) {
  recio::RecordReader record(heads_file);
  record.item(header.kstp)
      .item(header.kper)
      .item(header.pertim)
      .item(header.totim)
      .item(header.text)
      .item(header.ncol)
      .item(header.nrow)
      .item(header.ilay);
  record.finish_or_stop();
}

// Reads the array record into the heads table, or passes over the heads it would take
// when the pair is not wanted. Either way the same bytes are accounted for and the same
// statement reports a failure, so a pair passed over ends a run exactly as a pair read.
void read_array(recio::FileUnit& heads_file, CellTables& tables, bool wanted) {
  std::vector<double>& heads = tables.heads.cells();
  recio::RecordReader record(heads_file);
  if (wanted) {
    record.items(heads);
  } else {
    record.pass_over(static_cast<std::int64_t>(heads.size() * sizeof(double)));
  }
  record.finish_or_stop();
}

}  // namespace

void read_pair(recio::FileUnit& heads_file, PairHeader& header, CellTables& tables) {
  read_header(heads_file, header);
  read_array(heads_file, tables, /*wanted=*/true);
}

bool scan_for_month(recio::FileUnit& heads_file, std::int32_t month, std::int32_t year,
                    std::int32_t bgnyr, std::int32_t endyr, PairHeader& header,
                    CellTables& tables) {
  const std::int64_t wanted = calendar_position(month, year, bgnyr, endyr);
  const std::int64_t months = calendar_months(bgnyr, endyr);
  for (std::int64_t position = 1; position <= months; ++position) {
    if (position == wanted) {
      read_pair(heads_file, header, tables);
      return true;
    }
    read_header(heads_file, header);
    read_array(heads_file, tables, /*wanted=*/false);
  }
  return false;
}

void write_pair(recio::FileUnit& output, const PairHeader& header, const CellTables& tables) {
  recio::RecordWriter record(output);
  record.item(header.kstp)
      .item(header.kper)
      .item(header.pertim)
      .item(header.totim)
      .item(header.text)
      .item(header.ncol)
      .item(header.nrow)
      .item(header.ilay);
  record.finish_or_stop();
  recio::RecordWriter array(output);
  array.items(tables.heads.cells());
  array.finish_or_stop();
}

}  // namespace gridprobe
