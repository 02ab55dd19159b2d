# Runs inside cpack after the Debian package is made, before it is copied out
# and checksummed. CPack gives a package postinst and postrm scripts that call
# ldconfig whenever a shared object lies under /usr/lib. The plug-ins there are
# not libraries that the dynamic linker looks up, and Debian runs ldconfig by
# trigger anyway, so the package is rebuilt without them: it needs no
# maintainer scripts at all.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(tree ${package}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    foreach(script postinst postrm)
        set(path ${tree}/DEBIAN/${script})
        if(EXISTS ${path})
            file(READ ${path} text)
            # Only CPack's own script, never one a package author adds.
            string(REGEX REPLACE "#[^\n]*|set -e|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then|ldconfig|fi|[ \t\n]"
                   "" rest "${text}")
            if(NOT rest STREQUAL "")
                message(FATAL_ERROR "${script} does more than call ldconfig:\n${text}")
            endif()
            file(REMOVE ${path})
        endif()
    endforeach()
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build ${tree} ${package}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
