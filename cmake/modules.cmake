# A library is every .cpp of its folder except the *_test.cpp files, which form its
# test program. Adding a file to a folder needs no change here.
function(mt_add_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# A program: its main.cpp and its library. On Linux it is linked statically (unless the
# sanitizers are on, which need the shared run-time): a modeller's machine then needs no
# matching C++ run-time, and a run starts in half the time, with no libraries to load
# and bind. The Windows build is static throughout (cmake/mingw-w64.cmake).
function(mt_add_program name library)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${library})
  if(MT_STATIC_PROGRAMS AND NOT WIN32 AND NOT MT_SANITIZE AND NOT MT_FUZZ)
    # As a static position-independent executable (every object is built for one, see
    # CMakeLists.txt): its unwinder then finds the frames of a call trace through the
    # sorted table the linker writes, where a plain static one sorts them all at the
    # start of every run (several million instructions).
    target_link_options(${name} PRIVATE -static-pie)
  endif()
endfunction()

# The tests of a folder: one GoogleTest program from its *_test.cpp files.
function(mt_add_tests name)
  if(NOT MT_BUILD_TESTS)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name} ${tests})
  target_link_libraries(${name} PRIVATE ${ARGN} mt_test_support GTest::gtest GTest::gtest_main)
  # g++ 12 at -O2 sees uninitialised members inside std::variant copies of test tables.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${name} PRIVATE -Wno-maybe-uninitialized)
  endif()
  mt_register_tests(${name})
endfunction()

# Registers a GoogleTest program with ctest: one ctest test per GoogleTest test, or one
# per program when the programs run through an emulator (Wine), whose every start costs
# more than most tests take. The tests find the build and source trees from paths
# compiled into their support library.
function(mt_register_tests name)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
