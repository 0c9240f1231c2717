// The plug-in's exported callbacks. Placeholder bodies until the entry points land.
#include <cstdint>

#ifdef _WIN32
#define PW_EXPORT extern "C" __declspec(dllexport)
#define PW_CALL __stdcall
#else
#define PW_EXPORT extern "C" __attribute__((visibility("default")))
#define PW_CALL
#endif

PW_EXPORT int PW_CALL BKC_OnStart() { return 0; }
PW_EXPORT int PW_CALL BKC_OnExit() { return 0; }
PW_EXPORT int PW_CALL BKC_OnMenuInit(void*, void*, int) { return 0; }
PW_EXPORT int PW_CALL BKC_OnOpenFolder(const char*) { return 0; }
PW_EXPORT int PW_CALL BKC_OnOpenMail(const char*) { return 0; }
PW_EXPORT int PW_CALL BKC_OnEveryMinute() { return 0; }
PW_EXPORT int PW_CALL BKC_OnOpenCompose(void*, int) { return 0; }
PW_EXPORT int PW_CALL BKC_OnOutgoing(void*, int) { return 0; }
PW_EXPORT int PW_CALL BKC_OnKeyDispatch(void*, int, int) { return 0; }
PW_EXPORT int PW_CALL BKC_OnRetrieve(const char*, const char*) { return 0; }
PW_EXPORT int PW_CALL BKC_OnSend(const char*) { return 0; }
PW_EXPORT int PW_CALL BKC_OnFinishRetrieve(int) { return 0; }
PW_EXPORT int PW_CALL BKC_OnPlugInSetup(void*) { return -1; }
PW_EXPORT int PW_CALL BKC_OnPlugInInfo(void*) { return 0; }
PW_EXPORT int PW_CALL BKC_OnDragDrop(const char*, const char*, int) { return 0; }
