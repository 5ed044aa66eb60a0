# Where the installed tree keeps what the programs look up at run time.
#
# The archiver library is loaded with dlopen and no program links it, so it
# is a private plugin: it goes with the installer stub into a folder of the
# project's own under the (multiarch) library folder. The programs find that
# folder, and the icon, relative to their own folder, so an installed tree
# still works after it is moved.
set(QUORIN_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/quorin)
set(QUORIN_INSTALL_ICONDIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The program's translations (quorin_en.qm); the build tree keeps them at the
# same place as seen from its bin folder, so one rule finds them in both.
set(QUORIN_INSTALL_TRANSLATIONSDIR ${CMAKE_INSTALL_DATADIR}/quorin/translations)
# QUORIN_<what>_FROM_BINDIR: the folder QUORIN_INSTALL_<what> as seen from
# the installed programs' folder.
foreach(what PLUGINDIR ICONDIR TRANSLATIONSDIR)
  set(_dir "${QUORIN_INSTALL_${what}}")
  if(NOT IS_ABSOLUTE "${_dir}")
    set(_dir "${CMAKE_INSTALL_PREFIX}/${_dir}")
  endif()
  file(RELATIVE_PATH QUORIN_${what}_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}" "${_dir}")
endforeach()
get_filename_component(QUORIN_BUILD_TRANSLATIONSDIR "${CMAKE_BINARY_DIR}/bin/${QUORIN_TRANSLATIONSDIR_FROM_BINDIR}" ABSOLUTE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/install_places.h.in
  ${CMAKE_BINARY_DIR}/generated/install_places.h @ONLY)
add_library(quorin_install_places INTERFACE)
target_include_directories(quorin_install_places INTERFACE ${CMAKE_BINARY_DIR}/generated)
