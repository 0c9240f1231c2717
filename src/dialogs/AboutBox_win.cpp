#include "dialogs/PostwardenAboutForm_win.h"

#include <memory>

#include "dialogs/AboutBox.h"

namespace pw {

PostwardenAboutForm::PostwardenAboutForm(HWND ownerWindow, Form* ownerForm)
    : AboutForm(ownerWindow, ownerForm, PostwardenAboutDesign()) {}

void ShowAboutBox(void* ownerWindow) {
  auto form = std::make_unique<PostwardenAboutForm>(static_cast<HWND>(ownerWindow), nullptr);
  form->ShowModal();
}

}  // namespace pw
