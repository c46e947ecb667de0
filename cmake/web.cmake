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
