# The game finds its assets beside the binary (build/assets); the font comes from the
# Debian package and is copied in so that text is measured from one known file.
set(ESGABUS_ASSET_DIR "${PROJECT_BINARY_DIR}/assets")
set(ESGABUS_FONT_SOURCE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
file(MAKE_DIRECTORY "${ESGABUS_ASSET_DIR}/fonts")
if(EXISTS "${ESGABUS_FONT_SOURCE}")
  configure_file("${ESGABUS_FONT_SOURCE}" "${ESGABUS_ASSET_DIR}/fonts/DejaVuSans.ttf" COPYONLY)
else()
  message(FATAL_ERROR "Font not found: ${ESGABUS_FONT_SOURCE} (install fonts-dejavu-core)")
endif()
file(COPY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION "${ESGABUS_ASSET_DIR}")

# String tables: gettext catalogues under assets/locale/<language>.po, checked by msgfmt and
# compiled into the build's assets as locale/<language>/LC_MESSAGES/esgabus.mo, where the
# engine's Localization loads them. A catalogue msgfmt rejects fails the build.
find_program(ESGABUS_MSGFMT msgfmt REQUIRED)
file(GLOB ESGABUS_PO_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/locale/*.po")
set(ESGABUS_MO_FILES "")
foreach(po IN LISTS ESGABUS_PO_FILES)
  get_filename_component(language "${po}" NAME_WE)
  set(mo "${ESGABUS_ASSET_DIR}/locale/${language}/LC_MESSAGES/esgabus.mo")
  add_custom_command(OUTPUT "${mo}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ESGABUS_ASSET_DIR}/locale/${language}/LC_MESSAGES"
    COMMAND ${ESGABUS_MSGFMT} --check -o "${mo}" "${po}"
    DEPENDS "${po}"
    COMMENT "Compiling the ${language} string table"
    VERBATIM)
  list(APPEND ESGABUS_MO_FILES "${mo}")
endforeach()
add_custom_target(esgabus_locale ALL DEPENDS ${ESGABUS_MO_FILES})
