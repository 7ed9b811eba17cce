// typing_sound.h — the bell the addon plays on a typing error, through libcanberra.
#pragma once

#include <canberra.h>
#include <fcitx-utils/misc.h>

namespace tinkle::frontend {

// Null when no context could be made; destroying it destroys the context.
using SoundContext = fcitx::UniqueCPtr<ca_context, ca_context_destroy>;

// A context named after the addon, or null. libcanberra's errors are ignored: the
// input method works the same without sound.
SoundContext createSoundContext();

// Plays the window-system bell without waiting for it; does nothing without a context.
void playTypingErrorSound(ca_context* context);

}  // namespace tinkle::frontend
