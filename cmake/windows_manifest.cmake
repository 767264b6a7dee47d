# The Windows programs carry an application manifest that makes UTF-8 their code page
# (cmake/utf8.manifest), compiled into them from a resource script by windres. The
# end-to-end tests carry it too, so that what they pass to the programs and read back
# crosses no other code page.
enable_language(RC)
set(MT_UTF8_MANIFEST ${PROJECT_SOURCE_DIR}/cmake/utf8.manifest)
configure_file(${PROJECT_SOURCE_DIR}/cmake/utf8.rc.in ${PROJECT_BINARY_DIR}/utf8.rc @ONLY)
foreach(target tally gridprobe e2e_tests)
  if(TARGET ${target})
    target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/utf8.rc)
    set_source_files_properties(${PROJECT_BINARY_DIR}/utf8.rc TARGET_DIRECTORY ${target}
                                PROPERTIES OBJECT_DEPENDS ${MT_UTF8_MANIFEST})
  endif()
endforeach()
