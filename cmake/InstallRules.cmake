# `cmake --install <build> --prefix P`: the binary, its data, the launcher entry, the AppStream
# metadata, the icons and the licences. The binary finds share/antarkota relative to itself
# (AK_DATA_FROM_BIN), so a copy of P runs wherever it is put.
configure_file(${CMAKE_SOURCE_DIR}/dist/${AK_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/share/metainfo/${AK_APP_ID}.metainfo.xml @ONLY)
install(TARGETS antarkota RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${AK_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/antarkota)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${AK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/share/metainfo/${AK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${AK_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps/${AK_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(EXISTS ${CMAKE_BINARY_DIR}/share/doc/antarkota/fonts-dejavu.copyright)
  install(FILES ${CMAKE_BINARY_DIR}/share/doc/antarkota/fonts-dejavu.copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
