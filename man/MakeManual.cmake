# Writes one gzipped manual page from what a program prints for --help and --version:
#   cmake -DPROGRAM=path -DNAME=chess-tool -DSECTION=6 -DDATE=YYYY-MM-DD -DOUTPUT=file.6.gz
#         -P MakeManual.cmake
# The NAME line's summary is the second line of --help, so the page has no text of its own.
# The programs run without a display: they must answer before opening a window.
foreach(var PROGRAM NAME SECTION DATE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "MakeManual.cmake needs -D${var}=...")
  endif()
endforeach()

find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        ${PROGRAM} --help
                OUTPUT_VARIABLE help RESULT_VARIABLE status TIMEOUT 30)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NAME} --help failed: ${status}")
endif()
# Not a CMake list: the usage line's brackets would keep the lines from splitting.
if(NOT help MATCHES "^[^\n]*\n([^\n]+)")
  message(FATAL_ERROR "${NAME} --help has no summary line")
endif()
string(REGEX REPLACE "\\.$" "" summary "${CMAKE_MATCH_1}")

# The page's date is the release date, not the day of the build, so builds repeat exactly.
execute_process(COMMAND date -u -d "${DATE}" +%s OUTPUT_VARIABLE epoch
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

get_filename_component(page "${OUTPUT}" NAME_WLE)
set(plain "${OUTPUT}.tmp/${page}")
file(MAKE_DIRECTORY "${OUTPUT}.tmp")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch} --unset=DISPLAY
          --unset=WAYLAND_DISPLAY
          ${HELP2MAN} --no-info --no-discard-stderr --section=${SECTION} --name=${summary}
          --output=${plain} ${PROGRAM}
  RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed on ${NAME}: ${status}")
endif()
# help2man names the page after the file it ran; the build tree's path is no concern of a reader.
execute_process(COMMAND ${GZIP} -9 -n -f ${plain} COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${plain}.gz" "${OUTPUT}")
file(REMOVE_RECURSE "${OUTPUT}.tmp")
