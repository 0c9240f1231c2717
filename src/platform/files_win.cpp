/*
 * Carries out the files seam with Win32 calls: paths are widened on the way in, and names and
 * system messages go back to ANSI on the way out. Reading checks the kind and size of a file
 * before taking its bytes in pieces. Both writers share the same steps, create, write, flush and
 * close, each returning an error code, and turn the first failure into an Error after deleting the
 * unfinished file. Replacing adds a final move over the target.
 */
#include <windows.h>

#include <cstring>
#include <cwctype>
#include <memory>

#include "platform/com_win.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/files_detail.h"
#include "platform/text.h"
#include "platform/wide_win.h"

namespace pw::files {

extern const char kPathDelimiter = '\\';

namespace {

using detail::Failure;
using detail::FailureText;
using detail::TooLarge;

// The cast relies on wchar_t being a 16-bit UTF-16 unit on Windows.
std::string Ansi(const wchar_t* wide) {
  return Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(wide)));
}

std::string Reason(DWORD code) {
  std::u16string text = com::SystemMessage(code);
  if (text.empty()) return "Error " + std::to_string(code);
  return Utf16ToAnsi(text);
}

bool EndsInTxt(const wchar_t* name) {
  std::wstring n(name);
  if (n.size() < 4) return false;
  std::wstring tail = n.substr(n.size() - 4);
  for (wchar_t& c : tail) c = static_cast<wchar_t>(std::towlower(c));
  return tail == L".txt";
}

// Sole owner of a file handle. INVALID_HANDLE_VALUE marks it as empty, which is why Close stores
// it: the destructor then does not close the same handle twice.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  // Closes now; the error code when closing failed, else 0.
  DWORD Close() {
    BOOL ok = CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok ? 0 : GetLastError();
  }

 private:
  HANDLE h_;
};

}  // namespace

std::vector<std::string> ListTxtEntries(const std::string& prefix) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  // Closed however the listing ends, a failed allocation included.
  std::unique_ptr<void, BOOL(WINAPI*)(HANDLE)> find(
      FindFirstFileW((WideText(prefix) + L"*.txt").c_str(), &data), FindClose);
  // FindFirstFileW reports failure with INVALID_HANDLE_VALUE, which is not null, so unique_ptr
  // would pass it to FindClose; release prevents that.
  if (find.get() == INVALID_HANDLE_VALUE) {
    find.release();
    return names;
  }
  // The first entry is already in data when the search opens, so it is handled before
  // FindNextFileW is asked for another.
  do {
    // "*.txt" also matches a longer extension through its short 8.3 name.
    if (EndsInTxt(data.cFileName)) names.push_back(Ansi(data.cFileName));
  } while (FindNextFileW(find.get(), &data));
  return names;
}

std::string ReadWholeFile(const std::string& path, std::uint64_t maxBytes) {
  // Sharing for reading only makes the open fail while another handle has the file open for
  // writing, and keeps new writers out until this one closes.
  Handle file(CreateFileW(WideText(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) throw Error(FailureText(Failure::Open, path, Reason(GetLastError())));
  // A pipe or a device behind the name is no file to read.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    throw Error(FailureText(Failure::Open, path, Reason(ERROR_INVALID_FUNCTION)));
  }
  std::string content;
  LARGE_INTEGER size{};
  // The size serves for early refusal and to reserve memory. If it cannot be had, reading goes on
  // and the check in the loop alone keeps the limit.
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
    if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) throw TooLarge(path, maxBytes);
    content.reserve(static_cast<size_t>(size.QuadPart));
  }
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) {
      throw Error(FailureText(Failure::Read, path, Reason(GetLastError())));
    }
    if (n == 0) break;
    // A file that grows while it is read is read on to its end, or to its limit.
    if (n > maxBytes - content.size()) throw TooLarge(path, maxBytes);
    content.append(buffer, n);
  }
  return content;
}

bool HasContent(const std::string& path, std::string_view bytes) {
  Handle file(CreateFileW(WideText(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE || GetFileType(file.get()) != FILE_TYPE_DISK) return false;
  LARGE_INTEGER size{};
  // A different size settles the answer without reading a byte.
  if (!GetFileSizeEx(file.get(), &size) || static_cast<unsigned long long>(size.QuadPart) != bytes.size()) return false;
  char buffer[65536];
  size_t compared = 0;
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) return false;
    if (n == 0) return compared == bytes.size();
    // The length test comes first, so memcmp never runs past the end of bytes should the file have
    // more to give than its size said.
    if (n > bytes.size() - compared || std::memcmp(buffer, bytes.data() + compared, n) != 0) return false;
    compared += n;
  }
}

