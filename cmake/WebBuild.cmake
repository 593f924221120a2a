# Settings of the browser build (emcmake cmake ... -DGAPFILL_WEB_DEPS=<cache>/deps.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/WebLibraries.cmake)
set(GAPFILL_TESTS OFF CACHE BOOL "" FORCE)
set(GAPFILL_BENCH OFF CACHE BOOL "" FORCE)
# Sources the browser's back ends replace (an HTTP client over sockets, ...).
set(GAPFILL_DESKTOP_ONLY_SOURCES "/(sdk/HttpRequest|engine/platform/PosixNetworkBackend|engine/platform/DesktopWebOpener)\\.cpp$")
# No sockets library: the services' requests go through the browser's fetch.
foreach(target OpenSSL::SSL OpenSSL::Crypto)
  add_library(${target} INTERFACE IMPORTED)
endforeach()

# The services run on worker threads, as in the native build; exceptions are caught as there.
# Coroutines hand over to each other with tail calls, which clang 14 emits only with the
# WebAssembly tail-call feature (in browsers since 2023).
add_compile_options(-pthread -fexceptions -mtail-call)
# clang 14's C++ library has only <experimental/coroutine> (engine/sched/Coroutine.h picks it), which
# clang itself calls deprecated; there is nothing newer to move to in this toolchain.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fexceptions -mtail-call)



# What every page of ours runs on: the game's threads (see below), its memory and WebGL.
function(gapfill_web_runtime target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sUSE_PTHREADS=1
    # Workers for the threads the game runs at once, made as the page loads: the page's thread
    # cannot wait for a thread whose worker is made later. The art's painters are as many as the
    # browser's cores, at most eight (engine/render/TextureAtlas.cpp): the first frame's with the
    # page's thread among them, the rest's after it with a thread of their own in its place;
    # beside them at most four: the sounds being made, the analytics' uploader, the ad network's
    # event thread and a remote configuration request. The workers load the game beside its
    # start, which does not wait for them; its frames do (BrowserWindowRunner.cpp).
    "-sPTHREAD_POOL_SIZE=Math.min(Math.max(navigator.hardwareConcurrency|0,1),8)+4"
    -sPTHREAD_POOL_DELAY_LOAD=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web,worker -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2)
endfunction()

# The game as a page's script: gapfill.js with its .wasm, the threads' worker script and the
# packaged data (assets and the font), for web/index.html to load.
function(gapfill_web_page target)
  gapfill_web_runtime(${target})
  # The page's font holds only the characters the game's texts are written in (Latin-1 and the
  # typographic quotes, dashes and ellipsis): a twelfth of the whole font's download. It is found
  # where the game looks for it on the desktop.
  set(GAPFILL_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  set(font "${CMAKE_BINARY_DIR}/page-font.ttf")
  find_program(GAPFILL_PYFTSUBSET pyftsubset REQUIRED)
  add_custom_command(OUTPUT "${font}"
    COMMAND "${GAPFILL_PYFTSUBSET}" "${GAPFILL_FONT}" "--unicodes=U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201D,U+2026,U+FFFD"
            "--layout-features=*" "--output-file=${font}"
    DEPENDS "${GAPFILL_FONT}" VERBATIM)
  add_custom_target(${target}_font DEPENDS "${font}")
  add_dependencies(${target} ${target}_font)
  # SDL2's sound calls these (its browser back end resumes the sound on the first touch). Their
  # names start with a dollar sign, which only a response file hands to the linker as it is.
  file(WRITE "${CMAKE_BINARY_DIR}/sdl-audio.rsp" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
  target_link_options(${target} PRIVATE
    # The services' requests never keep what they fetch in IndexedDB (which would otherwise be
    # opened at every start, beside the saved game's).
    -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','ccall']"
    # What the page calls; naming them also links in the files they sit in.
    "-sEXPORTED_FUNCTIONS=['_main','_free','_gapfill_object_point','_gapfill_world_point','_gapfill_game_time','_gapfill_store_text','_gapfill_store_flush','_gapfill_data_folder_copied','_gapfill_set_connection','_gapfill_page_leaving']"
    "@${CMAKE_BINARY_DIR}/sdl-audio.rsp"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--preload-file=${font}@${GAPFILL_FONT}")
  # Every file of the assets, not the folder: a folder's time changes only when a name in it does,
  # so an edited scene would otherwise ship in the last build's package.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets} "${font}")
endfunction()
