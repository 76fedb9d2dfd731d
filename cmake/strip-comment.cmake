# Run by cpack once it has installed and stripped the files it packs: takes
# the compiler's .comment section out of the program and its ID3v2 module,
# as Debian's own packages have it.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/coltag")
file(GLOB_RECURSE modules "${CPACK_TEMPORARY_DIRECTORY}/*/coltag/coltag-id3v2.so")
foreach(program ${programs} ${modules})
  execute_process(COMMAND ${CPACK_COLTAG_STRIP} --remove-section=.comment ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT programs)
  message(FATAL_ERROR "no bin/coltag in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
