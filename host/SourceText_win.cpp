#include <windows.h>

#include <cstdint>
#include <string>

#include "SourceText.h"

namespace pwhost {

namespace {

std::wstring WidePath(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

}  // namespace

std::optional<SourceText> SourceText::Map(const std::string& utf8Path) {
  const std::wstring path = WidePath(utf8Path);
  if (path.empty()) return std::nullopt;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size{};
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  HANDLE mapping = nullptr;
  // The system fills the rest of the last page with zeros: the NUL after
  // the text is there when the text does not end on a page.
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && static_cast<ULONGLONG>(size.QuadPart) <= SIZE_MAX / 2 &&
      system.dwPageSize > 0 && size.QuadPart % system.dwPageSize != 0) {
    mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  }
  CloseHandle(file);
  if (mapping == nullptr) return std::nullopt;
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  // The view keeps the mapping alive.
  CloseHandle(mapping);
  if (view == nullptr) return std::nullopt;
  SourceText text;
  text.mapped_ = static_cast<const char*>(view);
  text.size_ = static_cast<std::size_t>(size.QuadPart);
  return text;
}

void SourceText::Unmap() noexcept {
  if (mapped_ != nullptr) UnmapViewOfFile(mapped_);
  mapped_ = nullptr;
  size_ = 0;
}

void SourceText::LetPagesGoBefore(std::size_t) const noexcept {}

}  // namespace pwhost
