// SPDX-License-Identifier: LGPL-2.1-or-later
// syllable_composer.cpp — key-by-key composition on the key layouts and re-parsing
// on Hanyu Pinyin.
#include "engine/composition/syllable_composer.h"

#include "engine/composition/bopomofo_layout.h"
#include "engine/composition/pinyin.h"

namespace quillmark {
namespace {

// Only 2 to 5 count as tone digits, so on Hanyu Pinyin a 1 is refused like any other non-letter.
bool isToneDigit(char c) { return c >= '2' && c <= '5'; }

}  // namespace

void SyllableComposer::clear() {
  pinyinText_.clear();
  syllable_ = {};
}

void SyllableComposer::setLayout(BopomofoLayout layout) {
  clear();
  layout_ = layout;
}

bool SyllableComposer::inputKey(char32_t c) {
  if (c > 0x7F) return false;
  char key = static_cast<char>(c);
  if (key >= 'A' && key <= 'Z') key = static_cast<char>(key - 'A' + 'a');

  if (layout_ == BopomofoLayout::HanyuPinyin) {
    // With "ma3" typed, a letter is refused; with nothing typed, a tone digit is refused.
    const bool afterTone = !pinyinText_.empty() && isToneDigit(pinyinText_.back());
    const bool accepted = (key >= 'a' && key <= 'z') ? !afterTone : (isToneDigit(key) && !pinyinText_.empty());
    if (!accepted) return false;
    pinyinText_.push_back(key);
    syllable_ = parsePinyinSyllable(pinyinText_);
    return true;
  }

  // On key layouts the typed keys are not stored. The sequence is rebuilt from the syllable, the
  // new key is appended, and the whole sequence is recomposed.
  if (layoutComponentsForKey(layout_, key).empty()) return false;
  std::string keys = keySequence(layout_);
  keys.push_back(key);
  syllable_ = composeSyllable(keys, layout_);
  return true;
}

bool SyllableComposer::backspace() {
  if (layout_ == BopomofoLayout::HanyuPinyin) {
    if (pinyinText_.empty()) return false;
    pinyinText_.pop_back();  // only ASCII is ever typed
    syllable_ = parsePinyinSyllable(pinyinText_);
    return true;
  }
  // The key removed is the last of the regenerated sequence, which is in field order, not
  // necessarily the last key typed.
  std::string keys = keySequence(layout_);
  if (keys.empty()) return false;
  keys.pop_back();
  syllable_ = composeSyllable(keys, layout_);
  return true;
}

std::string SyllableComposer::keySequence(BopomofoLayout layout) const { return layoutKeySequence(syllable_, layout); }

std::string SyllableComposer::displayText() const {
  // Key layouts show the syllable's Zhuyin, not the keys that typed it.
  return layout_ == BopomofoLayout::HanyuPinyin ? pinyinText_ : syllable_.toZhuyin();
}

std::string SyllableComposer::typedText() const {
  return layout_ == BopomofoLayout::HanyuPinyin ? pinyinText_ : keySequence(layout_);
}

}  // namespace quillmark
