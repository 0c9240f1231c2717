/*
 * No presser exists on this platform: Start fails with a reason, which setup prints before it
 * exits with kExitUsage.
 */
#include "FormPresser.h"

namespace pwhost {

std::unique_ptr<FormPresser> FormPresser::Start(const std::vector<std::string>&, std::string& error) {
  error = "--press drives forms, which this platform does not show: answer on standard input";
  return nullptr;
}

}  // namespace pwhost
