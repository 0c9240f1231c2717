# Checks that a DLL imports from the system's own DLLs only, so that it runs
# on a bare Windows without any runtime installed beside it.
#   OBJDUMP  the toolchain's objdump
#   DLL      the library
cmake_minimum_required(VERSION 3.21)
execute_process(COMMAND ${OBJDUMP} -p ${DLL} RESULT_VARIABLE status OUTPUT_VARIABLE dump ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed: ${err}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]*" rows "${dump}")
if(NOT rows)
  message(FATAL_ERROR "no import table in ${DLL}\n${dump}")
endif()
# msvcrt.dll has come with every Windows since 2000; the MinGW runtime links to it.
set(system advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll
    shell32.dll user32.dll)
set(names)
set(foreign)
foreach(row ${rows})
  string(REGEX REPLACE "^DLL Name: (.*)$" "\\1" name "${row}")
  string(STRIP "${name}" name)
  string(TOLOWER "${name}" name)
  list(APPEND names ${name})
  if(NOT name IN_LIST system AND NOT name MATCHES "^api-ms-win-")
    list(APPEND foreign ${name})
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "${DLL} imports from DLLs that are not the system's: ${foreign}\n(all imports: ${names})")
endif()
message(STATUS "${DLL} imports only from: ${names}")
