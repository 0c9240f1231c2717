#include "SourceText.h"

namespace pwhost {

std::optional<SourceText> SourceText::Map(const std::string&) { return std::nullopt; }

void SourceText::LetPagesGoBefore(std::size_t) const noexcept {}

void SourceText::Unmap() noexcept {}

}  // namespace pwhost
