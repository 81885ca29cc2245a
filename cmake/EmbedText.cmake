# Turns a text file into a header holding it as one constant, at build time: editing the file
# regenerates the header and rebuilds what includes it.
#
#   esgabus_embed_text(TARGET esgabus_game INPUT ${PROJECT_SOURCE_DIR}/assets/input/X.json
#                      HEADER embedded/XJson.hpp VARIABLE kXJson)
#
# gives ${PROJECT_BINARY_DIR}/generated/embedded/XJson.hpp with
#   inline constexpr std::string_view kXJson = R"...(<file text>)...";
# and puts ${PROJECT_BINARY_DIR}/generated on the target's private include path.
#
# The same file run as a script (cmake -P) writes one header; the function calls it so.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" text)
  set(delimiter "esgabus_embed")
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} contains the raw-string delimiter )${delimiter}\"")
  endif()
  get_filename_component(source_name "${INPUT}" NAME)
  set(content "#pragma once\n// Generated from ${source_name} by cmake/EmbedText.cmake at build time; do not edit.\n")
  string(APPEND content "#include <string_view>\n\n")
  string(APPEND content "inline constexpr std::string_view ${VARIABLE} = R\"${delimiter}(${text})${delimiter}\";\n")
  file(WRITE "${OUTPUT}" "${content}")
  return()
endif()

set(ESGABUS_EMBED_TEXT_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(esgabus_embed_text)
  cmake_parse_arguments(EMBED "" "TARGET;INPUT;HEADER;VARIABLE" "" ${ARGN})
  set(root "${PROJECT_BINARY_DIR}/generated")
  set(output "${root}/${EMBED_HEADER}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  file(MAKE_DIRECTORY "${output_dir}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${EMBED_INPUT} -DOUTPUT=${output} -DVARIABLE=${EMBED_VARIABLE}
            -P "${ESGABUS_EMBED_TEXT_SCRIPT}"
    DEPENDS "${EMBED_INPUT}" "${ESGABUS_EMBED_TEXT_SCRIPT}"
    COMMENT "Embedding ${EMBED_HEADER}"
    VERBATIM)
  target_sources(${EMBED_TARGET} PRIVATE "${output}")
  target_include_directories(${EMBED_TARGET} PRIVATE "${root}")
endfunction()
