/*
 * Builds JSON text by appending to one string, with a single flag for whether a comma is due
 * before the next item. Opening a container or writing a key clears the flag, and closing a
 * container sets it, since the container is itself an item of the one around it. So BeginArray,
 * Number(1), Number(2), EndArray gives [1,2]. Keys and string values alike go through JsonString.
 */
#include "explain/Json.h"

#include <cstdio>

#include "explain/Visible.h"

namespace pw::explain {

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t c = 0;
    const std::size_t length = CharacterAt(utf8, at, c);
    if (length == 0) {
      // JSON text is UTF-8 throughout: a stray byte becomes U+FFFD.
      out += "\\ufffd";
      // Only one byte is passed over, so a whole character right after the stray byte is still
      // read.
      ++at;
      continue;
    }
    if (c == U'"') out += "\\\"";
    else if (c == U'\\') out += "\\\\";
    else if (c == U'\n') out += "\\n";
    else if (c == U'\r') out += "\\r";
    else if (c == U'\t') out += "\\t";
    else if (IsHiddenCharacter(c)) {
      char escaped[16];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out.append(utf8.substr(at, length));
    }
    at += length;
  }
  return out + "\"";
}

void JsonWriter::Separate() {
  if (needComma_) text_ += ',';
  needComma_ = true;
}

JsonWriter& JsonWriter::BeginObject() {
  Separate();
  text_ += '{';
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  text_ += '}';
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Separate();
  text_ += '[';
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  text_ += ']';
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  Separate();
  text_ += JsonString(name) + ':';
  // The value follows the key without a comma.
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
  Separate();
  text_ += JsonString(utf8);
  return *this;
}

JsonWriter& JsonWriter::Number(std::size_t value) {
  Separate();
  text_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  Separate();
  text_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separate();
  text_ += "null";
  return *this;
}

}  // namespace pw::explain
