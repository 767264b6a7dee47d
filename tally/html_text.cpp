#include "tally/html_text.h"

namespace tally {
namespace {

// The reference that stands for `c` in a page, or null when `c` stands for itself.
const char* reference_for(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return nullptr;
  }
}

}  // namespace

std::string html_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (const char* reference = reference_for(c)) {
      out += reference;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace tally
