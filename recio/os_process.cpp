#include "recio/os_process.h"

#include <csignal>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <execinfo.h>
#include <unistd.h>
#endif

namespace recio {

#if defined(_WIN32)

namespace {

// `value` in hexadecimal at `out`, without allocating; returns the end.
char* put_hex(char* out, std::uintptr_t value) {
  char digits[2 * sizeof value];
  int count = 0;
  do {
    digits[count++] = "0123456789abcdef"[value & 0xf];
    value >>= 4;
  } while (value != 0);
  *out++ = '0';
  *out++ = 'x';
  while (count > 0) *out++ = digits[--count];
  return out;
}

}  // namespace

void set_console_byte_mode() {
  for (int fd : {0, 1, 2}) ::_setmode(fd, _O_BINARY);
}

void write_stderr(std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const int n = ::_write(2, p, static_cast<unsigned>(left));
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void prepare_call_trace() {}

// One line per call: its address, and its offset in the program's image when it lies
// there, which is what a map file or a debugger takes.
void write_call_trace() {
  void* frames[62];
  const USHORT depth = ::RtlCaptureStackBackTrace(0, 62, frames, nullptr);
  const auto base = reinterpret_cast<std::uintptr_t>(::GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const std::uintptr_t end = base + nt->OptionalHeader.SizeOfImage;
  for (USHORT i = 0; i < depth; ++i) {
    char line[96];
    char* p = line;
    *p++ = '#';
    if (i >= 10) *p++ = static_cast<char>('0' + i / 10);
    *p++ = static_cast<char>('0' + i % 10);
    const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
    *p++ = ' ';
    p = put_hex(p, address);
    if (address >= base && address < end) {
      const char inside[] = " (image+";
      std::memcpy(p, inside, sizeof inside - 1);
      p = put_hex(p + sizeof inside - 1, address - base);
      *p++ = ')';
    }
    *p++ = '\n';
    write_stderr(std::string_view(line, static_cast<std::size_t>(p - line)));
  }
}

void install_fatal_signal_handler(int signal, void (*handler)(int)) {
  // The run-time library resets the handling to the default before calling a handler.
  std::signal(signal, handler);
}

std::int64_t physical_memory_bytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return 0;
  return static_cast<std::int64_t>(status.ullTotalPhys);
}

std::string os_error_text(int errnum) {
  char buffer[256] = {};
  ::strerror_s(buffer, sizeof buffer, errnum);
  return buffer;
}

#else

void set_console_byte_mode() {}

void write_stderr(std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(2, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void prepare_call_trace() {
  // backtrace() loads its helper library on first use; do that now, not in a handler.
  void* frame[1];
  (void)::backtrace(frame, 1);
}

void write_call_trace() {
  void* frames[64];
  const int depth = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, depth, 2);
}

void install_fatal_signal_handler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigaction(signal, &action, nullptr);
}

std::int64_t physical_memory_bytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<std::int64_t>(pages) * page_size;
}

std::string os_error_text(int errnum) {
  // strerror_r in its GNU form may return a static text instead of filling the buffer.
  char buffer[256] = {};
  return ::strerror_r(errnum, buffer, sizeof buffer);
}

#endif

}  // namespace recio
