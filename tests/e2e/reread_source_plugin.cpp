// A plug-in that reads the message source, has the host decode it, and reads
// the source again: the host may let the pages of a mapped source go once it
// has decoded them, and must still hand out the same bytes afterwards. It
// stops the message when they differ.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#define PW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

template <typename Function>
Function HostFunction(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

PW_EXPORT int BKC_OnOutgoing(void* window, int) {
  const auto getSource = HostFunction<const char* (*)(void*)>("BKA_CompGetSource");
  const auto decode = HostFunction<const char* (*)(const char*, int)>("BKA_ISO_2022_JP");
  if (getSource == nullptr || decode == nullptr) return -1;
  const std::string before = getSource(window);
  const std::string decoded = decode(getSource(window), 0);
  const std::string after = getSource(window);
  const std::string decodedAgain = decode(getSource(window), 0);
  if (after != before || decodedAgain != decoded || before.empty()) {
    std::fputs("the source read otherwise after it was decoded\n", stderr);
    return -1;
  }
  return 0;
}

PW_EXPORT int BKC_OnStart() { return 0; }
PW_EXPORT int BKC_OnExit() { return 0; }
PW_EXPORT int BKC_OnMenuInit(void*, void*, int) { return 0; }
PW_EXPORT int BKC_OnOpenFolder(const char*) { return 0; }
PW_EXPORT int BKC_OnOpenMail(const char*) { return 0; }
PW_EXPORT int BKC_OnEveryMinute() { return 0; }
PW_EXPORT int BKC_OnOpenCompose(void*, int) { return 0; }
PW_EXPORT int BKC_OnKeyDispatch(void*, int, int) { return 0; }
PW_EXPORT int BKC_OnRetrieve(const char*, const char*) { return 0; }
PW_EXPORT int BKC_OnSend(const char*) { return 0; }
PW_EXPORT int BKC_OnFinishRetrieve(int) { return 0; }
PW_EXPORT int BKC_OnPlugInSetup(void*) { return 0; }
PW_EXPORT int BKC_OnPlugInInfo(void*, int) { return 0; }
PW_EXPORT int BKC_OnDragDrop(const char*, const char*, int, int) { return 0; }
