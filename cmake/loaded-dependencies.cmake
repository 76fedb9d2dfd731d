# Read by cpack (CPACK_PROJECT_CONFIG_FILE): the packages of the libraries
# that coltag loads with dlopen, which dpkg-shlibdeps cannot see in coltag
# itself, from the program built to use them (cmake/loaded_libraries.cpp).
# CPack adds what dpkg-shlibdeps finds in the package's own files.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(probe_dir ${CPACK_COLTAG_BINARY_DIR}/loaded-dependencies)
  file(MAKE_DIRECTORY ${probe_dir}/debian)
  # dpkg-shlibdeps wants a source package's control file to work in.
  file(WRITE ${probe_dir}/debian/control "Source: coltag\n\nPackage: coltag\nArchitecture: any\n")
  execute_process(COMMAND dpkg-shlibdeps -O ${CPACK_COLTAG_LOADED_LIBRARIES}
                  WORKING_DIRECTORY ${probe_dir}
                  OUTPUT_VARIABLE shlibs RESULT_VARIABLE failed ERROR_VARIABLE complaint)
  if(failed OR NOT shlibs MATCHES "shlibs:Depends=([^\n]*)")
    message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of the loaded libraries: ${complaint}")
  endif()
  # The C and C++ runtimes come with coltag's own dependencies.
  string(REPLACE ", " ";" found "${CMAKE_MATCH_1}")
  list(FILTER found EXCLUDE REGEX "^(libc6|libgcc-s1|libstdc\\+\\+6)( |$)")
  list(JOIN found ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
endif()
