#include "recio/format_cache.h"

#include <string>

namespace recio {

std::size_t format_cache_slot(std::string_view text) {
  unsigned char hash = 0;
  for (char c : text) hash ^= static_cast<unsigned char>(c);
  return hash & 0x0Fu;
}

std::shared_ptr<const EditFormat> cached_format(FileUnit& unit, std::string_view text,
                                                FormatDirection direction, IoStatus& error) {
  const bool for_input = direction == FormatDirection::input;
  CachedFormat& slot = unit.format_cache()[format_cache_slot(text)];
  if (slot.format && slot.for_input == for_input && slot.text == text) {
    error = IoStatus();
    return slot.format;
  }
  std::shared_ptr<const EditFormat> format = EditFormat::compile(text, direction, error);
  if (format) slot = CachedFormat{std::string(text), for_input, format};
  return format;
}

}  // namespace recio
