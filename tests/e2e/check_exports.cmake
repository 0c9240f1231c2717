# Checks that a DLL's export table holds exactly the plug-in's fifteen
# callbacks, under their plain names.
#   OBJDUMP  the toolchain's objdump
#   DLL      the library
execute_process(COMMAND ${OBJDUMP} -p ${DLL} RESULT_VARIABLE status OUTPUT_VARIABLE dump ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed: ${err}")
endif()
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" at)
if(at EQUAL -1)
  message(FATAL_ERROR "no export name table in ${DLL}\n${dump}")
endif()
string(SUBSTRING "${dump}" ${at} -1 table)
string(REGEX MATCHALL "\n[\t ]*\\[[ 0-9]+\\] [^\n]*" rows "${table}")
set(names)
foreach(row ${rows})
  string(REGEX REPLACE "^\n[\t ]*\\[[ 0-9]+\\] (.*)$" "\\1" name "${row}")
  string(STRIP "${name}" name)
  list(APPEND names "${name}")
endforeach()
list(SORT names)
set(expected BKC_OnDragDrop BKC_OnEveryMinute BKC_OnExit BKC_OnFinishRetrieve BKC_OnKeyDispatch BKC_OnMenuInit
    BKC_OnOpenCompose BKC_OnOpenFolder BKC_OnOpenMail BKC_OnOutgoing BKC_OnPlugInInfo BKC_OnPlugInSetup
    BKC_OnRetrieve BKC_OnSend BKC_OnStart)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exports of ${DLL}:\n  ${names}\nexpected exactly:\n  ${expected}")
endif()
message(STATUS "${DLL} exports exactly: ${names}")
