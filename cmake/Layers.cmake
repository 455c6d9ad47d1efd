# The program's layers and the folders of src/ that make each of them, for the
# native build and the browser build alike. From the bottom up:
#
#   base       text and file helpers that know nothing of the game
#   platform   the emulated PC
#   game       the game on top of it
#   program    the start-up and the main loop, which reaches every game folder
#   keys       key names, key tables, key scripts, the player's key choice
#   options    the command line: options, settings, exit codes
#   pacing     game time held to wall time, or run flat out
#   recording  the recording format: keys between check lines
#   media      the picture and the speaker as a host shows and sounds them
#   start      what every run does before and around the game
#   output     the files a native run writes
#   desktop    a window run's files on the desktop
#   headless   the automation host
#   sdl        the window
#   web        the page
#   replay     the replay of a submitted recording, in a child process
#   store      the hall of fame's database
#   service    a web service's parts: replies, compression, site files, logs,
#              rate limits and work queues
#   hall       the hall of fame's answers
#   server     zizuvu-server: the hall of fame on the web
#   client     submitting recordings to a hall of fame, under the player's
#              name and key kept on the desktop
#
# Each layer compiles against a view of its own: a folder of the build that
# holds, file by file, links to the sources of its own folders and of the
# layers below it, and nothing else. The sources themselves are compiled
# through the view, so no form of #include ("host/...", "../host/...",
# "game/../host/...") can reach a folder the layer may not see.

set(ZIZUVU_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../src)
get_filename_component(ZIZUVU_SOURCE ${ZIZUVU_SOURCE} ABSOLUTE)
set(ZIZUVU_VIEWS ${CMAKE_BINARY_DIR}/layers)

set(ZIZUVU_LAYER_base_FOLDERS base)
set(ZIZUVU_LAYER_platform_FOLDERS platform)
set(ZIZUVU_LAYER_game_FOLDERS game play playfield screens highscore sound)
set(ZIZUVU_LAYER_program_FOLDERS program)
set(ZIZUVU_LAYER_keys_FOLDERS host/keys)
set(ZIZUVU_LAYER_options_FOLDERS host/options)
set(ZIZUVU_LAYER_pacing_FOLDERS host/pacing)
set(ZIZUVU_LAYER_recording_FOLDERS host/recording)
set(ZIZUVU_LAYER_media_FOLDERS host/media)
set(ZIZUVU_LAYER_start_FOLDERS host/start)
set(ZIZUVU_LAYER_output_FOLDERS host/output)
set(ZIZUVU_LAYER_desktop_FOLDERS host/desktop)
set(ZIZUVU_LAYER_headless_FOLDERS host/headless)
set(ZIZUVU_LAYER_sdl_FOLDERS host/sdl)
set(ZIZUVU_LAYER_web_FOLDERS host/web)
set(ZIZUVU_LAYER_replay_FOLDERS host/replay)
set(ZIZUVU_LAYER_store_FOLDERS host/store)
set(ZIZUVU_LAYER_service_FOLDERS host/service)
set(ZIZUVU_LAYER_hall_FOLDERS host/hall)
set(ZIZUVU_LAYER_server_FOLDERS host/server)
set(ZIZUVU_LAYER_client_FOLDERS host/client)

