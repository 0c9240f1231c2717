#include "PluginFunction.h"

#include <windows.h>

#include <string>

#include "Platform.h"

namespace pwhost {

#ifdef PWHOST_CHECKS_STACK
// Written out by hand so that no compiler-made frame restores the stack
// pointer from a saved copy before it is measured.
__attribute__((naked)) int CallStdcallCounted(void*, const std::uint32_t*, int, int*) {
  asm volatile(
      "pushl %ebp\n\t"
      "movl %esp, %ebp\n\t"
      "pushl %esi\n\t"
      "pushl %edi\n\t"
      "pushl %ebx\n\t"
      "movl %esp, %esi\n\t"     // the stack pointer before the arguments
      "movl 12(%ebp), %edx\n\t" // words
      "movl 16(%ebp), %ecx\n\t" // count
      "1:\n\t"
      "testl %ecx, %ecx\n\t"
      "jz 2f\n\t"
      "pushl -4(%edx,%ecx,4)\n\t"
      "decl %ecx\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "call *8(%ebp)\n\t"
      "movl %esp, %ecx\n\t"
      "subl %esi, %ecx\n\t"
      "movl 20(%ebp), %edx\n\t" // imbalance
      "movl %ecx, (%edx)\n\t"
      "movl %esi, %esp\n\t"
      "popl %ebx\n\t"
      "popl %edi\n\t"
      "popl %esi\n\t"
      "popl %ebp\n\t"
      "ret\n\t");
}

void StackLeftUnbalanced(const char* name, int pushedBytes, int imbalance) {
  WriteErr(std::string("postwarden-host: ") + name + " left the stack unbalanced: the host pushed " +
           std::to_string(pushedBytes) + " bytes of arguments and the callee removed " +
           std::to_string(pushedBytes + imbalance) + "\n");
  ExitProcess(kExitStackUnbalanced);
}
#endif

}  // namespace pwhost
