#include "unit/settings_test_support.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

namespace pw::test {

void Lengthen(const std::string& ansiPath, std::uint64_t size) {
#ifdef _WIN32
  // The C runtime's truncation refuses a size beyond the disk's free space,
  // which a file that is never written does not take.
  HANDLE file = CreateFileW(FsPath(ansiPath).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + ansiPath);
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  const bool lengthened = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  if (!lengthened) throw std::runtime_error("cannot lengthen " + ansiPath);
#else
  std::filesystem::resize_file(FsPath(ansiPath), size);
#endif
}

}  // namespace pw::test
