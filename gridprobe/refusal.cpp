#include "gridprobe/refusal.h"

#include "recio/free_form_writer.h"
#include "recio/termination.h"
#include "recio/unit_table.h"

namespace gridprobe {

void refuse_input(const std::string& message) {
  recio::FreeFormWriter(recio::UnitTable::instance().get(recio::kStdoutUnit))
      .item(message)
      .finish_or_stop();
  recio::failure_stop();
}

}  // namespace gridprobe
