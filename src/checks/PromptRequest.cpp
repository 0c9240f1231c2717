/*
 * Supplies the standard titles and captions, converted from UTF-8 literals to ANSI, and assembles
 * warning requests from them and the caller's texts.
 */
#include "checks/PromptRequest.h"

#include <utility>

#include "platform/text.h"

namespace pw {

std::string StandardYesCaption() { return Utf8ToAnsi("はい(&Y)"); }
std::string StandardNoCaption() { return Utf8ToAnsi("いいえ(&N)"); }
std::string WarningTitle() { return Utf8ToAnsi("警告"); }
std::string ConfirmTitle() { return Utf8ToAnsi("確認"); }

PromptRequest WarningRequest(std::string text, std::string yesCaption, std::string noCaption) {
  // `question` keeps its default of false, which selects the warning icon.
  PromptRequest request;
  request.title = WarningTitle();
  request.text = std::move(text);
  request.yesCaption = std::move(yesCaption);
  request.noCaption = std::move(noCaption);
  return request;
}

}  // namespace pw
