#pragma once
// The zlib stream of a picture's filtered rows (a 2-byte header, the deflate data, the
// Adler-32 of the data), at zlib's fastest level.
//
// Data longer than one part (kZlibPartBytes) is deflated part by part on several
// threads. Each part is a raw deflate primed with the 32 KiB of data before it, so that
// its matches may reach back across the seam; every part but the last ends on a full
// byte with an empty stored block (a sync flush), the last with the final block. The
// stream is the header, the parts in order and the Adler-32 of the whole, combined from
// the parts'. The split depends on the length alone, so the bytes are the same however
// many threads made them. Data of one part or less is compress2's stream, byte for byte.

#include <cstddef>

namespace picture {

inline constexpr std::size_t kZlibPartBytes = std::size_t{1} << 20;

// The zlib stream of the `length` bytes at `data`, made on up to `threads` threads (the
// calling thread one of them), in a block of encoder_allocate (encoder_memory.h), its
// length in `*stream_length`; nullptr when memory runs out.
unsigned char* zlib_stream(const unsigned char* data, std::size_t length, unsigned threads,
                           std::size_t* stream_length);

}  // namespace picture
