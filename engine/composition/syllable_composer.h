// SPDX-License-Identifier: LGPL-2.1-or-later
// syllable_composer.h — the syllable being typed, key by key, on one layout.
#pragma once

#include <string>

#include "engine/composition/bopomofo.h"
#include "engine/messages/session_enums.h"

namespace quillmark {

// On the four key layouts the composer keeps only the syllable: before each key it
// regenerates the key sequence from the syllable and recomposes it with the new key, so
// a key that changed nothing leaves no trace. On Hanyu Pinyin it keeps the typed
// spelling and re-parses all of it after every change.
class SyllableComposer {
 public:
  explicit SyllableComposer(BopomofoLayout layout = BopomofoLayout::Standard) : layout_(layout) {}

  BopomofoLayout layout() const { return layout_; }
  BopomofoSyllable syllable() const { return syllable_; }
  // The letters and tone digits typed so far; empty except on Hanyu Pinyin.
  const std::string& pinyinText() const { return pinyinText_; }
  bool empty() const { return syllable_.empty() && pinyinText_.empty(); }

  // Drops the syllable and the typed spelling; the layout stays.
  void clear();
  // Switches to `layout` with nothing typed.
  void setLayout(BopomofoLayout layout);

  // Takes one typed character and answers whether it was accepted (even when the
  // syllable stays the same). Above U+007F nothing is accepted; A-Z count as a-z. On
  // Hanyu Pinyin a letter is refused right after a tone digit and a digit 2-5 needs a
  // letter before it; elsewhere a key without components is refused. A refused
  // character changes nothing.
  bool inputKey(char32_t c);
  // Removes the last typed key (on key layouts, the last key of the regenerated
  // sequence); false when nothing is typed.
  bool backspace();

  // The keys that type this syllable on `layout`, in field order.
  std::string keySequence(BopomofoLayout layout) const;
  // The spelling on Hanyu Pinyin, else the Zhuyin of the syllable.
  std::string displayText() const;
  // The spelling on Hanyu Pinyin, else the keys on the own layout.
  std::string typedText() const;
  std::string standardKeys() const { return keySequence(BopomofoLayout::Standard); }
  std::string queryKey() const { return syllable_.toQueryKey(); }

  friend bool operator==(const SyllableComposer&, const SyllableComposer&) = default;

 private:
  std::string pinyinText_;
  BopomofoSyllable syllable_;
  BopomofoLayout layout_;
};

}  // namespace quillmark
