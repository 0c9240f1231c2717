// A plug-in whose information callback takes one word more than the host
// pushes, as a slip in an export's parameter list would make it; under
// __stdcall it removes that word from the host's stack on return.
#define PW_EXPORT extern "C" __declspec(dllexport)

PW_EXPORT int __stdcall BKC_OnStart() { return 0; }
PW_EXPORT int __stdcall BKC_OnExit() { return 0; }
PW_EXPORT int __stdcall BKC_OnMenuInit(void*, void*, int) { return 0; }
PW_EXPORT int __stdcall BKC_OnOpenFolder(const char*) { return 0; }
PW_EXPORT int __stdcall BKC_OnOpenMail(const char*) { return 0; }
PW_EXPORT int __stdcall BKC_OnEveryMinute() { return 0; }
PW_EXPORT int __stdcall BKC_OnOpenCompose(void*, int) { return 0; }
PW_EXPORT int __stdcall BKC_OnOutgoing(void*, int) { return -1; }
PW_EXPORT int __stdcall BKC_OnKeyDispatch(void*, int, int) { return 0; }
PW_EXPORT int __stdcall BKC_OnRetrieve(const char*, const char*) { return 0; }
PW_EXPORT int __stdcall BKC_OnSend(const char*) { return 0; }
PW_EXPORT int __stdcall BKC_OnFinishRetrieve(int) { return 0; }
PW_EXPORT int __stdcall BKC_OnPlugInSetup(void*) { return 0; }
PW_EXPORT int __stdcall BKC_OnPlugInInfo(void*, int) { return 0; }
PW_EXPORT int __stdcall BKC_OnDragDrop(const char*, const char*, int, int) { return 0; }
