# The option parser of gridprobe's command line: CLI11, header-only, from Debian's
# libcli11-dev. Only its CLI folder is put on the include path, through a copy in the
# build tree, so that a cross build does not search the build machine's /usr/include.
find_path(MT_CLI11_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(MT_CLI11_INCLUDE ${CMAKE_BINARY_DIR}/cli11)
file(COPY ${MT_CLI11_DIR}/CLI DESTINATION ${MT_CLI11_INCLUDE})
