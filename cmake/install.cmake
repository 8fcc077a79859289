# What `cmake --install` puts where, and the Debian package CPack makes of it
# (tools/package.sh). The program finds its data from its own folder
# (../share/mazebags), so the copy runs from whatever prefix it is installed under.
include(GNUInstallDirs)

set(MAZEBAGS_APP_ID org.mazebags.MazeBags)
set(MAZEBAGS_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}"
    CACHE STRING "The program's folder under the prefix: bin, or games as Debian's games")
if(MAZEBAGS_INSTALL_BINDIR MATCHES "/" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
    message(FATAL_ERROR "the program finds its data in ../share/mazebags from its own folder: "
                        "MAZEBAGS_INSTALL_BINDIR must be one folder under the prefix (bin or games) "
                        "and CMAKE_INSTALL_DATADIR share")
endif()

install(TARGETS mazebags RUNTIME DESTINATION "${MAZEBAGS_INSTALL_BINDIR}")
foreach(folder IN LISTS MAZEBAGS_DATA_FOLDERS)
    install(DIRECTORY "${PROJECT_SOURCE_DIR}/${folder}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/mazebags/${folder}"
        PATTERN "README.md" EXCLUDE PATTERN "*.pot" EXCLUDE)
endforeach()

# The launcher entry, its icon and the software centres' description.
install(FILES "${PROJECT_SOURCE_DIR}/dist/${MAZEBAGS_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/dist/${MAZEBAGS_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${PROJECT_SOURCE_DIR}/assets/Icon/mazebags.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
    RENAME "${MAZEBAGS_APP_ID}.svg")

# Compressed as Debian's tools do it (-9, no name or time stamp, so the same bytes each build).
function(mazebags_gzip source target)
    execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${target}" RESULT_VARIABLE gzip_failed)
    if(gzip_failed)
        message(FATAL_ERROR "gzip could not compress ${source}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()

# The manual page, and what every Debian package carries in its documentation folder.
mazebags_gzip("${PROJECT_SOURCE_DIR}/dist/mazebags.6" "${CMAKE_CURRENT_BINARY_DIR}/mazebags.6.gz")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/mazebags.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
mazebags_gzip("${PROJECT_SOURCE_DIR}/dist/changelog" "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz")
install(FILES "${PROJECT_SOURCE_DIR}/dist/copyright" "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/mazebags")

# The .deb: its dependencies are the shared libraries the program links, as
# dpkg-shlibdeps finds them, and the font it draws with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mazebags)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "The Maze Bags team <team@mazebags.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "race a friend or a bot through a maze to the bag")
set(CPACK_PACKAGE_DESCRIPTION "Two pawns race through a maze to touch a bag; whoever touches it scores, a
new bag appears elsewhere, and the first to the chosen number of bags wins.
Two people share one keyboard, touch screen or two gamepads, or one plays
against a path-finding bot at three speeds. Coins earned in matches buy
colours, animal skins and new mazes.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.mazebags.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Names typed in Chinese, Japanese or Korean are drawn with it (see the renderer's font lookup).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-droid-fallback")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/package")
include(CPack)
