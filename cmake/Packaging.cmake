# Debian packages of what `cmake --install` puts in place, one per component:
#   quorin-build  the builder: quorin-build, quorin-lha, the archiver library,
#                 the installer stub and their manual pages; Qt Core only, for
#                 CI machines that build installers;
#   quorin        the desktop program and its desktop files; depends on the
#                 builder of the same version.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quorin")
set(CPACK_PACKAGE_VENDOR "Quorin developers")
set(CPACK_PACKAGE_CONTACT "Quorin developers <dev@quorin.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Debian ships binaries without their symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_COMPONENTS_ALL builder)
set(CPACK_DEBIAN_BUILDER_PACKAGE_NAME "quorin-build")
set(CPACK_COMPONENT_BUILDER_DISPLAY_NAME "quorin-build")
# The descriptions: the first line is the package's synopsis (so no
# CPACK_PACKAGE_DESCRIPTION_SUMMARY, which CPack would put above each), and
# CPack turns the empty line into the " ." paragraph break.
set(CPACK_COMPONENT_BUILDER_DESCRIPTION "Builds self-extracting Windows installers from pack lists without a window
quorin-build builds the self-extracting Windows installer of a pack list
(.qrnl) saved by Quorin, without any window or dialog, byte for byte the same
on every machine, so installers can be made in CI. It needs Qt Core only.

The package also holds quorin-lha, the command-line program of the project's
own LHA archiver library, the library itself and the installer stub.")

if(QUORIN_BUILD_GUI)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
  set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME "quorin")
  set(CPACK_COMPONENT_DESKTOP_DISPLAY_NAME "quorin")
  set(CPACK_COMPONENT_DESKTOP_DESCRIPTION "Builds self-extracting Windows installers from pack lists
Quorin is a desktop program, with a Japanese interface, that builds
self-extracting installers for Windows. The files to ship are listed with the
folder each one goes to; the installer's settings, Start-menu entries, file
associations and a scrolling notice text are filled in and saved as a pack
list (.qrnl). One command then writes a Windows .exe: an installer stub
followed by an LHA archive.

The command-line builder quorin-build, which makes the same installers
without a window, comes in its own package.")
  set(CPACK_COMPONENT_DESKTOP_DEPENDS builder)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  # Qt loads the SVG icon through a plugin, which dpkg-shlibdeps cannot see.
  set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "libqt6svg6, fonts-noto-cjk | fonts-ipafont-gothic, qt6-translations-l10n")
  set(CPACK_DEBIAN_DESKTOP_PACKAGE_SECTION "devel")
endif()
include(CPack)
