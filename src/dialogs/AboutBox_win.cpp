/*
 * Builds the about form for one modal showing and destroys it on return.
 */
#include <memory>

#include "dialogs/AboutBox.h"
#include "dialogs/AboutForm_win.h"

namespace pw {

void ShowAboutBox(void* ownerWindow) {
  auto form = std::make_unique<AboutForm>(static_cast<HWND>(ownerWindow), nullptr);
  form->ShowModal();
}

}  // namespace pw
