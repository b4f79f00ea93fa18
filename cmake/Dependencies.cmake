# Third-party libraries, all from Debian packages (scripts/bootstrap installs them); the browser
# build takes them from scripts/web's cache instead.
if(QV_WEB)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(yaml-cpp CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(glm CONFIG QUIET)

if(NOT TARGET glm::glm)
  add_library(glm_headers INTERFACE)
  add_library(glm::glm ALIAS glm_headers)
endif()

pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(TINYGLTF REQUIRED IMPORTED_TARGET tinygltf)

# Bullet's config file has broken relative paths: use the module.
find_package(Bullet REQUIRED MODULE)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation)
find_library(RECAST_LIB Recast)
find_library(DETOUR_LIB Detour)
find_library(DETOURCROWD_LIB DetourCrowd)

find_package(SDL2 CONFIG REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

if(QV_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(QV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
