# The browser build's libraries: built for WebAssembly by scripts/web into QV_WEB_PREFIX, with the
# same target names the desktop build finds, so the engine's CMake files do not change.
if(NOT QV_WEB_PREFIX OR NOT EXISTS "${QV_WEB_PREFIX}/include")
  message(FATAL_ERROR "QV_WEB_PREFIX='${QV_WEB_PREFIX}' holds no libraries: build them with scripts/web")
endif()
set(_inc "${QV_WEB_PREFIX}/include")
# Exceptions unwind natively (WebAssembly exception handling), as in the libraries scripts/web builds.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Standard headers the pinned emscripten's libc++ lacks (see each file).
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web-compat)
set(_lib "${QV_WEB_PREFIX}/lib")

function(qv_web_lib target)  # qv_web_lib(TARGET [LIBS file...] [INCLUDES dir...] [OPTIONS link-opt...])
  cmake_parse_arguments(W "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  foreach(l ${W_LIBS})
    if(NOT EXISTS "${_lib}/${l}")
      message(FATAL_ERROR "${_lib}/${l} is missing: rebuild the libraries with scripts/web")
    endif()
    target_link_libraries(${target} INTERFACE "${_lib}/${l}")
  endforeach()
  target_include_directories(${target} SYSTEM INTERFACE ${_inc} ${W_INCLUDES})
  if(W_OPTIONS)
    target_link_options(${target} INTERFACE ${W_OPTIONS})
  endif()
endfunction()

# Single-threaded page (no cross-origin isolation needed to serve it): Threads resolves to
# nothing, and the engine runs its workers' jobs inline.
add_compile_definitions(QV_SINGLE_THREAD=1)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
add_library(glm_headers INTERFACE)
target_include_directories(glm_headers SYSTEM INTERFACE ${_inc})
add_library(glm::glm ALIAS glm_headers)
qv_web_lib(yaml-cpp LIBS libyaml-cpp.a)
qv_web_lib(SQLite::SQLite3 LIBS libsqlite3.a)
qv_web_lib(CLI11::CLI11)
qv_web_lib(PkgConfig::STB LIBS libstb.a INCLUDES ${_inc}/stb)
qv_web_lib(PkgConfig::TINYGLTF LIBS libtinygltf.a libstb.a)
# SDL2 without emscripten's downloaded port; libSDL2main is not used (main is ours).
# Its JavaScript calls two of emscripten's helpers by name (the port's build adds them the same way):
# the one that starts Web Audio on the first click, key or touch, and dynCall for the audio callback.
qv_web_lib(SDL2::SDL2 LIBS libSDL2.a INCLUDES ${_inc}/SDL2)
target_link_options(SDL2::SDL2 INTERFACE
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/web-compat/sdl2-library-funcs.json")
# WebGL 2 stands in for epoxy: the renderer includes GLES 3.0 headers when QV_GLES is defined.
qv_web_lib(PkgConfig::EPOXY OPTIONS "SHELL:-s USE_WEBGL2=1" "SHELL:-s MAX_WEBGL_VERSION=2" "SHELL:-s MIN_WEBGL_VERSION=2")
target_compile_definitions(PkgConfig::EPOXY INTERFACE QV_GLES=1)

set(BULLET_INCLUDE_DIRS ${_inc}/bullet)
set(BULLET_LIBRARIES ${_lib}/libBulletDynamics.a ${_lib}/libBulletCollision.a ${_lib}/libLinearMath.a)
set(RECAST_INCLUDE_DIR ${_inc}/recastnavigation)
set(RECAST_LIB ${_lib}/libRecast.a)
set(DETOUR_LIB ${_lib}/libDetour.a)
set(DETOURCROWD_LIB ${_lib}/libDetourCrowd.a)

# CMake's Emscripten platform does not say how to link a whole archive; wasm-ld takes the GNU flags.
foreach(lang C CXX)
  set(CMAKE_${lang}_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
  set(CMAKE_${lang}_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endforeach()

# The standard headers most files include, compiled once per target instead of once per file: the
# browser build's compile time is mostly libc++'s headers parsed again for each of ~400 files.
# (The desktop build does without, so a missing include still shows there.)
function(qv_web_precompile dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(sources ${t} SOURCES)
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" AND sources MATCHES "\\.cpp")
      target_precompile_headers(${t} PRIVATE <algorithm> <functional> <memory> <string> <string_view>
                                <unordered_map> <vector> <map> <optional> <cmath>)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    qv_web_precompile("${d}")
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL qv_web_precompile "${CMAKE_SOURCE_DIR}")
