# The test kit of a Windows build: one folder, ${LUX_TEST_KIT}, holding every test program,
# the programs and the test tools they drive, the test runner (tools/test_runner) and
# lista-de-testes.txt, which names each test program with its label and CTest's timeout for
# it. The folder runs as it is, from the build tree under CTest or copied anywhere (scripts/
# package zips it): a test finds what it drives beside itself (tests/e2e/support's BuildPath).
set(LUX_TEST_KIT ${CMAKE_BINARY_DIR}/test-kit)

# The test programs' manifest, as a resource script each of them compiles.
set(LUX_TEST_PROGRAM_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/test_program.manifest)
set(LUX_TEST_PROGRAM_RC ${CMAKE_BINARY_DIR}/test_program.rc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/test_program.rc.in ${LUX_TEST_PROGRAM_RC} @ONLY)

# lux_test_kit_add_test(name unidade|e2e timeout): test program `name` gets the test programs'
# manifest and goes into the kit and into its list; the runner runs the "unidade" ones alone
# when asked for the unit tests.
function(lux_test_kit_add_test name label timeout)
  target_sources(${name} PRIVATE ${LUX_TEST_PROGRAM_RC})
  set_property(SOURCE ${LUX_TEST_PROGRAM_RC} TARGET_DIRECTORY ${name}
               APPEND PROPERTY OBJECT_DEPENDS ${LUX_TEST_PROGRAM_MANIFEST})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUX_TEST_KIT})
  set_property(GLOBAL APPEND PROPERTY LUX_TEST_KIT_LIST "${label} ${timeout} $<TARGET_FILE_NAME:${name}>")
endfunction()

# lux_test_kit_needs(test targets...): the program or DLL targets are copied into the kit,
# and test program `test` is built after them, so it finds them there under CTest.
function(lux_test_kit_needs test)
  foreach(target IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY LUX_TEST_KIT_FILES ${target})
  endforeach()
  add_dependencies(${test} lux_test_kit)
endfunction()

# lux_test_kit_write(): called once every target exists; makes target lux_test_kit, which
# copies what the tests drive into the kit and writes the list.
function(lux_test_kit_write)
  get_property(files GLOBAL PROPERTY LUX_TEST_KIT_FILES)
  list(REMOVE_DUPLICATES files)
  get_property(tests GLOBAL PROPERTY LUX_TEST_KIT_LIST)
  list(JOIN tests "\n" lines)
  file(GENERATE OUTPUT ${LUX_TEST_KIT}/lista-de-testes.txt CONTENT "${lines}\n")
  set(copies)
  foreach(target IN LISTS files)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> ${LUX_TEST_KIT}/)
  endforeach()
  add_custom_target(lux_test_kit ALL ${copies} COMMENT "The test kit in ${LUX_TEST_KIT}" VERBATIM)
  if(files)
    add_dependencies(lux_test_kit ${files})
  endif()
endfunction()
