# How the libraries see each other's headers. Each engine folder, the game and the app get an
# include root of their own under the build tree that holds only their public headers (links to
# the sources, at the same "engine/<folder>/X.h" path), so a target sees exactly the headers of
# what it links: including anything else fails to compile. Headers in a folder's subfolders
# (internal/, gl/) stay private to its library, which includes them as "internal/X.h".

# qv_stage_headers(TARGET HEADER...): TARGET's include root holds these headers (absolute paths).
function(qv_stage_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})  # headers removed since the last configure must not linger
  file(MAKE_DIRECTORY ${root})
  foreach(h ${ARGN})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${h})
    get_filename_component(dir ${root}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${h} ${root}/${rel} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# qv_whole_archive(NAME): the static library NAME_archive (code with type registrars: file-scope
# objects that nothing references, which a plain static link would drop) is linked whole by
# whatever links NAME, the INTERFACE library the rest of the build names. Each library links the
# others through their NAME, so every archive appears once with the one feature. emscripten's
# wasm-ld honours --whole-archive too.
function(qv_whole_archive name)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_archive>")
endfunction()

# qv_engine_module(NAME [PUBLIC libs...] [PRIVATE libs...]): the library engine_NAME from
# engine/NAME: its .cpp files (subfolders included), its top-level headers public. The code is
# built as engine_NAME_archive (name that one for compile definitions and private include
# directories) and linked whole through engine_NAME (qv_whole_archive).
function(qv_engine_module name)
  cmake_parse_arguments(M "" "" "PUBLIC;PRIVATE" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/engine/${name})
  set(lib engine_${name}_archive)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  add_library(${lib} STATIC ${sources})
  qv_whole_archive(engine_${name})
  qv_stage_headers(engine_${name} ${headers})
  target_include_directories(${lib} PRIVATE ${dir} ${CMAKE_BINARY_DIR}/include/engine_${name})
  target_link_libraries(${lib} PUBLIC ${M_PUBLIC} PRIVATE ${M_PRIVATE})
  qv_warnings(${lib})
endfunction()

# Test fixtures shared across folders (and the fuzz streams the benchmarks reuse) are included as
# "tests/<folder>/X.h" from this root, which holds the tests tree and nothing else.
set(QV_TESTS_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include/tests)
file(MAKE_DIRECTORY ${QV_TESTS_INCLUDE_ROOT})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/tests ${QV_TESTS_INCLUDE_ROOT}/tests SYMBOLIC)
