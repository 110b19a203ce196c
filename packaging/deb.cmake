# The Debian package, built by packaging/make-deb.sh (make deb) in a build
# folder of its own configured with -DVIDRO_DEB=ON -DCMAKE_INSTALL_PREFIX=/usr
# -DCMAKE_INSTALL_BINDIR=games. It follows Debian's engine packages (Fairy-Max,
# GNU Chess): the programs in /usr/games, the manual pages in section 6
# compressed, the engine-list entry in /usr/share/games/plugins/xboard, and
# the copyright file and changelog that every Debian package carries.

set(VIDRO_DEB_MAINTAINER "Vidro developers <vidro@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
configure_file(packaging/changelog.Debian.in changelog.Debian @ONLY)

# Debian compresses manual pages and changelogs with gzip -9n: no name or
# time stamp in the header, so the same page gives the same bytes.
find_program(VIDRO_GZIP gzip REQUIRED)
set(vidro_compressed "")
foreach(doc ${CMAKE_CURRENT_SOURCE_DIR}/packaging/vidro.6 ${CMAKE_CURRENT_SOURCE_DIR}/packaging/vidro-uci.6
            ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian)
  get_filename_component(name ${doc} NAME)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${VIDRO_GZIP} -9n -c ${doc} > ${out}
    DEPENDS ${doc}
    VERBATIM)
  list(APPEND vidro_compressed ${out})
endforeach()
add_custom_target(vidro_compressed_docs ALL DEPENDS ${vidro_compressed})

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vidro.6.gz ${CMAKE_CURRENT_BINARY_DIR}/vidro-uci.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vidro)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vidro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VIDRO_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xboard)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "chess engine for the text console and xboard-compatible GUIs")
# The summary above is the first line of the package's description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Vidro plays one game of chess at a time, either against a person typing
at the console, with a board diagram after every move, or against a chess
GUI such as XBoard that drives it with the xboard protocol. vidro-uci
runs it for the GUIs that speak only UCI.
.
It searches with alpha-beta, iterative deepening and a quiescence search
of exchanges over a material evaluation, on rotated bitboards.")
# The library dependencies are read off the binary by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The engine-list entry names the program by its installed path, which the
# install script takes from the installation prefix: staging the package
# under DESTDIR keeps that prefix /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
