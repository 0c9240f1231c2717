/*
 * Asks for one line of text in a modal dialog. InputKeyword fills the prompt and the edit box
 * before showing the form and reads the box afterwards; the two buttons merely set the modal
 * result that ends the showing.
 */
#include "settings/uInputKey_win.h"

#include <memory>

#include "platform/text.h"
#include "settings/uInputKey.h"

namespace pw {

T_InputKey::T_InputKey(HWND ownerWindow)
    : Form(ownerWindow, nullptr, {.clientWidth = 371, .clientHeight = 105, .placement = controls::Placement::ScreenCenter}) {
  lblMessageDialog = AddLabel(kInputKeyLabelId, {16, 12, 337, 17}, {}, controls::LabelSize::Fixed);
  edtKey = AddEdit(kInputKeyEditId, {16, 40, 337, 20});
  controls::LimitBytes(edtKey, kKeywordMaxBytes);
  btnOK = AddButton(kInputKeyOkId, {96, 68, 85, 25}, "&OK");
  btnCancele = AddButton(kInputKeyCancelId, {192, 68, 85, 25}, Utf8ToAnsi("キャンセル(&C)"));
  OnClick(btnOK, [this] { btnOKClick(); });
  OnClick(btnCancele, [this] { btnCanceleClick(); });
}

void T_InputKey::btnOKClick() { SetModalResult(controls::kResultOk); }

void T_InputKey::btnCanceleClick() { SetModalResult(controls::kResultCancel); }

bool InputKeyword(void* ownerWindow, const std::string& caption, const std::string& prompt, std::string& text) {
  auto dialog = std::make_unique<T_InputKey>(static_cast<HWND>(ownerWindow));
  dialog->SetCaption(caption);
  controls::Form::SetText(dialog->lblMessageDialog, prompt);
  controls::Form::SetText(dialog->edtKey, text);
  // Any result but OK leaves the caller's text as it was.
  if (dialog->ShowModal() != controls::kResultOk) return false;
  // The box is read while the dialog object still exists, as its controls go with it.
  text = controls::Form::Text(dialog->edtKey);
  return true;
}

}  // namespace pw
