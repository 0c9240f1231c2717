#pragma once

// One of the plug-in's callbacks as the host holds it. On 32-bit Windows each
// call goes through a call site that pushes exactly the signature's words and
// then compares the stack pointer with its value before the push: a __stdcall
// callee removes its own arguments, so one that takes a word more or fewer
// than the host pushes leaves the host's stack moved, which the mail client
// would only show later as a crash somewhere else.

#include <cstdint>
#include <type_traits>

#ifdef _WIN32
#define PLUGIN_CALL __stdcall
#else
#define PLUGIN_CALL
#endif

namespace pwhost {

// The host's exit status when a callback left its stack moved.
inline constexpr int kExitStackUnbalanced = 6;

#if defined(_WIN32) && defined(__i386__)
#define PWHOST_CHECKS_STACK 1
// Pushes `count` words (the last first), calls `function` and gives its
// result; `imbalance` receives how many bytes the callee removed beyond those
// pushed (negative when fewer). The stack is restored either way.
int CallStdcallCounted(void* function, const std::uint32_t* words, int count, int* imbalance);

// Reports a callee that left the stack moved and ends the process: nothing
// the host does after that could be trusted.
[[noreturn]] void StackLeftUnbalanced(const char* name, int pushedBytes, int imbalance);
#endif

template <typename Signature>
class PluginFunction;

template <typename... Args>
class PluginFunction<int(Args...)> {
 public:
  using Pointer = int(PLUGIN_CALL*)(Args...);

  void Bind(const char* name, void* address) {
    name_ = name;
    function_ = reinterpret_cast<Pointer>(address);
  }
  explicit operator bool() const { return function_ != nullptr; }

  int operator()(Args... args) const {
#ifdef PWHOST_CHECKS_STACK
    static_assert(((sizeof(Args) == sizeof(std::uint32_t)) && ...), "each argument is one machine word");
    const std::uint32_t words[sizeof...(Args) + 1] = {Word(args)..., 0};
    int imbalance = 0;
    const int result =
        CallStdcallCounted(reinterpret_cast<void*>(function_), words, static_cast<int>(sizeof...(Args)), &imbalance);
    if (imbalance != 0) StackLeftUnbalanced(name_, static_cast<int>(sizeof...(Args) * sizeof(std::uint32_t)), imbalance);
    return result;
#else
    return function_(args...);
#endif
  }

 private:
  template <typename T>
  static std::uint32_t Word(T value) {
    if constexpr (std::is_pointer_v<T>) {
      return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value));
    } else {
      return static_cast<std::uint32_t>(value);
    }
  }

  const char* name_ = "";
  Pointer function_ = nullptr;
};

}  // namespace pwhost
