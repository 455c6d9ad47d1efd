# Installs the build into a scratch DESTDIR with PREFIX /usr and checks that
# every file the desktop needs is where the conventions put it.
#   cmake -DBUILD=<build dir> -DSCRATCH=<dir> -P CheckInstall.cmake
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${SCRATCH} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
  usr/bin/zizuvu
  usr/bin/zizuvu-headless
  usr/share/zizuvu/HIGH.DAT
  usr/share/applications/zizuvu.desktop
  usr/share/metainfo/org.zizuvu.zizuvu.metainfo.xml
  usr/share/man/man6/zizuvu.6
  usr/share/man/man6/zizuvu-headless.6
  usr/bin/zizuvu-server
  usr/libexec/zizuvu/zizuvu-replay
  usr/share/man/man8/zizuvu-server.8
  usr/lib/systemd/system/zizuvu-server.service)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/zizuvu.png)
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${SCRATCH}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(SHA256 ${SCRATCH}/usr/share/zizuvu/HIGH.DAT installed)
file(SHA256 ${CMAKE_CURRENT_LIST_DIR}/../../data/HIGH.DAT original)
if(NOT installed STREQUAL original)
  message(FATAL_ERROR "the installed HIGH.DAT differs from data/HIGH.DAT")
endif()
file(REMOVE_RECURSE ${SCRATCH})
message(STATUS "installed: ${expected}")
