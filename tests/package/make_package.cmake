# Builds the .deb of this build into OUT as OUT/package.deb.
#   cmake -DCPACK=... -DCONFIG=.../CPackConfig.cmake -DOUT=... -P this file
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" --config "${CONFIG}" -G DEB -B "${OUT}/work"
                        -D "CPACK_OUTPUT_FILE_PREFIX=${OUT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB debs "${OUT}/*.deb")
list(LENGTH debs count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack failed (${result}, ${count} packages): ${output}")
endif()
file(RENAME "${debs}" "${OUT}/package.deb")
file(REMOVE_RECURSE "${OUT}/work")
