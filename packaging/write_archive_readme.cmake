# Runs inside cpack once the files of a package are staged: writes README.txt
# at the top of the Linux tarball and the Windows zip, keeping the paragraph of
# each deliverable the archive holds ("@@ PATH" opens a paragraph kept only
# when PATH exists in the archive; "@@ end" closes the last one), so a format
# that joins the build joins the readme without an edit here.
if(CPACK_GENERATOR STREQUAL "TGZ")
    set(template ${SORVEL_PACKAGING_SOURCE_DIR}/readme-linux.txt)
    set(newline LF)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
    set(template ${SORVEL_PACKAGING_SOURCE_DIR}/readme-windows.txt)
    set(newline CRLF)
else()
    return()
endif()

# The staged tree of a monolithic archive lies under the top folder.
set(top ${CPACK_TEMPORARY_DIRECTORY})
if(IS_DIRECTORY ${top}/${CPACK_PACKAGE_FILE_NAME})
    set(top ${top}/${CPACK_PACKAGE_FILE_NAME})
endif()

file(READ ${template} rest)
set(text "")
set(keep ON)
while(TRUE)
    string(FIND "${rest}" "@@ " marker)
    if(marker EQUAL -1)
        if(keep)
            string(APPEND text "${rest}")
        endif()
        break()
    endif()
    string(SUBSTRING "${rest}" 0 ${marker} paragraph)
    if(keep)
        string(APPEND text "${paragraph}")
    endif()
    string(SUBSTRING "${rest}" ${marker} -1 rest)
    string(FIND "${rest}" "\n" line_end)
    math(EXPR path_length "${line_end} - 3")
    math(EXPR next_line "${line_end} + 1")
    string(SUBSTRING "${rest}" 3 ${path_length} path)
    string(SUBSTRING "${rest}" ${next_line} -1 rest)
    if(path STREQUAL "end" OR EXISTS ${top}/${path})
        set(keep ON)
    else()
        set(keep OFF)
    endif()
endwhile()
string(REPLACE "@SORVEL_VERSION@" "${CPACK_PACKAGE_VERSION}" text "${text}")
file(WRITE ${top}/README.txt.in "${text}")
configure_file(${top}/README.txt.in ${top}/README.txt @ONLY NEWLINE_STYLE ${newline})
file(REMOVE ${top}/README.txt.in)
# The licence travels with the files it covers; the Debian package carries it
# in its copyright file instead.
configure_file(${SORVEL_PACKAGING_SOURCE_DIR}/../LICENSE ${top}/LICENSE.txt @ONLY
    NEWLINE_STYLE ${newline})
