# Copies the game's data into ${AK_ASSET_DIR} at configure time: the files under assets/, the
# interface font from the system's DejaVu package and its licence. configure_file reruns cmake
# when a source file changes, so the staged copy never goes stale.
file(GLOB_RECURSE AK_ASSET_FILES RELATIVE ${AK_ASSET_SOURCE_DIR} CONFIGURE_DEPENDS ${AK_ASSET_SOURCE_DIR}/*)
foreach(f ${AK_ASSET_FILES})
  configure_file(${AK_ASSET_SOURCE_DIR}/${f} ${AK_ASSET_DIR}/${f} COPYONLY)
endforeach()

set(AK_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(AK_FONT_LICENSE /usr/share/doc/fonts-dejavu-core/copyright)
if(EXISTS ${AK_FONT_SOURCE})
  configure_file(${AK_FONT_SOURCE} ${AK_ASSET_DIR}/fonts/DejaVuSans.ttf COPYONLY)
else()
  message(WARNING "${AK_FONT_SOURCE} is missing (package fonts-dejavu-core): text will not be drawn")
endif()
if(EXISTS ${AK_FONT_LICENSE})
  configure_file(${AK_FONT_LICENSE} ${CMAKE_BINARY_DIR}/share/doc/antarkota/fonts-dejavu.copyright COPYONLY)
endif()
