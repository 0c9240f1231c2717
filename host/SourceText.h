#pragma once

// A message source as the host keeps it for the plug-in: its bytes, always
// followed by a NUL, either held in a text of the host's own or mapped
// straight from the message file, so that a message of many megabytes is not
// copied into fresh memory before the plug-in reads it.
// On both, Map maps the file read-only when the page its last byte lies in
// has room for the NUL (the system fills the rest of that page with zeros);
// else it gives nothing, and the caller reads.
//   POSIX:   mmap. LetPagesGo takes the mapped pages (all, or those wholly
//            before a place) out of the process's memory; they are read
//            from the file again when next touched.
//   Windows: CreateFileMapping and MapViewOfFile; the file cannot be
//            changed or deleted while it is mapped. LetPagesGo does nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pwhost {

// The text up to its first NUL, as strlen would measure it, looked at eight
// bytes at a time and never past the view: the C runtime's strlen looks at
// one byte at a time on some systems, and a source is megabytes long.
std::string_view UpToNul(std::string_view text);

class SourceText {
 public:
  SourceText() = default;
  explicit SourceText(std::string text) : owned_(std::move(text)) {}
  SourceText(SourceText&& other) noexcept;
  SourceText& operator=(SourceText&& other) noexcept;
  SourceText(const SourceText&) = delete;
  SourceText& operator=(const SourceText&) = delete;
  ~SourceText() { Unmap(); }

  // The file at a UTF-8 path, mapped; nothing when it cannot be.
  static std::optional<SourceText> Map(const std::string& utf8Path);

  const char* c_str() const { return mapped_ ? mapped_ : owned_.c_str(); }
  // Whether `text` points into this source.
  bool Holds(const char* text) const;
  // Once decoded the source is seldom read again, and a mapped source of many
  // megabytes would go on counting in the process's memory beside the
  // decoded text and the plug-in's own copy. The pages of a private mapping
  // that was never written already read what the file holds at each fault,
  // so the text reads the same after as before.
  void LetPagesGo() const noexcept { LetPagesGoBefore(size_); }
  // The same for the pages that lie wholly before byte `end`, as a decoding
  // moves on.
  void LetPagesGoBefore(std::size_t end) const noexcept;
  std::string_view View() const { return mapped_ ? std::string_view(mapped_, size_) : std::string_view(owned_); }

 private:
  void Unmap() noexcept;

  std::string owned_;
  const char* mapped_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace pwhost
