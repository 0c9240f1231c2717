#include "plugin/Plugin.h"

// A POSIX library cannot refuse its own load. When the binding fails, every
// callback stays inert instead: nothing is created, messages go through with
// 0, and only the information block is still answered. The stand-in host asks
// PostwardenPosixLoadResult so that it can treat such a load as refused, as
// the Windows loader would.

namespace {

bool loaded = false;

__attribute__((constructor)) void PostwardenLoad() { loaded = pw::InitializePlugin(); }

__attribute__((destructor)) void PostwardenUnload() { pw::FinalizePlugin(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) int PostwardenPosixLoadResult() { return loaded ? 1 : 0; }
