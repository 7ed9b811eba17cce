// SPDX-License-Identifier: LGPL-2.1-or-later
// typing_sound.cpp — libcanberra context and the typing-error bell.
#include "frontend/typing_sound.h"

#ifdef TINKLE_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace tinkle::frontend {
namespace {

#ifdef TINKLE_HAVE_ALSA
// ALSA writes every failed device lookup to stderr, which is the daemon's log.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

SoundContext createSoundContext() {
  ca_context* raw = nullptr;
  if (ca_context_create(&raw) != 0) return SoundContext();
  SoundContext context(raw);
  ca_context_change_props(context.get(), CA_PROP_APPLICATION_NAME, "marigold Tinkle", CA_PROP_APPLICATION_ID,
                          "org.marigold.Tinkle", CA_PROP_APPLICATION_ICON_NAME, "input-keyboard", nullptr);
#ifdef TINKLE_HAVE_ALSA
  snd_lib_error_set_handler(ignoreAlsaError);
#endif
  return context;
}

void playTypingErrorSound(SoundContext& context) {
  if (!context) return;
  const int result =
      ca_context_play(context.get(), 0, CA_PROP_EVENT_ID, "bell-window-system", CA_PROP_EVENT_DESCRIPTION,
                      "Typing error", CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
  // No device, driver or sound now means none later: stop trying rather than fail
  // (and have the sound library complain) at every key.
  if (result == CA_ERROR_NOTFOUND || result == CA_ERROR_NODRIVER) context.reset();
}

}  // namespace tinkle::frontend
