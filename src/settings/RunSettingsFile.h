#pragma once

// The settings file as the checks of one outgoing run read it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/CheckSettings.h"
#include "platform/xml.h"

namespace pw {

// The settings file read for the checks, or nothing when it does not load
// (missing, unreadable, not well-formed): the checks then pass silently. Only
// the elements the checks read are kept, listed by schema::CheckedList: see
// xml::Selection. Throws pw::Error when no XML engine can be created.
std::optional<xml::Selection> SelectSettings(const std::string& path);
std::optional<xml::Selection> SelectSettingsIn(std::string_view fileBytes);

// One loaded settings file as the checks read it. Sub-elements are read only
// for the keywords and signatures a check acts on.
class RunSettingsFile : public checks::CheckSettings {
 public:
  explicit RunSettingsFile(xml::Selection selection) : selection_(std::move(selection)) {}

  const checks::KeywordList& FeelingKeywords() override;
  const checks::KeywordList& AttachmentKeywords() override;
  const checks::SignatureList& Signatures() override;
  // The first scope element under the root.
  const checks::KeywordScope& Scope() override;
  // The first recipient element under the root.
  const checks::RecipientRules& Recipients() override;
  std::optional<std::string> ConfirmationMessage(std::size_t keyword) override;
  std::optional<std::string> SignatureName(std::size_t signature) override;
  std::vector<std::string> AllowedDomains(std::size_t signature) override;

 private:
  void ReadKeywordLists();
  checks::KeywordList ReadKeywords(std::size_t list, std::vector<std::u16string>& searchForms) const;

  xml::Selection selection_;
  std::optional<checks::KeywordList> feeling_;
  std::optional<checks::KeywordList> attachment_;
  std::optional<checks::SignatureList> signatures_;
  std::optional<checks::KeywordScope> scope_;
  std::optional<checks::RecipientRules> recipients_;
};

}  // namespace pw