bool Exists(const std::string& path) { return GetFileAttributesW(WideText(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

namespace {

// Writes every byte; a write the fault hook fails stops half-way.
DWORD WriteAll(HANDLE file, const std::string& bytes, const std::string& path) {
  const DWORD injected = static_cast<DWORD>(detail::InjectedFault(WriteStep::Write, path));
  // With a fault injected, 5 bytes become 2: those are really written, then the injected code is
  // returned.
  const size_t size = injected != 0 ? bytes.size() / 2 : bytes.size();
  size_t done = 0;
  while (done < size) {
    // WriteFile takes a 32-bit count, so large texts go out in pieces of at most 1 GiB; 2.5 GiB
    // takes pieces of 1, 1 and 0.5.
    DWORD chunk = size - done > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size - done);
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return GetLastError();
    done += written;
  }
  return injected;
}

DWORD Flush(HANDLE file, const std::string& path) {
  if (DWORD injected = static_cast<DWORD>(detail::InjectedFault(WriteStep::Flush, path))) return injected;
  return FlushFileBuffers(file) ? 0 : GetLastError();
}

// CreateFileW for a file that must not exist yet; the last error set on failure.
HANDLE CreateNew(const std::wstring& systemPath, const std::string& path) {
  if (DWORD injected = static_cast<DWORD>(detail::InjectedFault(WriteStep::Create, path))) {
    // Callers read GetLastError after a failed create, so an injected code takes the same path as
    // a real one.
    SetLastError(injected);
    return INVALID_HANDLE_VALUE;
  }
  // Share mode 0 keeps everyone else from opening the file until it is closed.
  return CreateFileW(systemPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool WriteNewFile(const std::string& path, const std::string& bytes) {
  const std::wstring target = WideText(path);
  // Answers for a name already taken, folders included, before the Create step is asked.
  // CREATE_NEW still decides when the name is taken between the two calls.
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  Handle file(CreateNew(target, path));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) return false;
    throw Error(FailureText(Failure::Write, path, Reason(err)));
  }
  DWORD err = WriteAll(file.get(), bytes, path);
  if (err == 0) err = Flush(file.get(), path);
  // Closes even after a failure, because the unshared handle would block the deletion below. An
  // earlier error is kept over the one from closing.
  if (DWORD closeErr = file.Close(); err == 0) err = closeErr;
  if (err != 0) {
    DeleteFileW(target.c_str());
    throw Error(FailureText(Failure::Write, path, Reason(err)));
  }
  return true;
}

void ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
  const std::wstring target = WideText(path);
  DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw Error(FailureText(Failure::Write, path, Reason(ERROR_ACCESS_DENIED)));
  }

  std::wstring temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD err = 0;
  // The counter outlives the call, so each try in this process gets a new number. For "a.txt" in
  // process 1234 the first name is "a.txt.~1234-1"; if it is taken, "-2" follows. Any other error
  // ends the tries at once.
  for (unsigned attempt = 0; h == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    static unsigned counter = 0;
    temp = target + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    h = CreateNew(temp, path);
    err = GetLastError();
    if (h == INVALID_HANDLE_VALUE && err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) throw Error(FailureText(Failure::Write, path, Reason(err)));
  Handle file(h);

  // Never returns, so the steps below stop at their first failure. The handle is closed before the
  // deletion, which it would block; after a successful Close it is already empty and is skipped.
  auto fail = [&](DWORD code) {
    if (file.get() != INVALID_HANDLE_VALUE) file.Close();
    DeleteFileW(temp.c_str());
    throw Error(FailureText(Failure::Write, path, Reason(code)));
  };

  if (DWORD writeErr = WriteAll(file.get(), bytes, path)) fail(writeErr);
  if (DWORD flushErr = Flush(file.get(), path)) fail(flushErr);
  // Must come before the move, since the temporary file cannot be renamed while this unshared
  // handle is open.
  if (DWORD closeErr = file.Close()) fail(closeErr);
  if (DWORD injected = static_cast<DWORD>(detail::InjectedFault(WriteStep::Replace, path))) fail(injected);
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    fail(GetLastError());
  }
}

}  // namespace pw::files
