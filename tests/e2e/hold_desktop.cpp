// Keeps Wine's desktop, and the explorer process that draws it, up for a
// whole test run. Each Wine process that finds no desktop starts explorer and
// waits a few seconds for it; under emulation explorer can take longer, and
// the process then has no window at all. Started once before the tests and
// ended with the Wine server after them, this program holds the desktop by a
// hidden window that never takes the focus.
//   hold_desktop READY_FILE   writes READY_FILE once its window exists;
//                             exits 1 at once when no window can be made.

#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: hold_desktop READY_FILE\n", stderr);
    return 2;
  }
  HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"hold_desktop", WS_POPUP, 0, 0, 1, 1,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return 1;
  HANDLE ready = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(ready);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
