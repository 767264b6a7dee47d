/*
 * Matches a whole word case-sensitively against three spellings, so "Inf" or "infin" counts as a
 * number.
 */
#include "recio/real_text.h"

namespace recio {

RealText::Kind special_word_kind(std::string_view word) {
  if (word == "inf" || word == "infinity") return RealText::Kind::infinity;
  if (word == "nan") return RealText::Kind::nan;
  return RealText::Kind::number;
}

}  // namespace recio
