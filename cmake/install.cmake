# What `make install` puts under the prefix, and what the Debian package holds.
include(GNUInstallDirs)

# Man pages and changelogs are installed compressed, as man(1) and Debian
# expect them; `gzip -n` keeps the file's name and time out, so the package
# is the same on every build.
function(fileroll_gzip source name destination)
  set(copy ${CMAKE_BINARY_DIR}/doc/${name})
  add_custom_command(
    OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${copy}
    COMMAND gzip -9nf ${copy}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    VERBATIM)
  add_custom_target(${name}.gz ALL DEPENDS ${copy}.gz)
  install(FILES ${copy}.gz DESTINATION ${destination})
endfunction()

install(TARGETS fileroll RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
fileroll_gzip(doc/fileroll.1 fileroll.1 ${CMAKE_INSTALL_MANDIR}/man1)
fileroll_gzip(packaging/changelog changelog ${CMAKE_INSTALL_DOCDIR})
install(FILES README.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The example node's readable sources, the scripts that make a node of them,
# and the post script, cron file and systemd units a sysop copies into place:
# examples only, never active units. They stay read-only (mode 644) whatever
# their mode in the sources; their comments run the scripts with sh.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
