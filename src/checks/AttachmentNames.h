#pragma once

// The names of the files a message carries, read from its MIME parts as the
// recipient check lists them: the "filename" parameter of Content-Disposition,
// else the "name" parameter of Content-Type; RFC 2231 continuations and
// charsets, RFC 2047 encoded words (B and Q) in ISO-2022-JP, Shift_JIS,
// UTF-8, US-ASCII and ISO-8859-1; folded header lines. What cannot be
// decoded is kept as it stands. Nothing here throws for any input.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pw::checks {

// Every named part of the message source (ANSI), in the source's order.
// Names are ANSI; a control character in a decoded name becomes '?'.
std::vector<std::string> AttachmentFileNames(std::string_view source) noexcept;

// The bytes of a charset as ANSI, or nothing when the charset is unknown or
// the bytes are not valid in it.
std::optional<std::string> CharsetToAnsi(std::string_view charset, std::string_view bytes);

// RFC 2047 encoded words in `text` decoded to ANSI; the text between them as
// it stands, and a word that cannot be decoded as it stands.
std::string DecodeEncodedWords(std::string_view text);

// The unfolded value of one header field with its parameters, as
// "type; name=value; ...": the named parameter's decoded value, if any.
// `name` is lower case ("filename", "name").
std::optional<std::string> ParameterValue(std::string_view fieldValue, std::string_view name);

}  // namespace pw::checks
