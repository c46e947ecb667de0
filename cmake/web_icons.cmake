# The page's icons (cmake/web.cmake), drawn by the native build's painter:
# `cmake --build BUILD --target tumblequin-page-icons`, then
# tumblequin-page-icons DIR; scripts/web-page does both.
add_executable(tumblequin-page-icons EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/app/web_icons.cpp)
target_link_libraries(tumblequin-page-icons PRIVATE tq_sdl tq_scene)
