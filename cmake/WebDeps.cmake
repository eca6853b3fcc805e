# The libraries of the browser build, as imported targets with the names the native build gets from
# find_package, so the engine, the game and the window host link them unchanged. They come from
# scripts/web-deps (TINTBOX_WEB_DEPS, the build/web-deps link by default); host packages are never
# searched, so no header of the build machine reaches the wasm build.
set(TINTBOX_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH
    "The libraries scripts/web-deps built for the browser")
get_filename_component(_deps "${TINTBOX_WEB_DEPS}" REALPATH)
if(NOT EXISTS "${_deps}/.complete")
  message(FATAL_ERROR "web: no web libraries at ${TINTBOX_WEB_DEPS}: run scripts/web-deps first")
endif()

# glm's headers warn under clang 14 (-Wdeprecated-volatile): system includes keep them quiet.
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_deps}/include-only"
                      INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include-only")
# The game runs on one thread; the browser build has none to link.
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${_deps}/lib/libsqlite3.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include")
add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${_deps}/lib/libSDL2.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include/SDL2")
add_library(SDL2_mixer::SDL2_mixer STATIC IMPORTED)
set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES
                      IMPORTED_LOCATION "${_deps}/lib/libSDL2_mixer.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include/SDL2"
                      INTERFACE_LINK_LIBRARIES SDL2::SDL2)
add_library(tintbox_imgui STATIC IMPORTED)
set_target_properties(tintbox_imgui PROPERTIES IMPORTED_LOCATION "${_deps}/lib/libimgui.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include/imgui;${_deps}/include/imgui/backends"
                      INTERFACE_LINK_LIBRARIES SDL2::SDL2)
