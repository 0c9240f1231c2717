#pragma once

// A small writer of JSON text for the reports that scripts read.

#include <string>
#include <string_view>

namespace pw::explain {

// A UTF-8 text as a JSON string, quotes included.
std::string JsonString(std::string_view utf8);

// Builds one JSON value; the caller pairs the opening and closing calls.
class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view name);
  JsonWriter& String(std::string_view utf8);
  JsonWriter& Number(std::size_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  const std::string& Text() const { return text_; }

 private:
  void Separate();

  std::string text_;
  bool needComma_ = false;
};

}  // namespace pw::explain
