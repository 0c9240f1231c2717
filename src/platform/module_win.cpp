/*
 * MainModule's result feeds FindFunction, whose null check turns a failed module lookup into a
 * null function.
 */
#include <windows.h>

#include "platform/module.h"

namespace pw::module {

void* MainModule() { return GetModuleHandleW(nullptr); }

void* FindFunction(void* module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

}  // namespace pw::module
