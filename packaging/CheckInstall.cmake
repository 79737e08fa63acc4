# Installs the build into a staging folder (as DESTDIR would) and checks that
# every file is where a Linux desktop looks for it, and that the desktop and
# AppStream files validate where the validators are installed.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${WORK_DIR} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
    RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
set(expected
    usr/bin/kalender
    usr/bin/kalender-cli
    usr/share/applications/de.kalender.Kalender.desktop
    usr/share/metainfo/de.kalender.Kalender.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/de.kalender.Kalender.svg
    usr/share/icons/hicolor/256x256/apps/de.kalender.Kalender.png
    usr/share/icons/hicolor/16x16/apps/de.kalender.Kalender.png
    usr/share/icons/hicolor/32x32/apps/de.kalender.Kalender.png
    usr/share/icons/hicolor/48x48/apps/de.kalender.Kalender.png
    usr/share/man/man1/kalender.1.gz
    usr/share/man/man1/kalender-cli.1.gz
    usr/share/bash-completion/completions/kalender-cli
    usr/share/doc/kalender/copyright
    usr/share/doc/kalender/changelog.gz)
foreach(f ${expected})
    if(NOT EXISTS ${WORK_DIR}/${f})
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
find_program(DESKTOP_VALIDATE desktop-file-validate)
if(DESKTOP_VALIDATE)
    execute_process(COMMAND ${DESKTOP_VALIDATE} ${WORK_DIR}/usr/share/applications/de.kalender.Kalender.desktop
        RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "desktop-file-validate failed")
    endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${WORK_DIR}/usr/share/metainfo/de.kalender.Kalender.metainfo.xml
        RESULT_VARIABLE rc OUTPUT_QUIET)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "appstreamcli validate failed")
    endif()
endif()
message(STATUS "installed: ${expected}")
