/*
 * Gives the common about box the plug-in's design values and shows it modally; the form lives for
 * that one call, and its result is dropped.
 */
#include "about/uPostwardenAboutForm_win.h"

#include <memory>

#include "about/uPostwardenAboutForm.h"

namespace pw {

T_PostwardenAboutForm::T_PostwardenAboutForm(HWND ownerWindow, Form* ownerForm)
    : T_DRQBaseCommonAboutForm(ownerWindow, ownerForm, PostwardenAboutDesign()) {}

void ShowAboutBox(void* ownerWindow) {
  auto form = std::make_unique<T_PostwardenAboutForm>(static_cast<HWND>(ownerWindow), nullptr);
  form->ShowModal();
}

}  // namespace pw
