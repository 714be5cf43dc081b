# Makes the Debian package of a build tree afresh, for package_test:
#   cmake -DCPACK=... -DBUILD_DIR=... -DOUT=... -P makepackage.cmake
# CPack stages the files below OUT too; the package is OUT/*.deb.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} --config ${BUILD_DIR}/CPackConfig.cmake -B ${OUT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result})")
endif()
