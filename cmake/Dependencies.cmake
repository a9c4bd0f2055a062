# The system libraries the project links, all from Debian's packages (scripts/install-deps.sh).

find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ICU 72 REQUIRED COMPONENTS uc i18n)
find_package(SQLite3 3.40 REQUIRED)
# The appcast reader's XML events.
find_package(EXPAT 2.5 REQUIRED)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0>=2.2)
pkg_check_modules(SECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(YARA REQUIRED IMPORTED_TARGET yara>=4.2)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl>=7.74)
# Update archives: zip reading and safe extraction, and copies of bundle trees.
pkg_check_modules(ARCHIVE REQUIRED IMPORTED_TARGET libarchive>=3.6)
# GIO's GDBus asks the login manager how long the user has been idle; libsecret and GIO are
# loaded when first used, GLib (which the toolkit loads too) is linked.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
# The file-system UUID of a Mac volume's block device, where udev made no /dev/disk/by-uuid;
# its header only, the library is loaded on first use.
pkg_check_modules(BLKID REQUIRED IMPORTED_TARGET blkid)
# The sound server's capture streams, for the programs that record from a microphone.
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse>=14)

# The user interface: Qt 6 Widgets, with QtDBus for the desktop's settings portal and QtTest
# for the widget tests.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets DBus Network Test)
# The X server's root window on Qt's own connection, for desktop switches.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
# Keyboard layouts: the character a key types, from the X server's keymap or a named one.
pkg_check_modules(XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon xkbcommon-x11)
# Faked key presses, for the tests of global hot keys on X11.
pkg_check_modules(XCB_XTEST REQUIRED IMPORTED_TARGET xcb-xtest)

if(TARVIK_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
