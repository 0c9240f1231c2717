#include "plugin/Plugin.h"

// A POSIX library cannot refuse its own load. When the binding fails, every
// callback stays inert instead: nothing is created, messages go through with
// 0, and only the information block is still answered. The stand-in host asks
// PostwardenPosixLoadResult so that it can treat such a load as refused, as
// the Windows loader would.

namespace {

bool loaded = false;

__attribute__((constructor)) void PostwardenLoad() { loaded = pw::InitializePlugin(); }

// No unload function: the library's static destructors release the binding
// when it is unloaded or the process ends, and they run before any destructor
// function would, which would then free the binding a second time.

}  // namespace

extern "C" __attribute__((visibility("default"))) int PostwardenPosixLoadResult() { return loaded ? 1 : 0; }
