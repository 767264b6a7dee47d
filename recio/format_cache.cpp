/*
 * Looks up a format text in its unit's cache and compiles it only when its one possible slot holds
 * another text or direction.
 */
#include "recio/format_cache.h"

namespace recio {
namespace {

// The slot that `text` goes to.
std::size_t format_cache_slot(std::string_view text) {
  unsigned char hash = 0;
  for (char c : text) hash ^= static_cast<unsigned char>(c);
  // The mask keeps the index within 0 to 15, inside `slots_`; an empty text gives 0.
  return hash & 0x0Fu;
}

}  // namespace

std::shared_ptr<const EditFormat> FormatCache::get(std::string_view text, FormatDirection direction,
                                                   IoStatus& error) {
  const bool for_input = direction == FormatDirection::input;
  CachedFormat& slot = slots_[format_cache_slot(text)];
  // An unused slot has an empty text and `for_input` false, so without the null test an empty
  // output format would match it and skip compilation.
  if (slot.format && slot.for_input == for_input && slot.text == text) {
    error = IoStatus();
    return slot.format;
  }
  std::shared_ptr<const EditFormat> format = EditFormat::compile(text, direction, error);
  // Callers still holding the replaced format keep it alive through their own shared pointers.
  if (format) slot = CachedFormat{std::string(text), for_input, format};
  return format;
}

FormatCache& format_cache_of(FileUnit& unit) {
  std::unique_ptr<UnitAttachment>& attachment = unit.attachment();
  // The format runner is the only layer that attaches anything to a unit.
  if (!attachment) attachment = std::make_unique<FormatCache>();
  // The cast is unchecked, so it relies on every attachment being a FormatCache.
  return static_cast<FormatCache&>(*attachment);
}

std::shared_ptr<const EditFormat> cached_format(FileUnit& unit, std::string_view text,
                                                FormatDirection direction, IoStatus& error) {
  return format_cache_of(unit).get(text, direction, error);
}

}  // namespace recio
