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

  tq_library(tq_store platform/store)
  target_link_libraries(tq_store PUBLIC tq_engine PRIVATE tq_web_sqlite)
  tq_library(tq_sdl platform/sdl)
  target_link_libraries(tq_sdl PUBLIC tq_engine tq_web_sdl_libs)

  add_executable(tumblequin_page app/web_page_main.cpp)
  target_link_libraries(tumblequin_page PRIVATE tq_driver tq_sdl tq_store)
  target_include_directories(tumblequin_page PRIVATE ${TQ_LAYERS_DIR}/tq_web_app)
  # The page is ours (cmake/web_page.html, as tumblequin.html beside the program).
  configure_file(${CMAKE_SOURCE_DIR}/cmake/web_page.html ${CMAKE_BINARY_DIR}/tumblequin.html COPYONLY)
  # ASYNCIFY lets the window's loop wait in SDL as on the desktop while the
  # browser goes on; the font is packed at the path the game looks in.
  set(TQ_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  target_link_options(tumblequin_page PRIVATE -sASYNCIFY -sALLOW_MEMORY_GROWTH=1
                      -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web
                      --preload-file ${TQ_WEB_FONT}@${TQ_WEB_FONT}
                      --preload-file ${TQ_LOCALE_BUILD_DIR}@/usr/share/locale
                      --pre-js ${CMAKE_SOURCE_DIR}/cmake/web_page_pre.js)
  set_property(TARGET tumblequin_page APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_SOURCE_DIR}/cmake/web_page_pre.js)
  add_dependencies(tumblequin_page translations)  # the catalogues it packs
endif()
