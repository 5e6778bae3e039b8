# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a folder above its own. The folders form layers from app/ at the
# top down to base/; a header of a higher layer pulled into a lower one would tie the QR engine to Qt
# widgets, or the designer to the windows, and the layers could no longer be built and tested apart.
#     cmake -DSOURCE_DIR=<tree> -P CheckIncludes.cmake
# prints every upward include as file:line and then how many it found.

cmake_minimum_required(VERSION 3.25)

# What each folder may include besides itself; app/ may include everything.
set(layers app documents printing elements online designer platform qr base)
set(allowed_documents designer platform qr base)
set(allowed_printing elements designer platform qr base)
set(allowed_elements designer platform qr base)
set(allowed_online designer platform qr base)
set(allowed_designer platform qr base)
set(allowed_platform qr base)
set(allowed_qr base)
set(allowed_base "")

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "no source tree at '${SOURCE_DIR}'")
endif()
get_filename_component(root "${SOURCE_DIR}" ABSOLUTE)

set(found 0)
set(checked 0)
foreach(layer ${layers})
    if(layer STREQUAL "app")
        continue()
    endif()
    file(GLOB_RECURSE sources LIST_DIRECTORIES false "${root}/${layer}/*.h" "${root}/${layer}/*.cpp"
         "${root}/${layer}/*.hpp" "${root}/${layer}/*.cc")
    foreach(source ${sources})
        math(EXPR checked "${checked} + 1")
        file(STRINGS "${source}" lines)
        get_filename_component(directory "${source}" DIRECTORY)
        file(RELATIVE_PATH shown "${root}" "${source}")
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
                continue()
            endif()
            set(quoted "${CMAKE_MATCH_1}")
            set(target "${CMAKE_MATCH_2}")
            if(quoted STREQUAL "\"" AND target MATCHES "^\\.\\.?/")
                # A relative include names the folder it reaches from the including file's own.
                get_filename_component(resolved "${directory}/${target}" ABSOLUTE)
                file(RELATIVE_PATH target "${root}" "${resolved}")
            elseif(NOT target MATCHES "/")
                # A plain name: a file beside this one, or an outside header.
                continue()
            endif()
            string(REGEX MATCH "^[^/]+" top "${target}")
            if(top STREQUAL layer OR NOT top IN_LIST layers)
                continue()
            endif()
            if(NOT top IN_LIST allowed_${layer})
                message("${shown}:${number}: ${layer}/ includes ${target}, a file of ${top}/ above it")
                math(EXPR found "${found} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no source files under '${root}'")
endif()
if(found GREATER 0)
    message(FATAL_ERROR "upward includes found: ${found}")
endif()
message("no upward includes in ${checked} files")
