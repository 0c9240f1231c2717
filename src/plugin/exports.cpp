// The plug-in's exported callbacks. Each argument is one machine word and each
// result a 32-bit signed integer; nothing thrown inside ever reaches the host.
#include <cstddef>

#include "plugin/Plugin.h"

#ifdef _WIN32
#define PW_EXPORT extern "C" __declspec(dllexport)
#define PW_CALL __stdcall
#else
#define PW_EXPORT extern "C" __attribute__((visibility("default")))
#define PW_CALL
#endif

PW_EXPORT int PW_CALL BKC_OnStart() { return pw::OnStart(); }
PW_EXPORT int PW_CALL BKC_OnExit() { return pw::OnExit(); }
PW_EXPORT int PW_CALL BKC_OnMenuInit(void*, void*, int) { return 0; }
PW_EXPORT int PW_CALL BKC_OnOpenFolder(const char*) { return 0; }
PW_EXPORT int PW_CALL BKC_OnOpenMail(const char*) { return 0; }
PW_EXPORT int PW_CALL BKC_OnEveryMinute() { return 0; }
PW_EXPORT int PW_CALL BKC_OnOpenCompose(void*, int) { return 0; }

PW_EXPORT int PW_CALL BKC_OnOutgoing(void* window, int mode) { return pw::OnOutgoing(window, mode); }

PW_EXPORT int PW_CALL BKC_OnKeyDispatch(void*, int, int) { return 0; }
PW_EXPORT int PW_CALL BKC_OnRetrieve(const char*, const char*) { return 0; }
PW_EXPORT int PW_CALL BKC_OnSend(const char*) { return 0; }
PW_EXPORT int PW_CALL BKC_OnFinishRetrieve(int) { return 0; }
PW_EXPORT int PW_CALL BKC_OnPlugInSetup(void* window) { return pw::OnPlugInSetup(window); }
PW_EXPORT int PW_CALL BKC_OnPlugInInfo(void* info) { return pw::OnPlugInInfo(info); }
PW_EXPORT int PW_CALL BKC_OnDragDrop(const char*, const char*, int, int) { return 0; }

namespace {

template <typename... Words>
constexpr std::size_t WordCount(int(PW_CALL*)(Words...)) {
  return sizeof...(Words);
}

}  // namespace

// Under __stdcall on x86 the callee removes its arguments from the stack, so a
// callback that takes one word fewer or more than the host pushes corrupts
// the host's stack; the module-definition file hides the decorated sizes from
// the linker, so only this catches a mismatch.
static_assert(WordCount(&BKC_OnStart) == 0 && WordCount(&BKC_OnExit) == 0);
static_assert(WordCount(&BKC_OnMenuInit) == 3 && WordCount(&BKC_OnOpenFolder) == 1);
static_assert(WordCount(&BKC_OnOpenMail) == 1 && WordCount(&BKC_OnEveryMinute) == 0);
static_assert(WordCount(&BKC_OnOpenCompose) == 2 && WordCount(&BKC_OnOutgoing) == 2);
static_assert(WordCount(&BKC_OnKeyDispatch) == 3 && WordCount(&BKC_OnRetrieve) == 2);
static_assert(WordCount(&BKC_OnSend) == 1 && WordCount(&BKC_OnFinishRetrieve) == 1);
static_assert(WordCount(&BKC_OnPlugInSetup) == 1 && WordCount(&BKC_OnPlugInInfo) == 1);
static_assert(WordCount(&BKC_OnDragDrop) == 4);
