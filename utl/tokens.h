#pragma once
// Token readers over one line of text held in a fixed-length buffer, and their small
// companions. A caller reads a line into a buffer and takes its tokens from left to
// right, each call starting where the previous one stopped. Positions are 1-based;
// the buffer's whole length, trailing blanks included, is the line. Only the space
// separates tokens. No routine keeps state between calls.
//
// Status: -1 when no token is left (for charin also a quoted token without its closing
// quote), 0 on success, otherwise the status of the failed conversion (5010: not a
// number of the kind asked for; 5011: an integer beyond 4 bytes).

#include <cstdint>
#include <string>
#include <string_view>

namespace utl {

// The integer token from `start` on, converted as one read of the token with
// "(I32)", or wider for a longer token, which is judged whole; 0 whenever
// status is not 0. `next` is the position after the token.
std::int32_t intin(std::string_view line, std::int32_t start, std::int32_t& next,
                   std::int32_t& status);
// The same for an 8-byte real, converted with "(G32.0)" or wider.
double realin(std::string_view line, std::int32_t start, std::int32_t& next, std::int32_t& status);
// The next token as 256 characters, blank-padded; a token may be quoted with double
// quotes. All blanks whenever status is not 0.
std::string charin(std::string_view line, std::int32_t start, std::int32_t& next,
                   std::int32_t& status);

// Position of the last non-blank character; 1 when there is none.
std::int32_t length(std::string_view text);
// Position of the last non-blank character; 0 when there is none.
std::int32_t length0(std::string_view text);

// Replaces control and non-ASCII characters by blanks; 1 for a comment line ("#" in
// column 1), -1 for a blank line, 0 for a data line.
std::int32_t linefix(std::string& line);

// a to z become A to Z; everything else stays.
void uppercase(std::string& text);

// Moves `position` over blanks; true when no token is left.
bool eol(std::string_view line, std::int32_t& position);

}  // namespace utl
