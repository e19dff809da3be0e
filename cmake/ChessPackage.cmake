# The Debian package of everything `cmake --install` puts under /usr:
#   cpack --config build/release/CPackConfig.cmake -B build/release   (or scripts/package)
# writes chess_VERSION_ARCH.deb. Its dependencies are the shared libraries the programs link,
# found by dpkg-shlibdeps (dpkg-dev), so they follow the build machine's Qt and C++ runtime.
set(CHESS_MAINTAINER "Chess developers <chess@quillmarsh.com>"
    CACHE STRING "The Debian package's maintainer contact")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chess)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CHESS_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${CHESS_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess game with standard and Gothic chess")
# Wrapped by hand: the control file keeps these lines as they are.
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop chess game for one or two people, with a computer opponent that
searches on every processor of the machine. It plays standard chess on the
8x8 board and Gothic chess on a 10x8 board with the chancellor (rook and
knight) and the archbishop (bishop and knight).

Also included: chess-engine, the computer player as a UCI and xboard engine
for other chess programs; chess-tool, which lists moves, counts perft nodes and
runs the computer player from the command line; chess-tune, a genetic tuning
run of the computer player; and chess-host, the board view alone in a plain
window.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# fonts-dejavu-core: the board and the dialogs are laid out for it; Qt finds no other font on a
# minimal system.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")

include(CPack)
