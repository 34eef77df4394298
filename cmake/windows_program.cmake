# lux_add_windows_program(name DESCRIPTION text SOURCES files... LIBS libraries...)
# Declares one of the Windows programs we ship: a GUI program with the wide entry point
# wWinMain, whose resources (the manifest and the version, both from the project version)
# are written from the templates beside this file and embedded.
set(LUX_PROGRAM_TEMPLATES ${CMAKE_CURRENT_LIST_DIR})

function(lux_add_windows_program name)
  cmake_parse_arguments(P "" "DESCRIPTION" "SOURCES;LIBS" ${ARGN})
  set(LUX_PROGRAM_NAME ${name})
  set(LUX_PROGRAM_DESCRIPTION ${P_DESCRIPTION})
  set(resources ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${name}.exe.manifest)
  configure_file(${LUX_PROGRAM_TEMPLATES}/program.manifest.in ${manifest} @ONLY)
  configure_file(${LUX_PROGRAM_TEMPLATES}/program.rc.in ${resources} @ONLY)
  set_property(SOURCE ${resources} APPEND PROPERTY OBJECT_DEPENDS ${manifest})

  add_executable(${name} WIN32 ${P_SOURCES} ${resources})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  target_link_options(${name} PRIVATE -municode)
endfunction()
