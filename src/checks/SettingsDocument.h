#pragma once

// What the three checks share: the settings document, loaded anew for every
// check, and the way they read texts from it and search the body.

#include <memory>
#include <string>

#include "platform/xml.h"

namespace pw::checks {

// The settings file loaded into a new document, or null when it does not
// load (missing, unreadable, not well-formed): the checks then pass silently.
// Throws pw::Error when no XML document can be created at all.
std::unique_ptr<xml::Document> OpenSettingsDocument(const std::string& path);

// An element's own leading text in ANSI: the text of its first child node,
// or empty when it has none. A sub-element in first place (a signature or
// keyword saved with empty text, followed by its domains or messages) is not
// the element's text, so it also gives empty.
std::string LeadingTextAnsi(const xml::Node& element);

// The leading text of the first child element with this name, and whether
// there is one.
bool FirstChildElementText(const xml::Node& element, std::u16string_view name, std::string& ansiText);

// The ANSI text back in UTF-16, as the body is searched: a character that
// Shift_JIS cannot hold has already become '?' on the way to ANSI.
std::u16string SearchForm(const std::string& ansiText);

// Exact, case-sensitive search on UTF-16 code units; an empty needle is never found.
bool Contains(std::u16string_view haystack, std::u16string_view needle);

}  // namespace pw::checks