# What each layer may see below itself.
set(ZIZUVU_LAYER_base_BELOW)
set(ZIZUVU_LAYER_platform_BELOW base)
set(ZIZUVU_LAYER_game_BELOW platform base)
set(ZIZUVU_LAYER_program_BELOW game platform base)
set(ZIZUVU_LAYER_keys_BELOW game platform base)
set(ZIZUVU_LAYER_options_BELOW keys game platform base)
set(ZIZUVU_LAYER_pacing_BELOW options keys game platform base)
set(ZIZUVU_LAYER_recording_BELOW options keys game platform base)
set(ZIZUVU_LAYER_media_BELOW options keys game platform base)
set(ZIZUVU_LAYER_start_BELOW options keys program game platform base)
# What every host may use, the page's included.
set(ZIZUVU_HOST_SHARED start media recording pacing options keys program game platform base)
set(ZIZUVU_LAYER_output_BELOW ${ZIZUVU_HOST_SHARED})
set(ZIZUVU_LAYER_desktop_BELOW ${ZIZUVU_HOST_SHARED})
set(ZIZUVU_LAYER_headless_BELOW output ${ZIZUVU_HOST_SHARED})
set(ZIZUVU_LAYER_sdl_BELOW client desktop output ${ZIZUVU_HOST_SHARED})
set(ZIZUVU_LAYER_web_BELOW ${ZIZUVU_HOST_SHARED})
set(ZIZUVU_LAYER_replay_BELOW headless output ${ZIZUVU_HOST_SHARED})
set(ZIZUVU_LAYER_store_BELOW base)
set(ZIZUVU_LAYER_service_BELOW base)
set(ZIZUVU_LAYER_hall_BELOW service store replay desktop headless output ${ZIZUVU_HOST_SHARED})
set(ZIZUVU_LAYER_server_BELOW hall service store replay desktop headless output ${ZIZUVU_HOST_SHARED})
set(ZIZUVU_LAYER_client_BELOW desktop ${ZIZUVU_HOST_SHARED})

# Makes the view `view` of the folders `layers` can see, each file a link.
function(zizuvu_make_view view)
  set(dir ${ZIZUVU_VIEWS}/${view})
  file(REMOVE_RECURSE ${dir})
  foreach(layer IN LISTS ARGN)
    foreach(folder IN LISTS ZIZUVU_LAYER_${layer}_FOLDERS)
      file(GLOB files CONFIGURE_DEPENDS RELATIVE ${ZIZUVU_SOURCE}
        ${ZIZUVU_SOURCE}/${folder}/*.h ${ZIZUVU_SOURCE}/${folder}/*.cpp)
      file(MAKE_DIRECTORY ${dir}/${folder})
      foreach(file IN LISTS files)
        file(CREATE_LINK ${ZIZUVU_SOURCE}/${file} ${dir}/${file} SYMBOLIC)
      endforeach()
    endforeach()
  endforeach()
endfunction()

# The sources of `layer`, named through its view.
function(zizuvu_layer_sources layer out)
  set(sources)
  foreach(folder IN LISTS ZIZUVU_LAYER_${layer}_FOLDERS)
    file(GLOB files CONFIGURE_DEPENDS RELATIVE ${ZIZUVU_SOURCE} ${ZIZUVU_SOURCE}/${folder}/*.cpp)
    list(TRANSFORM files PREPEND ${ZIZUVU_VIEWS}/${layer}/)
    list(APPEND sources ${files})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# A static library `zizuvu_<layer>` of the layer's sources, compiled against
# its view, linked to the libraries of the layers below it.
function(zizuvu_add_layer layer)
  zizuvu_make_view(${layer} ${layer} ${ZIZUVU_LAYER_${layer}_BELOW})
  zizuvu_layer_sources(${layer} sources)
  add_library(zizuvu_${layer} STATIC ${sources})
  target_include_directories(zizuvu_${layer} PRIVATE ${ZIZUVU_VIEWS}/${layer})
  foreach(below IN LISTS ZIZUVU_LAYER_${layer}_BELOW)
    if(TARGET zizuvu_${below})
      target_link_libraries(zizuvu_${layer} PUBLIC zizuvu_${below})
    endif()
  endforeach()
endfunction()

# A file that must not compile in `layer`: placed in the layer's first folder
# of its view, it includes `header` (one of a layer above, in any form).
function(zizuvu_add_layer_probe name layer header)
  list(GET ZIZUVU_LAYER_${layer}_FOLDERS 0 folder)
  # The header is there in the sources: only the view keeps it out of reach.
  get_filename_component(real ${header} ABSOLUTE BASE_DIR ${ZIZUVU_SOURCE}/${folder})
  if(NOT EXISTS ${real})
    get_filename_component(real ${header} ABSOLUTE BASE_DIR ${ZIZUVU_SOURCE})
  endif()
  if(NOT EXISTS ${real})
    message(FATAL_ERROR "Layering probe ${name}: ${header} names no file of src/")
  endif()
  set(probe ${ZIZUVU_VIEWS}/${layer}/${folder}/LayeringProbe${name}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${probe})
  target_include_directories(${name} PRIVATE ${ZIZUVU_VIEWS}/${layer})
endfunction()
