# The sources of each part of the program, one list each, for every build: the desktop and the
# runner (the top CMakeLists.txt) and the browser (src/apps/web). The game is every folder of
# src/ that is not the engine, a backend or a program, so a folder added to the game is built
# everywhere at once.
get_filename_component(EYEBOUNCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

file(GLOB_RECURSE EYEBOUNCE_ENGINE_SOURCES CONFIGURE_DEPENDS ${EYEBOUNCE_ROOT}/src/engine/*.cpp)

file(GLOB_RECURSE EYEBOUNCE_GAME_SOURCES CONFIGURE_DEPENDS ${EYEBOUNCE_ROOT}/src/*.cpp)
list(FILTER EYEBOUNCE_GAME_SOURCES EXCLUDE REGEX "^${EYEBOUNCE_ROOT}/src/(engine|backends|apps)/")

foreach(backend headless desktop web)
  string(TOUPPER ${backend} name)
  file(GLOB EYEBOUNCE_${name}_BACKEND_SOURCES CONFIGURE_DEPENDS ${EYEBOUNCE_ROOT}/src/backends/${backend}/*.cpp)
endforeach()

# The programs: each one's main apart from the rest of its sources, which its tests link.
file(GLOB EYEBOUNCE_DESKTOP_APP_SOURCES CONFIGURE_DEPENDS ${EYEBOUNCE_ROOT}/src/apps/desktop/*.cpp)
list(FILTER EYEBOUNCE_DESKTOP_APP_SOURCES EXCLUDE REGEX "/main\\.cpp$")
set(EYEBOUNCE_DESKTOP_MAIN ${EYEBOUNCE_ROOT}/src/apps/desktop/main.cpp)
set(EYEBOUNCE_WEB_MAIN ${EYEBOUNCE_ROOT}/src/apps/web/web_main.cpp)
file(GLOB EYEBOUNCE_SIM_SOURCES CONFIGURE_DEPENDS ${EYEBOUNCE_ROOT}/tools/sim/*.cpp)
list(FILTER EYEBOUNCE_SIM_SOURCES EXCLUDE REGEX "/main\\.cpp$")
set(EYEBOUNCE_SIM_MAIN ${EYEBOUNCE_ROOT}/tools/sim/main.cpp)
