# Debian's own build flags for the Release build (dpkg-buildflags, with all
# hardening on: fortified functions, stack protector, read-only relocations
# bound at start), so the packages carry what Debian's own would. Off with
# -DQUORIN_DEBIAN_FLAGS=OFF or where dpkg-buildflags is missing; the
# cross-compiled Windows parts have their own toolchain and are not touched.
option(QUORIN_DEBIAN_FLAGS "Use dpkg-buildflags in the Release build" ON)
find_program(QUORIN_DPKG_BUILDFLAGS dpkg-buildflags)
if(QUORIN_DEBIAN_FLAGS AND QUORIN_DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE STREQUAL "Release")
  foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    # From the source folder, so -ffile-prefix-map names it and the bytes do
    # not depend on where the checkout is.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${QUORIN_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE quorin_deb_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endforeach()
  string(APPEND CMAKE_C_FLAGS_RELEASE " ${quorin_deb_CPPFLAGS} ${quorin_deb_CFLAGS}")
  string(APPEND CMAKE_CXX_FLAGS_RELEASE " ${quorin_deb_CPPFLAGS} ${quorin_deb_CXXFLAGS}")
  foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS_RELEASE " ${quorin_deb_LDFLAGS}")
  endforeach()
  message(STATUS "Release build with Debian's build flags (dpkg-buildflags)")
endif()
