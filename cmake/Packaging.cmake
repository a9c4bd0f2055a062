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
set(CPACK_PACKAGE_CONTACT "Velquarin LLC <${TARVIK_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Watches a Mac for software that starts by itself and for known Mac malware")
# Lines of at most 79 characters: Debian's tools show them indented by one.
set(CPACK_PACKAGE_DESCRIPTION
  "Tarvik lists every item of a Mac folder or mounted Mac volume that starts by
itself, with its owner, origin and a level with reasons, scans files with a
signed rule pack, and holds items aside with put back. Its root helper is
installed but stays off until an administrator sets it up for one Mac folder.

Recommended: pkexec asks for the administrator's approval when Tarvik sets
its helper up; qt6-qpa-plugins and qt6-wayland put the window on an X11 or a
Wayland desktop; qt6-image-formats-plugins decodes the icons of the Mac's apps;
a session bus carries the tray, notifications, keyring and desktop settings;
libsecret-1-0 reaches the keyring.
Suggested: xdg-utils opens the mail program for support reports and a folder
where no file manager answers; 7zip reads the disk images of updates, where an
update feed is set up; libpulse0 tells which programs record through the sound
server, which a desktop with sound has already.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Libraries loaded when first used (platform/shared_library.h) are named by no library
# dependency, so they are named here: SQLite reads the privacy databases and lays out the demo
# Mac, libyara compiles and matches the rules of every scan, and libcurl fetches the rule pack,
# updates and downloads. Without libsecret the keyring counts as absent; without libpulse
# recorders are seen on ALSA's devices alone.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlite3-0 (>= 3.40), libyara9, libcurl4")
# What the programs use at run time that no library dependency names, as the description says:
# Qt loads its plugins by itself, and the tools are started by path. Only what a desktop may lack
# is recommended; the rest is suggested, since apt installs what a recommended package
# recommends in turn (xdg-utils would bring perl and a terminal emulator).
string(JOIN ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS pkexec qt6-qpa-plugins qt6-image-formats-plugins
  qt6-wayland "default-dbus-session-bus | dbus-session-bus" libsecret-1-0)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils, 7zip, libpulse0")
# Only a postrm, which removes what the helper's setup wrote: nothing turns the helper on by
# itself.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${TARVIK_HELPER_POSTRM})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The programs, the helper's units and its polkit action name their places by the prefix the
# build was configured with, and polkit reads actions only below /usr: cpack packages nothing
# else.
set(TARVIK_CONFIGURED_PREFIX ${CMAKE_INSTALL_PREFIX})
configure_file(${CMAKE_CURRENT_LIST_DIR}/PackagePrefixCheck.cmake.in
  ${PROJECT_BINARY_DIR}/PackagePrefixCheck.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/PackagePrefixCheck.cmake)

include(CPack)
