# Desktop integration (entry, icon, AppStream metadata) and, with
# VANTELO_PACKAGE, the icon sizes, the man page and the Debian package.

set(VANTELO_HOMEPAGE_URL "https://vantelo.dev" CACHE STRING "Project home page, in the package and its metadata")
set(VANTELO_PACKAGE_MAINTAINER "The Vantelo developers <developers@vantelo.dev>"
    CACHE STRING "Maintainer field of the Debian package")
set(VANTELO_APPSTREAM_ID dev.vantelo.Vantelo)
set(VANTELO_LINUX_DATA ${PROJECT_SOURCE_DIR}/data/linux)
set(VANTELO_LINUX_OUT ${PROJECT_BINARY_DIR}/linux)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The metadata's newest release is this version: a version bump without a
# release entry stops here rather than shipping stale metadata.
set(VANTELO_METAINFO_SOURCE ${VANTELO_LINUX_DATA}/${VANTELO_APPSTREAM_ID}.metainfo.xml.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VANTELO_METAINFO_SOURCE})
file(READ ${VANTELO_METAINFO_SOURCE} VANTELO_METAINFO)
if(NOT VANTELO_METAINFO MATCHES "<release version=\"([^\"]+)\" date=\"([0-9]+)-([0-9]+)-([0-9]+)\"")
    message(FATAL_ERROR "${VANTELO_METAINFO_SOURCE} has no <release version=\"…\" date=\"YYYY-MM-DD\"> entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "The newest release in ${VANTELO_METAINFO_SOURCE} is ${CMAKE_MATCH_1}, "
                        "the project's version is ${PROJECT_VERSION}: add a <release> entry for it")
