# nlohmann_json for the web build: the header-only library from Debian's
# nlohmann-json3-dev. The toolchain searches only the web's sysroot, and the
# host's /usr/include must not be on the include path, so the build tree gets a
# folder holding just a link to the library's headers.
find_path(TQ_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT TQ_NLOHMANN_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found: apt-get install nlohmann-json3-dev")
endif()
set(TQ_NLOHMANN_ROOT ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${TQ_NLOHMANN_ROOT})
if(NOT EXISTS ${TQ_NLOHMANN_ROOT}/nlohmann)
  file(CREATE_LINK ${TQ_NLOHMANN_DIR}/nlohmann ${TQ_NLOHMANN_ROOT}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${TQ_NLOHMANN_ROOT})
