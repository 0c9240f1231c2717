#pragma once

// Module seam: the process's main executable and its exported functions.
//   Windows: GetModuleHandleW(nullptr) and GetProcAddress.
//   POSIX:   dlopen(nullptr) and dlsym (the executable must export its symbols,
//            for instance by linking with -rdynamic).

namespace pw::module {

// The main executable's handle, or null. Nothing is loaded and no reference
// is counted.
void* MainModule();

// An exported function of `module` by its exact name, or null.
void* FindFunction(void* module, const char* name);

}  // namespace pw::module
