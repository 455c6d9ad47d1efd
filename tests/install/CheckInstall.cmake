# Installs the build into a scratch DESTDIR with PREFIX /usr and checks the
# files it puts there.
#   cmake -DBUILD=<build dir> -DSCRATCH=<dir> -P CheckInstall.cmake
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${SCRATCH} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(ROOT ${SCRATCH}/usr)
include(${CMAKE_CURRENT_LIST_DIR}/CheckInstalledFiles.cmake)
file(REMOVE_RECURSE ${SCRATCH})
