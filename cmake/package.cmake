# `cpack` (or the `package` target) makes a zip that is ready to unpack and run: the two
# programs, the README, and the example inputs with their expected outputs; on Windows
# also examples\run.cmd, which runs the programs on them and compares the results.
install(TARGETS tally gridprobe RUNTIME DESTINATION .)
install(FILES README.md DESTINATION .)
install(DIRECTORY examples/tally examples/gridprobe examples/expected DESTINATION examples)
if(WIN32)
  install(FILES examples/run.cmd DESTINATION examples)
  set(MT_PACKAGE_PLATFORM win64)
else()
  set(MT_PACKAGE_PLATFORM ${CMAKE_SYSTEM_NAME})
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME modflow-tools)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${MT_PACKAGE_PLATFORM}")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
