# lux_build_day_header(OUTPUT): writes a header that gives the code kBuildDay, the day these
# programs were built, for the check that a PC's date is not earlier than that. The day comes
# from SOURCE_DATE_EPOCH when it is set (scripts/package sets it to the last commit's time),
# else from the last commit's time, never from the clock: two builds of one commit are byte
# for byte the same. It is the date of that moment in the westernmost time zone (UTC-12), so
# no PC anywhere can be on the day before it when it is right. Without git or the variable,
# a day before any build of this code is used.
function(lux_build_day_header output)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch MATCHES "^[0-9]+$")
    execute_process(COMMAND git log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE result ERROR_QUIET)
    if(NOT result EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      set(epoch "")
    endif()
  endif()
  if(epoch)
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
    math(EXPR westernmost "${epoch} - 12 * 3600")
    set(ENV{SOURCE_DATE_EPOCH} ${westernmost})
    string(TIMESTAMP year "%Y" UTC)
    string(TIMESTAMP month "%m" UTC)
    string(TIMESTAMP day "%d" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  else()
    set(year 2026)
    set(month 12)
    set(day 01)
  endif()
  # Without leading zeros: 08 would be an octal number in C++.
  string(REGEX REPLACE "^0" "" LUX_BUILD_MONTH "${month}")
  string(REGEX REPLACE "^0" "" LUX_BUILD_DAY "${day}")
  set(LUX_BUILD_YEAR ${year})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/build_day.h.in ${output} @ONLY)
endfunction()
