#pragma once

// Small COM helpers for the Windows sources: an interface pointer that owns
// one reference, BSTR and VARIANT owners, the system's text for an error code,
// and HRESULTs turned into pw::Error.
// Windows only: included by _win.cpp files alone.

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"
#include "platform/text.h"

namespace pw::com {

template <class T>
class Ptr {
 public:
  Ptr() = default;
  // Takes over a reference the caller already holds.
  static Ptr Attach(T* p) {
    Ptr out;
    out.p_ = p;
    return out;
  }
  Ptr(const Ptr& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  Ptr(Ptr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  Ptr& operator=(Ptr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~Ptr() { Reset(); }

  void Reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For an out parameter: releases what was held first.
  T** Put() {
    Reset();
    return &p_;
  }

  // Another interface of the same object, or null when it has none.
  template <class U>
  Ptr<U> As(const IID& iid) const {
    Ptr<U> out;
    if (p_) p_->QueryInterface(iid, reinterpret_cast<void**>(out.Put()));
    return out;
  }

  // The same object seen through a base interface.
  template <class U>
  Ptr<U> Up() const {
    U* base = p_;
    if (base) base->AddRef();
    return Ptr<U>::Attach(base);
  }

 private:
  T* p_ = nullptr;
};

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text)
      : b_(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()))) {
    if (!b_) throw Error("out of memory (BSTR)");
  }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(b_); }

  BSTR Get() const { return b_; }
  BSTR* Put() {
    SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }
  std::u16string Str() const {
    return b_ ? std::u16string(reinterpret_cast<const char16_t*>(b_), SysStringLen(b_)) : std::u16string();
  }

 private:
  BSTR b_ = nullptr;
};

class Variant {
 public:
  Variant() { VariantInit(&v_); }
  explicit Variant(bool value) {
    VariantInit(&v_);
    v_.vt = VT_BOOL;
    v_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  }
  explicit Variant(long value) {
    VariantInit(&v_);
    v_.vt = VT_I4;
    v_.lVal = value;
  }
  explicit Variant(std::u16string_view text) {
    VariantInit(&v_);
    v_.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
    if (!v_.bstrVal) throw Error("out of memory (BSTR)");
    v_.vt = VT_BSTR;
  }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { VariantClear(&v_); }

  const VARIANT& Get() const { return v_; }
  VARIANT* Put() {
    VariantClear(&v_);
    return &v_;
  }

 private:
  VARIANT v_;
};

inline void TrimLineEnd(std::u16string& text) {
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) text.pop_back();
}

// The system's text for an error code or HRESULT, empty when it has none.
inline std::u16string SystemMessage(DWORD code) {
  std::u16string text;
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (n && buffer) text.assign(reinterpret_cast<const char16_t*>(buffer), n);
  if (buffer) LocalFree(buffer);
  TrimLineEnd(text);
  return text;
}

// The reason for a failed call: the object's own error description when it
// left one, else the system's text for the code; the code itself follows.
inline std::string DescribeHresult(HRESULT hr) {
  std::u16string reason;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) == S_OK && info) {
    Bstr description;
    if (SUCCEEDED(info->GetDescription(description.Put()))) reason = description.Str();
    info->Release();
  }
  TrimLineEnd(reason);
  if (reason.empty()) reason = SystemMessage(static_cast<DWORD>(hr));
  char code[32];
  wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
  std::string text = reason.empty() ? std::string() : Utf16ToAnsi(reason) + " ";
  return text + "(HRESULT " + code + ")";
}

// Throws pw::Error with `what` (UTF-8) and the reason when hr is a failure.
inline void Check(HRESULT hr, std::string_view what) {
  if (FAILED(hr)) throw Error(Utf8ToAnsi(what) + ": " + DescribeHresult(hr));
}

}  // namespace pw::com
