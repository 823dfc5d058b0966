#pragma once
// User-visible text, held by value as UTF-8. An empty text is a valid value.

#include <string>
#include <utility>

namespace Vorn {

class UString {
 public:
  UString() = default;
  UString(const char* text) : text_(text ? text : "") {}  // null reads as empty
  explicit UString(std::string text) : text_(std::move(text)) {}

  const char* c_str() const { return text_.c_str(); }
  const std::string& str() const { return text_; }
  bool empty() const { return text_.empty(); }
  std::size_t length() const { return text_.size(); }

  friend bool operator==(const UString& a, const UString& b) { return a.text_ == b.text_; }
  friend bool operator!=(const UString& a, const UString& b) { return !(a == b); }

 private:
  std::string text_;
};

// A C string of a text for a caller that copies it into a buffer of its
// own; it lives as long as the converter.
class TemporaryNameString {
 public:
  explicit TemporaryNameString(const UString& text) : text_(text.str()) {}
  const char* c_str() const { return text_.c_str(); }
  operator const char*() const { return text_.c_str(); }

 private:
  std::string text_;
};

}  // namespace Vorn
