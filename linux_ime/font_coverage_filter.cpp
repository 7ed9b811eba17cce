// SPDX-License-Identifier: LGPL-2.1-or-later
// font_coverage_filter.cpp — font coverage through Pango's FreeType font map, one
// reused single-paragraph layout, and an answer cache emptied whole when full, all
// shared by the filters of the process.
#include "linux_ime/font_coverage_filter.h"

#include <glib-object.h>
#include <glib.h>
#include <pango/pangoft2.h>

#include <climits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "shared/c_ptr.h"

namespace tinkle::linux_ime {
namespace {

template <typename T>
using GObjectPtr = quillmark::CPtr<T, g_object_unref>;
using FontDescription = quillmark::CPtr<PangoFontDescription, pango_font_description_free>;

}  // namespace

// Members are declared in the order they are built, so destruction releases the
// layout, then the context, then the font map. `mutex` guards all of them once built.
struct FontCoverageFilter::Impl {
  Impl();

  GObjectPtr<PangoFontMap> fontMap;
  GObjectPtr<PangoContext> context;
  GObjectPtr<PangoLayout> layout;
  std::unordered_map<std::string, bool> cache;
  std::mutex mutex;
};

FontCoverageFilter::Impl::Impl() {
  Impl& d = *this;
  d.fontMap.reset(pango_ft2_font_map_new());
  if (!d.fontMap) throw std::runtime_error("Cannot create native font map");
  d.context.reset(pango_font_map_create_context(d.fontMap.get()));
  if (!d.context) throw std::runtime_error("Cannot create native font context");

  pango_context_set_language(d.context.get(), pango_language_from_string("zh-tw"));  // not owned
  const FontDescription description(pango_font_description_from_string("sans-serif 12"));
  pango_context_set_font_description(d.context.get(), description.get());

  d.layout.reset(pango_layout_new(d.context.get()));
  if (!d.layout) throw std::runtime_error("Cannot create native font layout");
  pango_layout_set_single_paragraph_mode(d.layout.get(), TRUE);

  pango_layout_set_text(d.layout.get(), "A", 1);
  if (pango_layout_get_unknown_glyphs_count(d.layout.get()) != 0) {
    throw std::runtime_error("No usable native font for candidate filtering");
  }
}

std::shared_ptr<FontCoverageFilter::Impl> FontCoverageFilter::shared() {
  static std::mutex registryMutex;
  static std::weak_ptr<Impl> registry;  // does not keep the font map once the last filter is gone
  const std::lock_guard lock(registryMutex);
  if (std::shared_ptr<Impl> live = registry.lock()) return live;
  auto made = std::make_shared<Impl>();
  registry = made;
  return made;
}

FontCoverageFilter::FontCoverageFilter() : impl_(shared()) {}

FontCoverageFilter::~FontCoverageFilter() = default;

bool FontCoverageFilter::accepts(std::string_view text) {
  if (text.empty()) return true;
  Impl& d = *impl_;
  try {
    const std::lock_guard lock(d.mutex);
    // Pango takes the length as an int; such a text was never cached either.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const std::string key(text);
    if (const auto found = d.cache.find(key); found != d.cache.end()) return found->second;
    const auto length = static_cast<gssize>(text.size());
    // With a length given, g_utf8_validate also rejects embedded NUL bytes.
    if (!g_utf8_validate(text.data(), length, nullptr)) return false;

    pango_layout_set_text(d.layout.get(), text.data(), static_cast<int>(length));
    const bool covered = pango_layout_get_unknown_glyphs_count(d.layout.get()) == 0;
    if (d.cache.size() >= kMaxCachedAnswers) d.cache.clear();
    d.cache.emplace(key, covered);
    return covered;
  } catch (...) {
    // Only allocation can fail here; a candidate that cannot be judged is dropped.
    return false;
  }
}

std::size_t FontCoverageFilter::cachedAnswers() const {
  const std::lock_guard lock(impl_->mutex);
  return impl_->cache.size();
}

}  // namespace tinkle::linux_ime
