# Installing the game (`cmake --install`) and its Debian packages (`cpack -G DEB`).
#
# Layout under the prefix: bin/vendrix, share/vendrix/assets (the shipped assets with the ones made
# at build time merged in; the program finds them from its own folder), the desktop entry, icons,
# AppStream metadata and the replay file type where desktops look for them.
#
# Packages are made per component: `game` becomes the package `vendrix`; `server` becomes
# `vendrix-server` (its program and systemd unit) as soon as the build has a server program.
include(GNUInstallDirs)

set(VENDRIX_APP_ID io.vendrix.Vendrix)
set(VENDRIX_VERSION 0.1.0)
set(VENDRIX_ICON_SIZES 16 24 32 48 64 128 256 512)

install(TARGETS vendrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vendrix/assets COMPONENT game
  PATTERN "*.svg" EXCLUDE)  # the sprites' sources: the game reads the PNGs made from them
install(DIRECTORY ${VENDRIX_GENERATED_ASSETS}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vendrix/assets COMPONENT game
  PATTERN ".made" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${VENDRIX_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${VENDRIX_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vendrix-replay.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${VENDRIX_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)

# The icon in the usual sizes, drawn from its SVG at build time.
if(VENDRIX_RSVG_CONVERT)
  set(icon_outputs)
  foreach(size ${VENDRIX_ICON_SIZES})
    set(out ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${VENDRIX_APP_ID}.png)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${VENDRIX_RSVG_CONVERT} --width=${size} --height=${size} --output=${out}
        ${CMAKE_SOURCE_DIR}/packaging/${VENDRIX_APP_ID}.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${VENDRIX_APP_ID}.svg VERBATIM)
    list(APPEND icon_outputs ${out})
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
  endforeach()
  add_custom_target(vendrix_icons ALL DEPENDS ${icon_outputs})
endif()

# The server joins with its own package when its program is part of the build: a target named
# vendrix-server, installed by the server's own CMake file with COMPONENT server (or here).
set(VENDRIX_PACKAGE_COMPONENTS game)
if(TARGET vendrix-server)
  install(TARGETS vendrix-server RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR} COMPONENT server)
  # The unit is for the package, whose prefix is /usr.
  set(VENDRIX_SERVER_EXEC /usr/${CMAKE_INSTALL_SBINDIR}/vendrix-server)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/vendrix-server.service ${CMAKE_BINARY_DIR}/vendrix-server.service @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/vendrix-server.service DESTINATION lib/systemd/system COMPONENT server)
  list(APPEND VENDRIX_PACKAGE_COMPONENTS server)
endif()

set(CPACK_PACKAGE_NAME vendrix)
set(CPACK_PACKAGE_VENDOR "Vendrix")
set(CPACK_PACKAGE_VERSION ${VENDRIX_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual 3D physics skill game: coloured balls into holes of their colour")
set(CPACK_PACKAGE_CONTACT "Vendrix developers <dev@vendrix.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${VENDRIX_PACKAGE_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Libraries from the program's own links (dpkg-shlibdeps), plus what it opens by name at run time:
# the system font it falls back to, and the GL drivers.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME vendrix)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri | libgl1, libegl-mesa0 | libegl1")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME vendrix-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "systemd")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  "${CMAKE_SOURCE_DIR}/packaging/server/postinst;${CMAKE_SOURCE_DIR}/packaging/server/prerm;${CMAKE_SOURCE_DIR}/packaging/server/postrm")
set(CPACK_COMPONENT_GAME_DISPLAY_NAME "Vendrix")
set(CPACK_COMPONENT_GAME_DESCRIPTION "The game, its assets, desktop entry, icons and metadata")
set(CPACK_COMPONENT_SERVER_DISPLAY_NAME "Vendrix server")
set(CPACK_COMPONENT_SERVER_DESCRIPTION "The game server and its systemd unit")
include(CPack)
