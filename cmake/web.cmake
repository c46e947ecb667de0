# The web build of the portable core: engine, game, scene, headless backend and
# script driver in one program that Node runs, reading scripts from the host's
# files and standard input. Configure with emcmake:
#   emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release && cmake --build build-web
# tests/web/replay.sh runs scripts through it and through the native build and
# compares every line.
add_executable(tumblequin_core app/web_main.cpp)
target_link_libraries(tumblequin_core PRIVATE tq_driver)
tq_include_root(tq_web_app app)
target_include_directories(tumblequin_core PRIVATE ${TQ_LAYERS_DIR}/tq_web_app)
# NODERAWFS: the program sees the host's files as they are (the script given
# by path, standard input). The memory grows with the game; the exit status is
# the driver's.
target_link_options(tumblequin_core PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
                    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                    --pre-js ${CMAKE_SOURCE_DIR}/cmake/web_node_pre.js)
set_property(TARGET tumblequin_core APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_SOURCE_DIR}/cmake/web_node_pre.js)

# The page: the SDL front end in a browser, when the window's libraries have been
# built for the web (scripts/web-deps; -DTQ_WEB_DEPS=that prefix).
set(TQ_WEB_DEPS "" CACHE PATH "Prefix of the web builds of SDL2, FreeType, libpng, zlib, SQLite")
if(TQ_WEB_DEPS)
  add_library(tq_web_sdl_libs INTERFACE)
  target_include_directories(tq_web_sdl_libs INTERFACE ${TQ_WEB_DEPS}/include/SDL2
                             ${TQ_WEB_DEPS}/include/freetype2 ${TQ_WEB_DEPS}/include)
  target_link_libraries(tq_web_sdl_libs INTERFACE ${TQ_WEB_DEPS}/lib/libfreetype.a
                        ${TQ_WEB_DEPS}/lib/libSDL2.a
                        ${TQ_WEB_DEPS}/lib/libpng16.a ${TQ_WEB_DEPS}/lib/libz.a)
  add_library(tq_web_sqlite INTERFACE)
  target_include_directories(tq_web_sqlite INTERFACE ${TQ_WEB_DEPS}/include)
  target_link_libraries(tq_web_sqlite INTERFACE ${TQ_WEB_DEPS}/lib/libsqlite3.a)

  tq_library(tq_sqlite platform/sqlite)
  target_link_libraries(tq_sqlite PUBLIC tq_engine tq_web_sqlite)
  tq_library(tq_store platform/store)
  target_link_libraries(tq_store PUBLIC tq_engine PRIVATE tq_sqlite)
  tq_library(tq_raster platform/sdl/raster)
  target_link_libraries(tq_raster PUBLIC tq_engine tq_web_sdl_libs)
  tq_library(tq_sdl platform/sdl/window)
  target_link_libraries(tq_sdl PUBLIC tq_engine tq_raster tq_web_sdl_libs)

  tq_include_root(tq_service_interfaces src/services)
  add_library(tq_service_interfaces INTERFACE)
  target_include_directories(tq_service_interfaces INTERFACE
                             ${TQ_LAYERS_DIR}/tq_service_interfaces/src)
  tq_library(tq_local platform/local)
  target_link_libraries(tq_local PUBLIC tq_engine tq_service_interfaces PRIVATE tq_sqlite)

  add_executable(tumblequin_page app/web_page_main.cpp app/local_leaderboard.cpp)
  target_link_libraries(tumblequin_page PRIVATE tq_scene tq_local tq_sdl tq_store)
  target_include_directories(tumblequin_page PRIVATE ${TQ_LAYERS_DIR}/tq_web_app)

  # The font, cut to what the game and its translations draw: Latin-1, Latin
  # Extended-A, punctuation and every character in the sources and po files;
  # beside it a fallback with Greek, Cyrillic and more Latin, for players' names.
  set(TQ_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  set(TQ_WEB_FONT_CUT ${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.ttf)
  # The same font's next most likely characters, the page's fallback font.
  set(TQ_WEB_FONT_MORE ${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold-More.ttf)
  file(GLOB_RECURSE TQ_WEB_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp
       ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/po/*.po)
  find_program(TQ_HOST_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  add_custom_command(OUTPUT ${TQ_WEB_FONT_CUT} ${TQ_WEB_FONT_MORE}
    COMMAND ${TQ_HOST_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/web_font_cut.py ${TQ_WEB_FONT}
            ${TQ_WEB_FONT_CUT} ${CMAKE_SOURCE_DIR} ${TQ_WEB_FONT_MORE}
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/web_font_cut.py ${TQ_WEB_TEXT_SOURCES}
    COMMENT "Cutting the page's font"
    VERBATIM)
  add_custom_target(web_font DEPENDS ${TQ_WEB_FONT_CUT})
  add_dependencies(tumblequin_page web_font)

  # ASYNCIFY lets the window's loop wait as on the desktop while the browser
  # goes on. It waits in one place only, reached by direct calls (SDL is told
  # not to wait, SQLite does not sync), so calls by pointer are left as they
  # are: half the program's size. The font is packed at the path the game looks in.
  # The calls on the way to that wait are plain calls: the two files they
  # are in are built without exceptions, whose calls go through JavaScript.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/sdl/window/window.cpp
                              ${CMAKE_SOURCE_DIR}/app/web_page_main.cpp
                              PROPERTIES COMPILE_OPTIONS -fno-exceptions)
  target_link_options(tumblequin_page PRIVATE -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT
                      -sALLOW_MEMORY_GROWTH=1 -sMALLOC=emmalloc
                      -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web
                      -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8
                      # what SDL's Web Audio device calls in the page's JavaScript
                      -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web_page_js_funcs.json
                      # SHELL: keeps the --preload-file pairs whole (CMake folds repeated options)
                      "SHELL:--preload-file ${TQ_WEB_FONT_CUT}@${TQ_WEB_FONT}"
                      "SHELL:--preload-file ${TQ_WEB_FONT_MORE}@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold-More.ttf"
                      "SHELL:--preload-file ${TQ_LOCALE_BUILD_DIR}@/usr/share/locale"
                      --pre-js ${CMAKE_SOURCE_DIR}/cmake/web_page_pre.js)
  set_property(TARGET tumblequin_page APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_SOURCE_DIR}/cmake/web_page_pre.js ${TQ_WEB_FONT_CUT} ${TQ_WEB_FONT_MORE})
  add_dependencies(tumblequin_page translations)  # the catalogues it packs

  # The page's own files beside the program: the page, its manifest, the
  # service worker with the list of every file to keep (and their sizes, for
  # the loading bar), the icons (drawn by the native build: TQ_WEB_ICONS).
  set(TQ_WEB_ICONS "" CACHE PATH "Folder of the page's icons (tumblequin-page-icons of a native build)")
  add_custom_command(TARGET tumblequin_page POST_BUILD
    COMMAND ${TQ_HOST_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/web_page_files.py
            ${CMAKE_SOURCE_DIR}/cmake ${CMAKE_BINARY_DIR} "${TQ_WEB_ICONS}"
    COMMENT "Writing the page's files"
    VERBATIM)
  set_property(TARGET tumblequin_page APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_SOURCE_DIR}/cmake/web_page.html ${CMAKE_SOURCE_DIR}/cmake/web_sw.js
               ${CMAKE_SOURCE_DIR}/cmake/web_page_files.py)
endif()
