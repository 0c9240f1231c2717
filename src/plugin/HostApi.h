#pragma once

// The binding of the host's BKA_* functions, found by name in the host's
// executable when the library loads.

#include <functional>

// The host's calling convention: __stdcall on Windows (the only one that
// matters on x86), the platform default elsewhere.
#ifdef _WIN32
#define PW_HOSTCALL __stdcall
#else
#define PW_HOSTCALL
#endif

namespace pw {

// The host functions that the plug-in calls. The others are bound only to
// prove the host offers them, so they stay untyped.
using BKA_GetVersion_t = const char*(PW_HOSTCALL*)();
using BKA_GetDataFolder_t = const char*(PW_HOSTCALL*)();
using BKA_GetCurrentMailBox_t = const char*(PW_HOSTCALL*)();
using BKA_CompGetSpecifiedHeader_t = int(PW_HOSTCALL*)(void* window, const char* header, char* buffer,
                                                      int size);
using BKA_CompGetSource_t = const char*(PW_HOSTCALL*)(void* window);
using BKA_ISO_2022_JP_t = const char*(PW_HOSTCALL*)(const char* text, int direction);

// How the host's functions are reached: the main module and a lookup by
// exact name in it. The default is the process's own executable.
struct HostLookup {
  std::function<void*()> mainModule;
  std::function<void*(void* module, const char* name)> findFunction;

  static HostLookup Platform();
};

class HostApi {
 public:
  HostApi();
  explicit HostApi(HostLookup lookup);
  virtual ~HostApi();
  HostApi(const HostApi&) = delete;
  HostApi& operator=(const HostApi&) = delete;

  // True when the binding holds afterwards. Once bound, asks the host nothing
  // again; after a failure, a further call repeats the whole lookup.
  bool LoadHostFunctions();

  BKA_GetVersion_t BKA_GetVersion = nullptr;
  void* BKA_Command = nullptr;
  void* BKA_GetWindowHandles = nullptr;
  void* BKA_RegisterCommand = nullptr;
  void* BKA_RegisterUICallback = nullptr;
  BKA_GetDataFolder_t BKA_GetDataFolder = nullptr;
  void* BKA_GetTempFolder = nullptr;
  void* BKA_GetTempFileName = nullptr;
  BKA_GetCurrentMailBox_t BKA_GetCurrentMailBox = nullptr;
  void* BKA_SetCurrentMailBox = nullptr;
  void* BKA_GetCurrentFolder = nullptr;
  void* BKA_SetCurrentFolder = nullptr;
  void* BKA_GetFolderDisplayName = nullptr;
  void* BKA_SetMessageText = nullptr;
  void* BKA_GetCurrentMail = nullptr;
  void* BKA_SetCurrentMail = nullptr;
  void* BKA_GetNextMail = nullptr;
  void* BKA_SetSel = nullptr;
  void* BKA_AppendMessage = nullptr;
  void* BKA_MoveSelectedMessages = nullptr;
  void* BKA_GetStatus = nullptr;
  void* BKA_SetStatus = nullptr;
  void* BKA_ComposeMail = nullptr;
  void* BKA_GetCharSet = nullptr;
  void* BKA_GetSource = nullptr;
  void* BKA_SetSource = nullptr;
  void* BKA_GetHeader = nullptr;
  void* BKA_GetText = nullptr;
  void* BKA_SetText = nullptr;
  void* BKA_GetSpecifiedHeader = nullptr;
  void* BKA_SetSpecifiedHeader = nullptr;
  void* BKA_CompGetCharSet = nullptr;
  BKA_CompGetSource_t BKA_CompGetSource = nullptr;
  void* BKA_CompSetSource = nullptr;
  void* BKA_CompGetHeader = nullptr;
  BKA_CompGetSpecifiedHeader_t BKA_CompGetSpecifiedHeader = nullptr;
  void* BKA_CompSetSpecifiedHeader = nullptr;
  void* BKA_CompGetText = nullptr;
  void* BKA_CompSetText = nullptr;
  void* BKA_CompAttachFile = nullptr;
  void* BKA_Alloc = nullptr;
  void* BKA_ReAlloc = nullptr;
  void* BKA_Free = nullptr;
  BKA_ISO_2022_JP_t BKA_ISO_2022_JP = nullptr;
  void* BKA_ISO_2022_KR = nullptr;
  void* BKA_HZ_GB2312 = nullptr;
  void* BKA_ISO_8859_2 = nullptr;
  void* BKA_EUC_JP = nullptr;
  void* BKA_UTF_7 = nullptr;
  void* BKA_UTF_8 = nullptr;
  void* BKA_B64Convert = nullptr;
  void* BKA_QPConvert = nullptr;
  void* BKA_MIMEHeader = nullptr;
  void* BKA_SerializeRcpts = nullptr;
  void* BKA_Connect = nullptr;

  // The host's executable module; non-null exactly while the binding holds.
  // Not a counted reference: nothing is given back on destruction.
  void* HostModule = nullptr;

 private:
  HostLookup lookup_;
};

// The names of the 55 host functions, in the order of the fields above.
extern const char* const kHostFunctionNames[55];

// The host version from which on BKA_SetStatus is required.
inline constexpr const char* kSetStatusVersion = "2.00.06";

// Byte-wise comparison ignoring the case of ASCII a-z; when one text is the
// beginning of the other, the shorter is lower. Negative, zero or positive.
int CompareVersionText(const char* a, const char* b);

}  // namespace pw
