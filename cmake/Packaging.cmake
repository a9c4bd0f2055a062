# The Debian package of an install: `cpack -G DEB` in a build tree makes
# tarvik_<version>_<arch>.deb. The programs find the helper, its setup tool, its configuration
# and its units by the install prefix the build was configured with, so the package installs
# into exactly that prefix; configure a build for packaging with -DCMAKE_INSTALL_PREFIX=/usr.

# An install at another prefix than the configured one works for the application alone: say so.
install(CODE "
  if(NOT CMAKE_INSTALL_PREFIX STREQUAL \"${CMAKE_INSTALL_PREFIX}\")
    message(WARNING \"This build was configured for the prefix ${CMAKE_INSTALL_PREFIX}: Tarvik \"
      \"looks for TarvikHelper, its setup tool and its configuration there, and the helper's \"
      \"units and polkit action name programs there. To install at \${CMAKE_INSTALL_PREFIX}, \"
      \"configure the build with -DCMAKE_INSTALL_PREFIX=\${CMAKE_INSTALL_PREFIX}.\")
  endif()")

set(CPACK_PACKAGE_NAME tarvik)
set(CPACK_PACKAGE_VENDOR "Velquarin LLC")
set(CPACK_PACKAGE_CONTACT "${TARVIK_SUPPORT_EMAIL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Watches a Mac for software that starts by itself and for known Mac malware")
set(CPACK_PACKAGE_DESCRIPTION
  "Tarvik lists every item of a Mac folder or mounted Mac volume that starts by itself, with
its owner, origin and a level with reasons, scans files with a signed rule pack, and holds
items aside with put back. Its root helper is installed but stays off until an administrator
sets it up for one Mac folder.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Run-time tools the programs start: the administrator's prompt for setting the helper up, the
# disk-image reader of update archives, the mail program's opener of support reports, and the
# session bus for notifications; and Qt's plugins that decode the Mac apps' icons (.icns) and
# that put windows on a Wayland desktop, which Qt loads by itself, so no library dependency
# names them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "pkexec, 7zip, xdg-utils, dbus-user-session, qt6-image-formats-plugins, qt6-wayland")
# No maintainer script: nothing turns the helper on by itself.

include(CPack)
