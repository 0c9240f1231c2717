#pragma once

// What in the settings file and the mailbox's signature files will not work
// as the user may think: keywords that can never match, signatures that can
// never count, entries the settings dialog would drop on its next save.

#include <string>
#include <vector>

namespace pw::explain {

struct LintFinding {
  std::string kind;     // a short name for scripts, such as "empty-keyword"
  std::string place;    // UTF-8: an element's path in the settings file, or a file's name
  std::string problem;  // UTF-8, for a person
};

// The data folder and the mailbox as the host gives them (ANSI).
std::vector<LintFinding> Lint(const std::string& dataFolder, const std::string& mailBox);

std::string RenderLintText(const std::vector<LintFinding>& findings);
std::string RenderLintJson(const std::vector<LintFinding>& findings);

}  // namespace pw::explain
