# The web build (Emscripten): libraries from the web-deps prefix scripts/web.sh builds, and the
# link options of the page form (SD_WEB_NODE OFF) and of the node form (ON).
set(SD_WEB_DEPS "" CACHE PATH "Prefix holding SDL2, SDL2_ttf and freetype built for the web")
option(SD_WEB_NODE "Build the form that runs under node with the real file system" OFF)
if(NOT SD_WEB_DEPS OR NOT EXISTS "${SD_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "SD_WEB_DEPS (\"${SD_WEB_DEPS}\") holds no web build of SDL2; scripts/web.sh builds one")
endif()

# Debian's nlohmann_json and fmt package configs add /usr/include, which would let glibc's headers
# into the build; a copy of the header-only libraries alone (json, stb, fmt) stands in for them.
file(COPY /usr/include/nlohmann /usr/include/stb /usr/include/fmt DESTINATION ${CMAKE_BINARY_DIR}/web-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${CMAKE_BINARY_DIR}/web-include)
add_library(fmt::fmt-header-only INTERFACE IMPORTED)
target_include_directories(fmt::fmt-header-only INTERFACE ${CMAKE_BINARY_DIR}/web-include)
target_compile_definitions(fmt::fmt-header-only INTERFACE FMT_HEADER_ONLY=1)

# find_package(SDL2) finds Emscripten's own stub; the web-deps build is named directly.
add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 INTERFACE ${SD_WEB_DEPS}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${SD_WEB_DEPS}/lib/libSDL2.a)
# The node form is headless only, as a native build without SDL.
if(NOT SD_WEB_NODE)
  set(SDL2_FOUND TRUE)
endif()
set(SD_SDL2_TTF_LIB "${SD_WEB_DEPS}/lib/libSDL2_ttf.a;${SD_WEB_DEPS}/lib/libfreetype.a" CACHE STRING "" FORCE)
set(SD_GLES_LIB "GL" CACHE STRING "" FORCE)

# C++ exceptions are part of the game's error handling (bad files are reported, not fatal).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1
                 --pre-js=${CMAKE_SOURCE_DIR}/src/platform/web/environment.pre.js)
if(SD_WEB_NODE)
  # The command line, the real file system and the exit code, as the native binary has them.
  add_link_options(-sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
else()
  add_link_options(-sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js
                   -sEXPORTED_RUNTIME_METHODS=FS,ccall -sEXPORTED_FUNCTIONS=_main,_sd_web_page_hidden,_sd_web_write_state)
  # SDL's WebAudio code calls these page helpers when the sound opens and for every buffer it
  # fills; Emscripten adds them only for its own SDL port, so this SDL build asks for them (named
  # in a file: a "$" does not pass through CMake's link flags to the shell intact).
  add_link_options(-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/platform/web/sdl_page_helpers.txt)
endif()
