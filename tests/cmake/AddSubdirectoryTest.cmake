# Configures (never builds) a small outer project that pulls this one in with
# add_subdirectory, and checks that every path the build names points into this repository
# and into the outer build's own subtree: another project can embed the game only if nothing
# here takes the outer project's root for its own.
#
#   cmake -DESGABUS_ROOT=<repo> [-DGENERATOR=<name>] [-DC_COMPILER=..] [-DCXX_COMPILER=..]
#         -P AddSubdirectoryTest.cmake

if(NOT ESGABUS_ROOT)
  message(FATAL_ERROR "ESGABUS_ROOT is not set")
endif()
file(REAL_PATH "${ESGABUS_ROOT}" root)

set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
  set(tmp "/tmp")
endif()
string(RANDOM LENGTH 10 suffix)
set(work "${tmp}/esgabus-add-subdirectory-${suffix}")
set(outer "${work}/outer")
set(build "${work}/build")
file(MAKE_DIRECTORY "${outer}")

macro(fail why)
  file(REMOVE_RECURSE "${work}")
  message(FATAL_ERROR "${why}")
endmacro()

# The outer project reports what the embedded targets were given; generator expressions are
# left unevaluated, which is fine for plain paths.
file(WRITE "${outer}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(outer LANGUAGES C CXX)
add_subdirectory(\"${root}\" esgabus)
set(report \"\")
foreach(target esgabus_engine esgabus_leaderboard esgabus_game)
  get_target_property(includes \${target} INTERFACE_INCLUDE_DIRECTORIES)
  string(APPEND report \"\${target}.includes=\${includes}\\n\")
endforeach()
get_target_property(defines esgabus_engine INTERFACE_COMPILE_DEFINITIONS)
string(APPEND report \"esgabus_engine.defines=\${defines}\\n\")
get_target_property(private esgabus_game INCLUDE_DIRECTORIES)
string(APPEND report \"esgabus_game.private=\${private}\\n\")
file(WRITE \"\${CMAKE_BINARY_DIR}/report.txt\" \"\${report}\")
")

set(args -S "${outer}" -B "${build}")
if(GENERATOR)
  list(APPEND args -G "${GENERATOR}")
endif()
if(C_COMPILER)
  list(APPEND args "-DCMAKE_C_COMPILER=${C_COMPILER}")
endif()
if(CXX_COMPILER)
  list(APPEND args "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" ${args}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  fail("configuring a project that embeds ${root} failed (${result}):\n${out}\n${err}")
endif()

file(STRINGS "${build}/report.txt" lines)
set(inner "${build}/esgabus")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${line}")
  set(key "${CMAKE_MATCH_1}")
  set(value "${CMAKE_MATCH_2}")
  if(key MATCHES "\\.includes$")
    if(NOT value STREQUAL "${root}")
      fail("${key} is '${value}', expected the repository root '${root}'")
    endif()
  elseif(key STREQUAL "esgabus_engine.defines")
    if(NOT value MATCHES "ESGABUS_ASSET_DIR=\"([^\"]*)\"")
      fail("esgabus_engine defines no ESGABUS_ASSET_DIR: '${value}'")
    endif()
    set(assets "${CMAKE_MATCH_1}")
  elseif(key STREQUAL "esgabus_game.private")
    if(NOT value MATCHES "${inner}/generated")
      fail("esgabus_game's generated headers are not under '${inner}': '${value}'")
    endif()
  endif()
endforeach()

if(NOT assets STREQUAL "${inner}/assets")
  fail("the asset directory is '${assets}', expected '${inner}/assets'")
endif()
# The repository's assets and the font were copied in at configure time.
foreach(file input/PlayerInputActions.json fonts/DejaVuSans.ttf)
  if(NOT EXISTS "${assets}/${file}")
    fail("'${assets}/${file}' was not copied in")
  endif()
endforeach()

file(REMOVE_RECURSE "${work}")
message(STATUS "Embedding ${root} with add_subdirectory configures, its paths point into it")