endif()
set(VANTELO_RELEASE_DATE "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
set(VANTELO_COPYRIGHT_YEAR ${CMAKE_MATCH_2})

configure_file(${VANTELO_METAINFO_SOURCE} ${VANTELO_LINUX_OUT}/${VANTELO_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${VANTELO_LINUX_DATA}/vantelo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VANTELO_LINUX_OUT}/${VANTELO_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VANTELO_LINUX_DATA}/vantelo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

if(VANTELO_SHELL_COMPLETIONS)
    # Made by the program itself, so they always match its options.
    add_custom_command(
        OUTPUT ${VANTELO_LINUX_OUT}/vantelo-cli.bash ${VANTELO_LINUX_OUT}/_vantelo-cli
        COMMAND vantelo-cli completion bash > ${VANTELO_LINUX_OUT}/vantelo-cli.bash
        COMMAND vantelo-cli completion zsh > ${VANTELO_LINUX_OUT}/_vantelo-cli
        DEPENDS vantelo-cli
        COMMENT "Writing the shell completion scripts")
    add_custom_target(vantelo_completions ALL
        DEPENDS ${VANTELO_LINUX_OUT}/vantelo-cli.bash ${VANTELO_LINUX_OUT}/_vantelo-cli)
    install(FILES ${VANTELO_LINUX_OUT}/vantelo-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vantelo-cli)
    install(FILES ${VANTELO_LINUX_OUT}/_vantelo-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
endif()

if(NOT VANTELO_PACKAGE)
    return()
endif()

find_program(VANTELO_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(VANTELO_HELP2MAN help2man REQUIRED)
find_program(VANTELO_GZIP gzip REQUIRED)
find_program(VANTELO_DATE date REQUIRED)
find_program(VANTELO_DPKG_QUERY dpkg-query REQUIRED)

# Every hicolor size, drawn from the one SVG.
set(VANTELO_PACKAGE_FILES)
foreach(size 16 22 24 32 48 64 128 256 512)
    set(icon ${VANTELO_LINUX_OUT}/icons/${size}x${size}/vantelo.png)
    add_custom_command(
        OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTELO_LINUX_OUT}/icons/${size}x${size}
        COMMAND ${VANTELO_RSVG_CONVERT} --width ${size} --height ${size} --output ${icon} ${VANTELO_LINUX_DATA}/vantelo.svg
        DEPENDS ${VANTELO_LINUX_DATA}/vantelo.svg
        VERBATIM)
    list(APPEND VANTELO_PACKAGE_FILES ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The command-line programs' man pages are their own --help, so the two
# cannot disagree; the app's is written by hand.
set(VANTELO_MAN_PAGES)
foreach(program vantelo-cli vantelo-local-backend)
    if(program STREQUAL vantelo-cli)
        set(summary "create Flutter projects from the command line")
    else()
        set(summary "development stand-in for Vantelo's hosted backend")
    endif()
    set(page ${VANTELO_LINUX_OUT}/man/${program}.1)
    add_custom_command(
        OUTPUT ${page}.gz
        COMMAND ${VANTELO_HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
                --name=${summary} --output=${page} $<TARGET_FILE:${program}>
        COMMAND ${VANTELO_GZIP} -9 -n -f ${page}
        DEPENDS ${program}
        COMMENT "Writing the ${program} man page"
        VERBATIM)
    list(APPEND VANTELO_MAN_PAGES ${page}.gz)
endforeach()
configure_file(${VANTELO_LINUX_DATA}/vantelo.1.in ${VANTELO_LINUX_OUT}/man/vantelo.1 @ONLY)
add_custom_command(
    OUTPUT ${VANTELO_LINUX_OUT}/man/vantelo.1.gz
    COMMAND ${VANTELO_GZIP} -9 -n -f -k ${VANTELO_LINUX_OUT}/man/vantelo.1
    DEPENDS ${VANTELO_LINUX_OUT}/man/vantelo.1
    VERBATIM)
list(APPEND VANTELO_MAN_PAGES ${VANTELO_LINUX_OUT}/man/vantelo.1.gz)
list(APPEND VANTELO_PACKAGE_FILES ${VANTELO_MAN_PAGES})
install(FILES ${VANTELO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian's copyright and changelog files.
execute_process(COMMAND ${VANTELO_DATE} --utc --rfc-email --date=${VANTELO_RELEASE_DATE}
    OUTPUT_VARIABLE VANTELO_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${VANTELO_LINUX_DATA}/copyright.in ${VANTELO_LINUX_OUT}/doc/copyright @ONLY)
configure_file(${VANTELO_LINUX_DATA}/changelog.in ${VANTELO_LINUX_OUT}/doc/changelog @ONLY)
add_custom_command(
    OUTPUT ${VANTELO_LINUX_OUT}/doc/changelog.gz
    COMMAND ${VANTELO_GZIP} -9 -n -c ${VANTELO_LINUX_OUT}/doc/changelog > ${VANTELO_LINUX_OUT}/doc/changelog.gz
    DEPENDS ${VANTELO_LINUX_OUT}/doc/changelog)
list(APPEND VANTELO_PACKAGE_FILES ${VANTELO_LINUX_OUT}/doc/changelog.gz)
install(FILES ${VANTELO_LINUX_OUT}/doc/copyright ${VANTELO_LINUX_OUT}/doc/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantelo)

add_custom_target(vantelo_package_files ALL DEPENDS ${VANTELO_PACKAGE_FILES})

# dpkg-shlibdeps names the package of each library the programs load. Debian's
# qcoro-qt6-dev gives shared libraries from libqcoro6core0 and
# libqcoro6network0, which it finds. A QCoro built by hand may be static
# (nothing to do) or shared and owned by no package: dpkg-shlibdeps would then
# leave it out of Depends without a word, so it travels in the package, in a
# folder of its own that the programs find through their run path.
# VANTELO_PACKAGE_BUNDLE_QCORO takes them along even when a package owns them.
option(VANTELO_PACKAGE_BUNDLE_QCORO "Put QCoro's shared libraries into the package in any case" OFF)
set(VANTELO_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/vantelo)
set(VANTELO_BUNDLED_LIBRARIES)
foreach(component Core Network)
    get_target_property(type QCoro6::${component} TYPE)
    if(NOT type STREQUAL SHARED_LIBRARY)
        continue()
    endif()
    get_target_property(location QCoro6::${component} LOCATION)
    file(REAL_PATH ${location} real)
    # dpkg knows a file by the path its package gave, before or after links.
    execute_process(COMMAND ${VANTELO_DPKG_QUERY} --search ${location}
        RESULT_VARIABLE unowned OUTPUT_QUIET ERROR_QUIET)
    if(unowned)
        execute_process(COMMAND ${VANTELO_DPKG_QUERY} --search ${real}
            RESULT_VARIABLE unowned OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(unowned OR VANTELO_PACKAGE_BUNDLE_QCORO)
        # Installed under the name the programs ask the loader for.
        execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${real} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
        if(NOT headers MATCHES "SONAME +([^\n]+)")
            message(FATAL_ERROR "${real} has no SONAME")
        endif()
        install(FILES ${real} DESTINATION ${VANTELO_PRIVATE_LIBDIR} RENAME ${CMAKE_MATCH_1})
        list(APPEND VANTELO_BUNDLED_LIBRARIES ${real})
    endif()
endforeach()
if(VANTELO_BUNDLED_LIBRARIES)
    message(STATUS "Packaging QCoro's libraries: ${VANTELO_BUNDLED_LIBRARIES}")
    file(RELATIVE_PATH to_private /${CMAKE_INSTALL_BINDIR} /${VANTELO_PRIVATE_LIBDIR})
    set_target_properties(vantelo vantelo-cli PROPERTIES INSTALL_RPATH "$ORIGIN/${to_private}")
    # Relative to the staged package's root, where dpkg-shlibdeps runs: it
    # looks for the bundled Network library's Core there first.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${VANTELO_PRIVATE_LIBDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantelo)
set(CPACK_PACKAGE_VENDOR "The Vantelo developers")
set(CPACK_PACKAGE_CONTACT "${VANTELO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop wizard that creates Flutter projects")
# Lines as the control file shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Vantelo collects a Flutter project's settings in six steps (platforms,"
    "Flutter release, architecture and packages, flavors, app logo, IDE) and"
    "creates the project on disk with the Flutter tool. vantelo-cli is the"
    "same generator for scripts; vantelo-local-backend is a development"
    "stand-in for the hosted services. Flutter itself (and FVM, to pin a"
    "release) is not part of this package.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VANTELO_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
