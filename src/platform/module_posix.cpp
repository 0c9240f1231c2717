#include <dlfcn.h>

#include "platform/module.h"

namespace pw::module {

void* MainModule() {
  // dlopen(nullptr) hands out the handle of the program itself; the reference
  // it counts is never released, which is harmless for the main program.
  return dlopen(nullptr, RTLD_LAZY);
}

void* FindFunction(void* module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return dlsym(module, name);
}

}  // namespace pw::module
