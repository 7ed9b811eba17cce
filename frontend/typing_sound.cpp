// typing_sound.cpp — libcanberra context and the typing-error bell.
#include "frontend/typing_sound.h"

namespace tinkle::frontend {

SoundContext createSoundContext() {
  ca_context* raw = nullptr;
  if (ca_context_create(&raw) != 0) return SoundContext();
  SoundContext context(raw);
  ca_context_change_props(context.get(), CA_PROP_APPLICATION_NAME, "marigold Tinkle", CA_PROP_APPLICATION_ID,
                          "org.marigold.Tinkle", CA_PROP_APPLICATION_ICON_NAME, "input-keyboard", nullptr);
  return context;
}

void playTypingErrorSound(ca_context* context) {
  if (context == nullptr) return;
  ca_context_play(context, 0, CA_PROP_EVENT_ID, "bell-window-system", CA_PROP_EVENT_DESCRIPTION, "Typing error",
                  CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
}

}  // namespace tinkle::frontend
