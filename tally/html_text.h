#pragma once
// Texts that a user gives (the title, the accounting points' names) as they are put
// into the HTML page: the four characters that HTML reads as markup or as the end of
// an attribute are written as their character references, so that no title can break
// the page or add markup to it. Every other byte is written as it is.
//
//   &  ->  &amp;     <  ->  &lt;     >  ->  &gt;     "  ->  &quot;

#include <string>
#include <string_view>

namespace tally {

// `text` with &, <, > and " written as character references.
std::string html_text(std::string_view text);

}  // namespace tally
