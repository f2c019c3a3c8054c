# Installation layout, the distribution folder and the Debian package.
#
#   <prefix>/bin/KVT, <prefix>/bin/Portico
#   <prefix>/lib/libKorvelXPProgresbar.so            (installed by progressbar/)
#   <prefix>/share/kvt/                              all of resources/: help, pictures, reports, sounds
#   <prefix>/share/applications/kvt.desktop
#   <prefix>/share/icons/hicolor/scalable/apps/kvt.svg
#
# KVT finds its files at <its folder>/../share/kvt and setup copies this tree as it is, so bin/
# and share/ are fixed names here, whatever GNUInstallDirs would choose.

install(TARGETS KVT Portico RUNTIME DESTINATION bin)
install(DIRECTORY "${KVT_SOURCE_RESOURCES_DIR}/" DESTINATION share/kvt)
install(FILES "${PROJECT_SOURCE_DIR}/installer_menu/kvt.desktop"
    DESTINATION share/applications)
install(FILES "${KVT_SOURCE_RESOURCES_DIR}/pictures/kvt.svg"
    DESTINATION share/icons/hicolor/scalable/apps)

include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)

# Every program and shared library of the product, so that the targets that copy the
# installation build all of it first, whatever each folder installs.

set(KVT_INSTALLED_TARGETS "")
foreach(folder app platform progressbar installer_menu)
    kvt_collect_targets("${PROJECT_SOURCE_DIR}/${folder}"
        "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$" targets)
    list(APPEND KVT_INSTALLED_TARGETS ${targets})
endforeach()

# The distribution folder: what the shop receives. Portico greets and starts setup, which
# installs the tree under files/ for the user.
set(KVT_DISTRIBUTION_DIR "${CMAKE_BINARY_DIR}/distribution")
add_custom_target(distribution
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${KVT_DISTRIBUTION_DIR}"
    COMMAND "${CMAKE_COMMAND}" --install "${CMAKE_BINARY_DIR}"
            --prefix "${KVT_DISTRIBUTION_DIR}/files" --strip
    COMMAND "${CMAKE_COMMAND}" -E copy
            "${KVT_DISTRIBUTION_DIR}/files/bin/Portico"
            "${PROJECT_SOURCE_DIR}/installer_menu/setup"
            "${KVT_WELCOME_SOUND}"
            "${KVT_DISTRIBUTION_DIR}/"
    COMMENT "Making the distribution folder ${KVT_DISTRIBUTION_DIR}"
    VERBATIM)
add_dependencies(distribution ${KVT_INSTALLED_TARGETS} welcome_chime)

# The Debian package: cpack -G DEB in the build folder.
set(KVT_PACKAGE_CONTACT "KVT maintainers <kvt@localhost>"
    CACHE STRING "Maintainer named in the Debian package")
# Loaded at run time, so the library scan cannot see them: the SQL and SVG plugins, the fonts
# the screens are drawn in, and the desktop's opener for the help document.
set(KVT_DEBIAN_DEPENDS
    libqt6sql6-sqlite
    libqt6svg6
    fonts-urw-base35
    fonts-dejavu-core
    fonts-liberation
    xdg-utils
    # The data source KVT registers: unixODBC's tools and the SQLite3 driver it names.
    unixodbc
    libsqliteodbc)
# The server's drivers, and libsecret, through which the keyring library reaches the desktop's
# keyring (it loads it at run time; without it the server password stays in the settings file).
set(KVT_DEBIAN_RECOMMENDS libqt6sql6-psql odbc-postgresql libsecret-1-0)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvt)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${KVT_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Stock, sales, customers and reports of a clothing shop")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "KVT keeps a small clothing shop's stock of clothes, records sales under numbered invoices, "
    "keeps the customer register with the dues of each customer, prints invoices and reports, "
    "and backs up its database.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package registers the control library for every user of the machine (the user's own
# registrations, made by setup, come first).
if(TARGET KorvelXPProgresbar AND TARGET kvtregister)
    set(KVT_BINDIR "${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
    set(KVT_CONTROL_LIBRARY
        "${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/libKorvelXPProgresbar.so")
    foreach(script postinst prerm postrm)
        configure_file("${PROJECT_SOURCE_DIR}/installer_menu/debian/${script}.in"
            "${CMAKE_BINARY_DIR}/debian/${script}" @ONLY
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                WORLD_READ WORLD_EXECUTE)
        list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/debian/${script}")
    endforeach()
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()
list(JOIN KVT_DEBIAN_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
list(JOIN KVT_DEBIAN_RECOMMENDS ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
include(CPack)
