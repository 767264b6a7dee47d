/*
 * Tells a re-launched test process what it was started for, and gives things made during a test
 * names that come out the same in both processes. The launch data is read from the environment
 * once; without it the process counts as the first one and its own id is the root. Names join that
 * root, a hash of the current test and a count per kind, so both processes must make their things
 * in the same order.
 */
#include "tests/support/relaunch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace testing_support::relaunch {
namespace {

unsigned long current_process_id() {
#if defined(_WIN32)
  return static_cast<unsigned long>(::_getpid());
#else
  return static_cast<unsigned long>(::getpid());
#endif
}

Launch read_launch() {
  Launch made;
  made.root = current_process_id();
  const char* value = std::getenv(kVariable);
  if (value == nullptr) return made;
  const std::string text(value);
  const std::size_t first = text.find(';');
  const std::size_t second = text.find(';', first + 1);
  // With no ';' at all, `first` + 1 wraps round to 0 and the second search fails too. A value
  // without two separators leaves the process a first one.
  if (first == std::string::npos || second == std::string::npos) return made;
  made.in_child = true;
  made.root = std::stoul(text.substr(0, first));
  made.call = std::stoi(text.substr(first + 1, second - first - 1));
  // The folder comes last and takes the rest, so it may itself hold a ';': "4711;2;/tmp/a;b" gives
  // root 4711, call 2 and folder "/tmp/a;b".
  made.folder = text.substr(second + 1);
  return made;
}

// FNV-1a: short and the same in every process.
std::uint32_t hash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

const Launch& launch() {
  static const Launch made = read_launch();
  return made;
}

std::string current_test() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return "";
  return std::string(info->test_suite_name()) + "." + info->name();
}

int number_in_test(std::string_view kind) {
  static std::string test;
  static std::map<std::string, int, std::less<>> counts;
  // Counts start again at 0 when the test's name changes, so a child that runs just one test gets
  // the same numbers as the full run.
  if (const std::string now = current_test(); now != test) {
    test = now;
    counts.clear();
  }
  return counts[std::string(kind)]++;
}

std::string name_in_test(std::string_view kind) {
  const int number = number_in_test(kind);
  char name[80];
  // For root 4711 the first "dir" of a test is "mt-4711-", eight hex digits, then "-dir0". The
  // precision is needed because `kind` need not end in a null character; a name over 79 characters
  // is cut.
  std::snprintf(name, sizeof name, "mt-%lu-%08x-%.*s%d", launch().root,
                static_cast<unsigned>(hash(current_test())), static_cast<int>(kind.size()),
                kind.data(), number);
  return name;
}

}  // namespace testing_support::relaunch
