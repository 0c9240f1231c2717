#include <windows.h>

#include "plugin/Plugin.h"

// A false result on attach makes the host's LoadLibrary fail; the loader then
// detaches us at once, so FinalizePlugin runs in both cases.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      DisableThreadLibraryCalls(instance);
      return pw::InitializePlugin() ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
      pw::FinalizePlugin();
      break;
    default:
      break;
  }
  return TRUE;
}
