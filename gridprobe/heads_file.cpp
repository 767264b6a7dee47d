#include "gridprobe/heads_file.h"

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

// Passes over an array that is not wanted, exactly as if it were read.
void pass_over_array(recio::FileUnit& heads_file, const CellTables& tables) {
  recio::RecordReader record(heads_file);
  record.pass_over(static_cast<std::int64_t>(tables.heads.cells().size()) *
                   static_cast<std::int64_t>(sizeof(double)));
  record.finish_or_stop();
}

}  // namespace

void read_pair(recio::FileUnit& heads_file, PairHeader& header, CellTables& tables) {
  read_header(heads_file, header);
  recio::RecordReader record(heads_file);
  record.items(tables.heads.cells());
  record.finish_or_stop();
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
    pass_over_array(heads_file, tables);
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
