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
