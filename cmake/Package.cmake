# The Debian package, made by `cpack` in a release build folder (`./dev.sh package`).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_CONTACT "${QUORVEL_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small always-on-top monitor of free memory, swap and disk space")
# Lines as Debian shows them, each under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Quorvel keeps a narrow, borderless, always-on-top window with a column of"
  "gauges for free memory, swap and the free space of each fixed drive, sampled"
  "twice a second. A gauge turns blue for a moment when its free amount grows"
  "and red when it shrinks. The window can be hidden to a tray icon; an options"
  "dialog chooses the items shown and a full or compact mode.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quorvel.org/)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries the program links are found by dpkg-shlibdeps. fontconfig and FreeType are opened
# at run time (only when the font caches are out of date), and libpng only for a snapshot, so the
# linker never sees them and they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfontconfig1, libfreetype6, libpng16-16, fonts-dejavu-core")
# Packed relative relocations are read by the loader of glibc 2.36 and later only. No symbol
# carries that requirement, so dpkg-shlibdeps does not see it.
if(QUORVEL_LINKER_PACKS_RELOCATIONS AND CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libc6 (>= 2.36)")
endif()
# sd-bus too is opened at run time, for the tray icon as a StatusNotifierItem; without it the icon
# docks in the XEmbed tray, so the program runs and the library is recommended rather than
# required. 243 is the first with every symbol the program looks up.
get_property(sni_built GLOBAL PROPERTY QUORVEL_SNI_BUILT)
if(sni_built)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsystemd0 (>= 243)")
endif()
# Debian's own layout: a compressed manual, a changelog, only the copyright file uncompressed.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianLayout.cmake)
set(CPACK_QUORVEL_RELEASE_DATE ${QUORVEL_RELEASE_DATE})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
