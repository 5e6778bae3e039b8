# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into PREFIX and checks that the programs, launcher, icon and manual pages land
# where a desktop and man look for them.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE status
                OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file bin/pinvaro bin/pinvaro-qr share/applications/pinvaro.desktop
             share/icons/hicolor/scalable/apps/pinvaro.svg share/icons/hicolor/256x256/apps/pinvaro.png
             share/man/man1/pinvaro.1.gz share/man/man1/pinvaro-qr.1.gz share/doc/pinvaro/copyright
             share/doc/pinvaro/changelog.gz share/mime/packages/pinvaro.xml
             share/metainfo/example.pinvaro.Pinvaro.metainfo.xml share/doc/pinvaro/examples/price-tag.hdat
             "share/pinvaro/templates/57×30 mm.mdat" "share/pinvaro/templates/100×150 mm.bmp"
             share/icons/hicolor/scalable/mimetypes/application-x-pinvaro-label.svg
             share/icons/hicolor/scalable/mimetypes/application-x-pinvaro-template.svg)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
# pinvaro-qr finds its module for JPEG, GIF and TIFF at the installed place, from its own folder.
execute_process(COMMAND ${PREFIX}/bin/pinvaro-qr -f gif x OUTPUT_VARIABLE gif RESULT_VARIABLE made ERROR_VARIABLE why)
if(NOT made EQUAL 0 OR NOT gif MATCHES "^GIF8")
    message(FATAL_ERROR "the installed pinvaro-qr writes no GIF: ${made} ${why}")
endif()
file(READ ${PREFIX}/share/applications/pinvaro.desktop launcher)
if(NOT launcher MATCHES "\nExec=pinvaro %F\n" OR NOT launcher MATCHES "\nIcon=pinvaro\n")
    message(FATAL_ERROR "the installed launcher does not start pinvaro on its documents with its icon")
endif()

# The copyright file in the machine-readable format, and the changelog gzipped the way dpkg expects.
file(READ ${PREFIX}/share/doc/pinvaro/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
   OR NOT copyright MATCHES "\nLicense: GPL-3.0\\+\n")
    message(FATAL_ERROR "the copyright file does not state the licence in the machine-readable format")
endif()
execute_process(COMMAND gzip -t ${PREFIX}/share/doc/pinvaro/changelog.gz RESULT_VARIABLE gzipped)
if(NOT gzipped EQUAL 0)
    message(FATAL_ERROR "changelog.gz is not a gzip file")
endif()
