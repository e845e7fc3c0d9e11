# cmake -DGROFF=groff -DPAGE=man/NAME.1 -P lint_man_page.cmake: fails when groff warns about
# the page or cannot format it.
execute_process(COMMAND ${GROFF} -man -ww -z -Tutf8 ${PAGE}
  RESULT_VARIABLE result ERROR_VARIABLE warnings OUTPUT_QUIET)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "${PAGE}:\n${warnings}")
endif()
