#include "checks/PromptRequest.h"

#include "platform/text.h"

namespace pw {

std::string StandardYesCaption() { return Utf8ToAnsi("はい(&Y)"); }
std::string StandardNoCaption() { return Utf8ToAnsi("いいえ(&N)"); }
std::string WarningTitle() { return Utf8ToAnsi("警告"); }
std::string ConfirmTitle() { return Utf8ToAnsi("確認"); }

}  // namespace pw
