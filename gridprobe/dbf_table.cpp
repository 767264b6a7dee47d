#include "gridprobe/dbf_table.h"

#include "recio/free_form_writer.h"

namespace gridprobe {

void write_dbf_table(recio::FileUnit& output, const Grid& grid, CellTables& tables,
                     CellChoice choice) {
  recio::FreeFormWriter(output).item("node row col ibound  head").finish_or_stop();
  for (std::int32_t row = 1; row <= grid.nrows; ++row) {
    for (std::int32_t column = 1; column <= grid.ncols; ++column) {
      const std::int32_t ibound = tables.ibound.at(column, row);
      if (choice == CellChoice::active_only && ibound == 0) continue;
      recio::FreeFormWriter(output)
          .item(tables.node.at(column, row))
          .item(row)
          .item(column)
          .item(ibound)
          .item(tables.heads.at(column, row))
          .finish_or_stop();
    }
  }
}

}  // namespace gridprobe
