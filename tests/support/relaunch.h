#pragma once
// On Windows there is no fork: a test that runs code in a child process of its own
// (run_in_child) starts its test program again, restricted to that one test, and the new
// process runs the test from its start up to the call it was started for, the way death
// tests do. Whatever the test makes on its way there must come out the same in both
// processes; the names and numbers below do.

#include <string>
#include <string_view>

namespace testing_support::relaunch {

// What a re-launched process was started for.
struct Launch {
  bool in_child = false;   // this process is a re-launched one
  unsigned long root = 0;  // the process id of the test program first started
  int call = -1;           // the run_in_child call of the test to run
  std::string folder;      // where its standard input, output and error are kept
};
const Launch& launch();

// The environment variable that carries a Launch to the child: "root;call;folder".
inline constexpr char kVariable[] = "MT_RELAUNCH";

// The current test as --gtest_filter names it; empty outside a test.
std::string current_test();

// Counts the things of `kind` made during the current test: 0, 1, 2...
int number_in_test(std::string_view kind);

// A name for the next thing of `kind` made during the current test: the same in the
// first process and in the ones it re-launches, different for every test and every run.
std::string name_in_test(std::string_view kind);

}  // namespace testing_support::relaunch
