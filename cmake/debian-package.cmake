# `make deb`: a Debian package of what the install rules put under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fileroll)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "FileRoll developers <fileroll@users.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "new files report from FidoNet TIC files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "FileRoll reads the TIC files that a file echo processor leaves for every\n"
       "received file, admits those not reported before whose file has arrived,\n"
       "and writes a report of the new files in CP866 for posting to an echo area:\n"
       "a plain list or one of three framed layouts, with area descriptions,\n"
       "wrapped file descriptions, totals and templates with date, total and\n"
       "free-space macros. A seen-list reports every TIC once; a failed run\n"
       "changes nothing, so no file is announced twice or lost.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
