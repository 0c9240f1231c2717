/*
 * Lays out a form with a prompt, an edit box and two buttons, and wraps one modal showing of it.
 * InputKeyword sets the texts before the showing, which blocks, and reads the edit box only after
 * OK, so any other result leaves the caller's text alone.
 */
#include "dialogs/InputKeyDialog_win.h"

#include <memory>

#include "platform/text.h"
#include "dialogs/InputKeyDialog.h"

namespace pw {

InputKeyDialog::InputKeyDialog(HWND ownerWindow)
    : Form(ownerWindow, nullptr, {.clientWidth = 371, .clientHeight = 105, .placement = ui::Placement::ScreenCenter}) {
  prompt_ = AddLabel(kInputKeyLabelId, {16, 12, 337, 17}, {}, ui::LabelSize::Fixed);
  keyword_ = AddEdit(kInputKeyEditId, {16, 40, 337, 20});
  // The same limit the terminal form cuts its line to.
  ui::LimitBytes(keyword_, kKeywordMaxBytes);
  okButton_ = AddButton(kInputKeyOkId, {96, 68, 85, 25}, "&OK");
  cancelButton_ = AddButton(kInputKeyCancelId, {192, 68, 85, 25}, Utf8ToAnsi("キャンセル(&C)"));
  OnClick(okButton_, [this] { OkClicked(); });
  OnClick(cancelButton_, [this] { CancelClicked(); });
}

void InputKeyDialog::OkClicked() { SetModalResult(ui::kResultOk); }

void InputKeyDialog::CancelClicked() { SetModalResult(ui::kResultCancel); }

bool InputKeyword(void* ownerWindow, const std::string& caption, const std::string& prompt, std::string& text) {
  auto dialog = std::make_unique<InputKeyDialog>(static_cast<HWND>(ownerWindow));
  dialog->SetCaption(caption);
  ui::Form::SetText(dialog->prompt_, prompt);
  ui::Form::SetText(dialog->keyword_, text);
  if (dialog->ShowModal() != ui::kResultOk) return false;
  // Read while dialog is still in scope, since the edit box belongs to the form.
  text = ui::Form::Text(dialog->keyword_);
  return true;
}

}  // namespace pw
