# `cpack` (or the `package` target) makes the packages into build/<preset>/package:
#
#   Linux    modflow-tools-<version>-Linux.tar.gz  the install tree: bin/, share/man/man1/,
#                                                  share/doc/modflow-tools/
#            modflow-tools_<version>_<arch>.deb    the same tree under /usr
#   Windows  modflow-tools-win64.zip               tally.exe, gridprobe.exe, their manual
#                                                  pages as HTML, the README and examples\
#                                                  with run.cmd, all in one folder
set(CPACK_PACKAGE_NAME modflow-tools)
set(CPACK_PACKAGE_VENDOR "modflow-tools developers")
set(CPACK_PACKAGE_CONTACT "modflow-tools developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Post-processing of MODFLOW runs: annual impacts (tally) and head extraction (gridprobe)")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "tally compares a reference run and an impact run of a model through their HYDMOD "
       "files and writes the yearly impacts in acre-feet at named accounting points. "
       "gridprobe extracts the heads of one saved time from a binary heads file, as a heads "
       "file of its arrays, a dbf-style text table, a CSV table or a PNG picture, and lists "
       "the saved times a heads file holds.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-win64")
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  # The package's dependencies are those of the built programs (dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
