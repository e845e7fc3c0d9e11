# Installing the three programs with their manual pages, and the Debian package of the same
# files under /usr (cpack -G DEB in the build folder).
include(GNUInstallDirs)
include(${PROJECT_SOURCE_DIR}/cmake/version.cmake)

install(TARGETS temphist fmtprobe temphist-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/man/temphist.1
  ${PROJECT_SOURCE_DIR}/man/fmtprobe.1
  ${PROJECT_SOURCE_DIR}/man/temphist-report.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME "temphist")
set(CPACK_PACKAGE_VERSION "${TEMPHIST_VERSION}")
set(CPACK_PACKAGE_VENDOR "temphist")
set(CPACK_PACKAGE_CONTACT "temphist maintainers <temphist@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "frequency table of temperature readings, with a chart viewer")
set(CPACK_PACKAGE_DESCRIPTION "temphist reads one column of temperature readings from a text \
file in a console dialogue and writes a 149-class frequency table; temphist-report shows the \
table as a terminal chart, CSV or SVG; fmtprobe runs single statements of its run-time I/O \
library.")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
