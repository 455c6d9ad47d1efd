# Checks that every file the desktop and the hall of fame need is where the
# conventions put it under an installed prefix.
#   cmake -DROOT=<DESTDIR>/<prefix> -P CheckInstalledFiles.cmake
set(expected
  bin/zizuvu
  bin/zizuvu-headless
  share/zizuvu/HIGH.DAT
  share/applications/zizuvu.desktop
  share/metainfo/org.zizuvu.zizuvu.metainfo.xml
  share/man/man6/zizuvu.6
  share/man/man6/zizuvu-headless.6
  bin/zizuvu-server
  libexec/zizuvu/zizuvu-replay
  share/man/man8/zizuvu-server.8
  lib/systemd/system/zizuvu-server.service)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/zizuvu.png)
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${ROOT}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(SHA256 ${ROOT}/share/zizuvu/HIGH.DAT installed)
file(SHA256 ${CMAKE_CURRENT_LIST_DIR}/../../data/HIGH.DAT original)
if(NOT installed STREQUAL original)
  message(FATAL_ERROR "the installed HIGH.DAT differs from data/HIGH.DAT")
endif()
message(STATUS "installed under ${ROOT}: ${expected}")
