# A Debian package of everything `cmake --install` puts in place.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quorin")
set(CPACK_PACKAGE_VENDOR "Quorin developers")
set(CPACK_PACKAGE_CONTACT "Quorin developers <dev@quorin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Builds self-extracting Windows installers from pack lists")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The extended description; CPack puts the summary above it and turns the
# empty line into the " ." paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorin is a desktop program, with a Japanese interface, that builds
self-extracting installers for Windows. The files to ship are listed with the
folder each one goes to; the installer's settings, Start-menu entries, file
associations and a scrolling notice text are filled in and saved as a pack
list (.qrnl). One command then writes a Windows .exe: an installer stub
followed by an LHA archive.

The package also holds quorin-build, which builds the installer of a saved
pack list without a window (byte for byte the same on every machine, for
CI), and quorin-lha, the command-line program of the project's own LHA
archiver library.")
# Debian ships binaries without their symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the SVG icon through a plugin, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, fonts-noto-cjk | fonts-ipafont-gothic, qt6-translations-l10n")
include(CPack)
