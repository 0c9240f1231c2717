/*
 * Gives no presser for any script, only a message pointing to standard input.
 */
#include "Presser.h"

namespace pwhost {

std::unique_ptr<Presser> Presser::Start(std::vector<std::string>, std::string& error) {
  error = "--press answers dialogs, which this platform does not show: answer on standard input";
  return nullptr;
}

}  // namespace pwhost
