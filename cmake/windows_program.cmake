# lux_add_windows_program(name DESCRIPTION text [AS_INVOKER] SOURCES files... LIBS libraries...)
# Declares one of the Windows programs we ship: a GUI program with the wide entry point
# wWinMain, whose resources (the manifest and the version, both from the project version)
# are written from the templates beside this file and embedded.
#
# AS_INVOKER puts requestedExecutionLevel asInvoker in the manifest: luxsetup needs it, as
# Windows asks for an administrator for a program named like an installer without one.
# luxsend and luxport carry no execution level: a legacy host under Program Files is
# virtualized (its files are read and written in the user's VirtualStore), and a program
# with a level never is, so only without one do they see the files the host that starts
# them sees.
set(LUX_PROGRAM_TEMPLATES ${CMAKE_CURRENT_LIST_DIR})

function(lux_add_windows_program name)
  cmake_parse_arguments(P "AS_INVOKER" "DESCRIPTION" "SOURCES;LIBS" ${ARGN})
  set(LUX_PROGRAM_NAME ${name})
  if(P_AS_INVOKER)
    set(LUX_PROGRAM_LEVEL_NOTE "no elevation")
    set(LUX_PROGRAM_TRUST_INFO [=[  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v2">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
]=])
  else()
    set(LUX_PROGRAM_LEVEL_NOTE "no execution level, so a virtualized host's files are its files")
    set(LUX_PROGRAM_TRUST_INFO "")
  endif()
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
