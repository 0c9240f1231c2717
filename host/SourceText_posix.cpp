/*
 * Maps a regular file privately and read-only, and hands its pages back in part by madvise or
 * altogether by munmap.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SourceText.h"

namespace pwhost {

std::optional<SourceText> SourceText::Map(const std::string& utf8Path) {
  const int fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  void* view = MAP_FAILED;
  const long page = ::sysconf(_SC_PAGESIZE);
  // With pages of 4096 bytes, a file of 5000 leaves 3192 zero bytes behind its end, while one of
  // 8192 leaves none to serve as the NUL. mmap also refuses a length of 0.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && page > 0 && st.st_size % page != 0) {
    view = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  }
  ::close(fd);
  if (view == MAP_FAILED) return std::nullopt;
  SourceText text;
  text.mapped_ = static_cast<const char*>(view);
  text.size_ = static_cast<std::size_t>(st.st_size);
  return text;
}

void SourceText::LetPagesGoBefore(std::size_t end) const noexcept {
  if (mapped_ == nullptr) return;
  // madvise takes whole pages, rounding the length up: the page the
  // decoding is still in stays.
  if (end < size_) {
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    // With the same pages, 10000 becomes 8192; 3000 becomes 0, and nothing is let go.
    end -= end % static_cast<std::size_t>(page);
  } else {
    end = size_;
  }
  if (end > 0) ::madvise(const_cast<char*>(mapped_), end, MADV_DONTNEED);
}

void SourceText::Unmap() noexcept {
  if (mapped_ != nullptr) ::munmap(const_cast<char*>(mapped_), size_);
  // Cleared so that a second call does nothing.
  mapped_ = nullptr;
  size_ = 0;
}

}  // namespace pwhost
