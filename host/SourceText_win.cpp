#include "SourceText.h"

namespace pwhost {

std::optional<SourceText> SourceText::Map(const std::string&) { return std::nullopt; }

void SourceText::Unmap() noexcept {}

}  // namespace pwhost
