# Installation as a Linux desktop program, and the Debian package built from it.
#
# `cmake --install` (prefix /usr/local unless told otherwise, DESTDIR honoured) lays out
# the programs, the desktop entry, the hicolor icons, the manual pages and the sample
# video under the usual GNU folders; `cpack -G DEB` turns the same rules into a package
# installed under /usr.
include(GNUInstallDirs)

set(MOBIREL_DATA_DIR ${CMAKE_SOURCE_DIR}/data)
set(MOBIREL_GENERATED_DATA_DIR ${CMAKE_BINARY_DIR}/data)

# Programs.
install(TARGETS mobirel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET mobirel-analyse)
  install(TARGETS mobirel-analyse RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Desktop entry.
install(FILES ${MOBIREL_DATA_DIR}/applications/mobirel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Icons: the drawn SVG, and the bitmap sizes that menus and panels ask for, rendered from
# it at build time so that the two never drift apart.
set(MOBIREL_ICON_SVG ${MOBIREL_DATA_DIR}/icons/mobirel.svg)
set(MOBIREL_ICON_SIZES 16 22 24 32 48 64 128 256)
install(FILES ${MOBIREL_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

find_program(MOBIREL_RSVG_CONVERT rsvg-convert)
if(MOBIREL_RSVG_CONVERT)
  set(icon_pngs)
  foreach(size IN LISTS MOBIREL_ICON_SIZES)
    set(png ${MOBIREL_GENERATED_DATA_DIR}/icons/${size}x${size}/mobirel.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${MOBIREL_GENERATED_DATA_DIR}/icons/${size}x${size}
      COMMAND ${MOBIREL_RSVG_CONVERT} --width ${size} --height ${size} --keep-aspect-ratio
              --output ${png} ${MOBIREL_ICON_SVG}
      DEPENDS ${MOBIREL_ICON_SVG}
      COMMENT "Icône ${size}x${size}"
      VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(mobirel_icons ALL DEPENDS ${icon_pngs})
else()
  message(WARNING "rsvg-convert (paquet librsvg2-bin) est introuvable : "
                  "seule l'icône SVG sera installée. Lancer scripts/install-deps.")
endif()

# Manual pages, compressed as Debian installs them.
find_program(MOBIREL_GZIP gzip REQUIRED)
set(man_pages mobirel)
if(TARGET mobirel-analyse)
  list(APPEND man_pages mobirel-analyse)
endif()
set(man_outputs)
foreach(page IN LISTS man_pages)
  set(roff ${MOBIREL_GENERATED_DATA_DIR}/man/${page}.1)
  if(page STREQUAL "mobirel-analyse")
    # The batch tool's options come from its option table, written in at build time.
    configure_file(${MOBIREL_DATA_DIR}/man/${page}.1.in ${roff}.in @ONLY)
    add_custom_command(
      OUTPUT ${roff}
      COMMAND mobirel-manual-options ${roff}.in ${roff}
      DEPENDS mobirel-manual-options ${roff}.in
      COMMENT "Options de la page de manuel ${page}(1)"
      VERBATIM)
  else()
    configure_file(${MOBIREL_DATA_DIR}/man/${page}.1.in ${roff} @ONLY)
  endif()
  add_custom_command(
    OUTPUT ${roff}.gz
    COMMAND ${MOBIREL_GZIP} -9 -n -c ${roff} > ${roff}.gz
    DEPENDS ${roff}
    COMMENT "Page de manuel ${page}(1)")
  list(APPEND man_outputs ${roff}.gz)
  install(FILES ${roff}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(mobirel_man_pages ALL DEPENDS ${man_outputs})

# The sample video, when it has been made.
if(EXISTS ${CMAKE_SOURCE_DIR}/samples/chute-libre.avi)
  install(FILES ${CMAKE_SOURCE_DIR}/samples/chute-libre.avi
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mobirel/samples)
endif()

# Debian package. Its dependencies are read from the libraries the installed programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mobirel)
set(CPACK_PACKAGE_VENDOR "Équipe Mobirel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mesure du mouvement d'un point coloré dans une vidéo AVI")
set(CPACK_PACKAGE_DESCRIPTION
    "Mobirel suit image par image un point coloré dans une vidéo AVI et donne, pour chaque
image, le temps, la position en pixels et en mètres, la vitesse et l'accélération,
présentés dans un classeur du tableur. Il sert à l'enseignement de la physique.
Le programme mobirel-analyse fait la même mesure en ligne de commande (CSV ou xlsx).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_NAME mobirel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Équipe Mobirel")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libreoffice-calc)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
