# The web build's libraries: built with emscripten by scripts/build-web-deps.sh, which writes
# deps.cmake naming their folders. The targets get the names the native build's packages give
# theirs, so the layers link the same way in both builds.
if(NOT GAPFILL_WEB_DEPS OR NOT EXISTS "${GAPFILL_WEB_DEPS}")
  message(FATAL_ERROR "GAPFILL_WEB_DEPS must name the deps.cmake that scripts/build-web-deps.sh writes")
endif()
include("${GAPFILL_WEB_DEPS}")

function(gapfill_web_library target prefix file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${prefix}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include;${ARGN}")
endfunction()

gapfill_web_library(ZLIB::ZLIB "${GAPFILL_WEB_ZLIB}" libz.a)
gapfill_web_library(gapfill_web_freetype "${GAPFILL_WEB_FREETYPE}" libfreetype.a)
# Headers are included both as <SDL.h> and as <SDL2/SDL.h>.
gapfill_web_library(SDL2::SDL2 "${GAPFILL_WEB_SDL2}" libSDL2.a "${GAPFILL_WEB_SDL2}/include/SDL2")
gapfill_web_library(gapfill_web_sdl2_ttf "${GAPFILL_WEB_SDL2_TTF}" libSDL2_ttf.a "${GAPFILL_WEB_SDL2_TTF}/include/SDL2")
set_target_properties(gapfill_web_sdl2_ttf PROPERTIES INTERFACE_LINK_LIBRARIES "gapfill_web_freetype;SDL2::SDL2")
add_library(PkgConfig::SDL2_TTF ALIAS gapfill_web_sdl2_ttf)
gapfill_web_library(box2d::box2d "${GAPFILL_WEB_BOX2D}" libbox2d.a)
gapfill_web_library(SQLite::SQLite3 "${GAPFILL_WEB_SQLITE}" libsqlite3.a)

# Header-only: nlohmann-json, fmt and spdlog from their Debian packages (their folders only).
add_library(gapfill_web_headers INTERFACE)
target_include_directories(gapfill_web_headers INTERFACE "${GAPFILL_WEB_HEADERS}")
# spdlog is header-only by its own default; fmt is told so.
target_compile_definitions(gapfill_web_headers INTERFACE FMT_HEADER_ONLY)
foreach(alias nlohmann_json::nlohmann_json spdlog::spdlog fmt::fmt CLI11::CLI11)
  add_library(${alias} ALIAS gapfill_web_headers)
endforeach()
add_library(Threads::Threads INTERFACE IMPORTED)
