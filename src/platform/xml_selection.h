#pragma once

// How a selection is taken from a reader's events, for every reader that
// builds one: libxml2's SAX parser, which hands over UTF-8, and the plain
// reader of the forms the settings dialog writes, which reads UTF-16. Only
// the open elements are kept; an element is copied when it is asked for, is
// the root, or is a child element of an element asked for or of the root.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "platform/xml.h"

namespace pw::xml::detail {

inline std::u16string ToUtf16(std::string_view utf8) { return Utf8ToUtf16(utf8); }
inline std::u16string ToUtf16(std::u16string_view text) { return std::u16string(text); }

template <typename Char>
class SelectionBuilder {
 public:
  using String = std::basic_string<Char>;
  using View = std::basic_string_view<Char>;

  explicit SelectionBuilder(std::vector<String> names) : names_(std::move(names)) {
    selection_.elements.resize(names_.size());
  }

  Selection Take() { return std::move(selection_); }

  // `addAttributes(HeldNode&, Interning)` is called only when the element is
  // copied; it adds the element's attributes through the interning given.
  template <typename AddAttributes>
  void StartElement(View name, AddAttributes addAttributes) {
    Frame* parent = open_.empty() ? nullptr : &open_.back();
    if (parent) EndText(*parent);

    std::shared_ptr<HeldNode> held;
    const bool parentKeeps = parent && parent->keepsChildren;
    std::size_t wanted = names_.size();
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == name) {
        wanted = i;
        break;
      }
    }
    const bool keeps = open_.empty() || wanted < names_.size();
    if (keeps || parentKeeps) {
      held = std::make_shared<HeldNode>(NodeKind::Element, Interned(name));
      addAttributes(*held, [this](View attributeName) { return Interned(attributeName); });
      if (wanted < names_.size()) selection_.elements[wanted].push_back(held);
      if (open_.empty()) selection_.root = held;
      if (parentKeeps) parent->held->AddChildElement(held);
    }
    if (parent && parent->awaitingFirst) {
      parent->awaitingFirst = false;
      if (held) {
        parent->held->SetFirstChild(held);
      } else {
        parent->held->SetFirstChild(NodeKind::Element, Interned(name));
      }
    }
    Frame& frame = open_.emplace_back();
    frame.held = std::move(held);
    frame.keepsChildren = keeps;
    frame.awaitingFirst = frame.held != nullptr;
    frame.collectsTexts = frame.held != nullptr && parentKeeps;
  }

  void EndElement() {
    if (open_.empty()) return;
    Frame& frame = open_.back();
    EndText(frame);
    if (frame.collectsTexts) frame.held->SetDirectText(ToUtf16(View(frame.texts)));
    open_.pop_back();
  }

  // Adjacent texts make one node, and so do adjacent CDATA sections; a text
  // and a CDATA section do not.
  void Characters(View text, bool cdata) {
    if (open_.empty()) return;
    Frame& frame = open_.back();
    if (frame.collectsTexts) frame.texts.append(text);
    if (frame.awaitingFirst) {
      frame.awaitingFirst = false;
      frame.held->SetFirstChild(NodeKind::Text, cdata ? CdataName() : TextName());
      frame.growing = true;
      frame.growingCdata = cdata;
    } else if (!frame.growing || frame.growingCdata != cdata) {
      EndText(frame);
      return;
    }
    frame.text.append(text);
  }

  // Whether the characters that follow would be kept: a reader that
  // decodes them itself may then skip the decoding.
  bool KeepsCharacters() const {
    return !open_.empty() && (open_.back().awaitingFirst || open_.back().growing || open_.back().collectsTexts);
  }

  void Other(NodeKind kind, std::u16string name, std::u16string text) {
    if (open_.empty()) return;
    Frame& frame = open_.back();
    EndText(frame);
    if (!frame.awaitingFirst) return;
    frame.awaitingFirst = false;
    frame.held->SetFirstChild(kind, std::make_shared<const std::u16string>(std::move(name)), std::move(text));
  }

 private:
  struct Frame {
    std::shared_ptr<HeldNode> held;
    bool keepsChildren = false;
    bool awaitingFirst = false;
    // Whether the first child is a text still being read.
    bool growing = false;
    bool growingCdata = false;
    String text;
    // A child element of a kept element keeps its DirectText, read whole.
    bool collectsTexts = false;
    String texts;
  };

  // A file holds few names; past a few dozen they are no longer shared.
  HeldNode::Name_t Interned(View name) {
    for (const auto& [known, held] : interned_) {
      if (known == name) return held;
    }
    auto held = std::make_shared<const std::u16string>(ToUtf16(name));
    if (interned_.size() < 64) interned_.emplace_back(String(name), held);
    return held;
  }
  HeldNode::Name_t TextName() {
    if (!textName_) textName_ = std::make_shared<const std::u16string>(u"#text");
    return textName_;
  }
  HeldNode::Name_t CdataName() {
    if (!cdataName_) cdataName_ = std::make_shared<const std::u16string>(u"#cdata-section");
    return cdataName_;
  }

  static void EndText(Frame& frame) {
    if (!frame.growing) return;
    frame.held->FirstTextToFill() = ToUtf16(View(frame.text));
    frame.growing = false;
    frame.text.clear();
  }

  std::vector<String> names_;
  std::vector<std::pair<String, HeldNode::Name_t>> interned_;
  HeldNode::Name_t textName_;
  HeldNode::Name_t cdataName_;
  std::vector<Frame> open_;
  Selection selection_;
};

}  // namespace pw::xml::detail
