# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package of the build in BUILD_DIR into OUT and checks what it declares and holds:
# the libraries the programs need, the fonts and plugins loaded at run time, and every installed file.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND cpack -G DEB -B ${OUT} --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE made OUTPUT_VARIABLE made_output ERROR_VARIABLE made_output)
if(NOT made EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${made_output}")
endif()
file(GLOB packages ${OUT}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package in ${OUT}, found: ${packages}")
endif()

execute_process(COMMAND dpkg-deb --field ${packages} Package Depends Recommends
                RESULT_VARIABLE read OUTPUT_VARIABLE control)
if(NOT read EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot read ${packages}")
endif()
foreach(needed "Package: pinvaro" libqt6widgets6 libqt6network6 libzint libcups2 libgif7
        zlib1g fonts-wqy-zenhei qt6-image-formats-plugins qt6-translations-l10n qt6-wayland fonts-noto-cjk)
    string(FIND "${control}" "${needed}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package does not declare ${needed}:\n${control}")
    endif()
endforeach()
# The window's platform plugins come with libqt6gui6; qt6-qpa-plugins holds none the program loads.
if(control MATCHES "qt6-qpa-plugins")
    message(FATAL_ERROR "the package depends on qt6-qpa-plugins, which the program does not load:\n${control}")
endif()
if(NOT control MATCHES "\nRecommends:[^\n]*qt6-wayland[^\n]*fonts-noto-cjk")
    message(FATAL_ERROR "Wayland's plugin and the second CJK font are not recommended:\n${control}")
endif()

execute_process(COMMAND dpkg-deb --contents ${packages} OUTPUT_VARIABLE contents)
foreach(file ./usr/bin/pinvaro ./usr/bin/pinvaro-qr ./usr/share/applications/pinvaro.desktop
        ./usr/share/icons/hicolor/scalable/apps/pinvaro.svg ./usr/share/icons/hicolor/256x256/apps/pinvaro.png
        ./usr/share/man/man1/pinvaro.1.gz ./usr/share/man/man1/pinvaro-qr.1.gz
        ./usr/share/doc/pinvaro/copyright ./usr/share/doc/pinvaro/changelog.gz
        ./usr/share/doc/pinvaro/examples/price-tag.hdat ./usr/share/doc/pinvaro/examples/asset-tag.hdat
        ./usr/share/doc/pinvaro/examples/shipping-side.hdat
        ./usr/share/mime/packages/pinvaro.xml ./usr/share/metainfo/example.pinvaro.Pinvaro.metainfo.xml
        "./usr/share/pinvaro/templates/40×30 mm.mdat" "./usr/share/pinvaro/templates/100×150 mm.mdat"
        ./usr/share/icons/hicolor/scalable/mimetypes/application-x-pinvaro-label.svg
        ./usr/share/icons/hicolor/scalable/mimetypes/application-x-pinvaro-template.svg)
    string(FIND "${contents}" "${file}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package does not hold ${file}:\n${contents}")
    endif()
endforeach()

# Unpacked into a root of its own: the programs are stripped and hardened (read-only relocations bound
# at start, stack protector, fortified functions), and they run from there.
set(root ${OUT}/root)
execute_process(COMMAND dpkg-deb -x ${packages} ${root} RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot unpack ${packages}")
endif()
foreach(program pinvaro pinvaro-qr)
    set(binary ${root}/usr/bin/${program})
    execute_process(COMMAND readelf -S -W ${binary} OUTPUT_VARIABLE sections)
    if(sections MATCHES "\\.debug_|\\.symtab")
        message(FATAL_ERROR "${program} is not stripped")
    endif()
    execute_process(COMMAND readelf -d -l -W ${binary} OUTPUT_VARIABLE headers)
    if(NOT headers MATCHES "GNU_RELRO" OR NOT headers MATCHES "BIND_NOW|FLAGS[^\n]*NOW")
        message(FATAL_ERROR "${program} lacks read-only relocations bound at start")
    endif()
    execute_process(COMMAND readelf --dyn-syms -W ${binary} OUTPUT_VARIABLE symbols)
    if(NOT symbols MATCHES "__stack_chk_fail" OR NOT symbols MATCHES "__[a-z_]+_chk")
        message(FATAL_ERROR "${program} was built without the stack protector or fortified functions")
    endif()
endforeach()
execute_process(COMMAND ${root}/usr/bin/pinvaro-qr --version OUTPUT_VARIABLE version RESULT_VARIABLE ran)
if(NOT ran EQUAL 0 OR NOT version MATCHES "^pinvaro-qr ")
    message(FATAL_ERROR "the unpacked pinvaro-qr does not run: ${ran} ${version}")
endif()
execute_process(COMMAND ${root}/usr/bin/pinvaro-qr -f tiff x OUTPUT_VARIABLE tiff RESULT_VARIABLE made ERROR_VARIABLE why)
if(NOT made EQUAL 0 OR NOT tiff MATCHES "^II")
    message(FATAL_ERROR "the unpacked pinvaro-qr writes no TIFF with its module: ${made} ${why}")
endif()
execute_process(COMMAND gzip -dc ${root}/usr/share/man/man1/pinvaro.1.gz OUTPUT_VARIABLE page)
if(NOT page MATCHES "^\\.TH PINVARO 1")
    message(FATAL_ERROR "pinvaro.1.gz is not the manual page")
endif()

# The distribution's checker: no errors and no warnings. Informational tags that stay are explained
# in the README.
find_program(LINTIAN lintian)
if(NOT LINTIAN)
    message(FATAL_ERROR "lintian is not installed (scripts/setup.sh installs it)")
endif()
execute_process(COMMAND ${LINTIAN} --fail-on error,warning --display-info --tag-display-limit 0 ${packages}
                RESULT_VARIABLE linted OUTPUT_VARIABLE lint ERROR_VARIABLE lint)
if(NOT linted EQUAL 0)
    message(FATAL_ERROR "lintian found errors or warnings:\n${lint}")
endif()
message(STATUS "lintian:\n${lint}")
message(STATUS "package ${packages} holds the programs, launcher, icons, file types, manual pages and documentation")
