/*
 * Puts one array header on a log line, its times in the precision of the file.
 */
#include "gridprobe/log_values.h"

#include "recio/free_form_fields.h"

namespace gridprobe {

void put_header_values(recio::FreeFormWriter& line, const modflow::PairHeader& h) {
  line.item(h.kstp).item(h.kper);
  // A 4-byte 0.1 widened to double is 0.10000000149011612; narrowing restores 0.1.
  if (h.form.four_byte) {
    line.item(recio::ShortestFloat{static_cast<float>(h.pertim)})
        .item(recio::ShortestFloat{static_cast<float>(h.totim)});
  } else {
    line.item(h.pertim).item(h.totim);
  }
  line.item(h.text).item(h.ncol).item(h.nrow).item(h.ilay);
}

}  // namespace gridprobe
