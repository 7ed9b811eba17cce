// SPDX-License-Identifier: LGPL-2.1-or-later
// typing_sound.h — the bell the addon plays on a typing error, through libcanberra.
#pragma once

#include <canberra.h>
#include <fcitx-utils/misc.h>

namespace tinkle::frontend {

// Null when no context could be made, or once it turned out that nothing can be
// played; destroying it destroys the context.
using SoundContext = fcitx::UniqueCPtr<ca_context, ca_context_destroy>;

// A context named after the addon, or null. libcanberra's errors are ignored: the
// input method works the same without sound. Where the sound library's ALSA output
// is built in, its error messages are silenced, so a machine without a sound card
// keeps the daemon's log clean.
SoundContext createSoundContext();

// Plays the window-system bell without waiting for it; does nothing without a
// context. When playing fails because there is no device, driver or sound to play,
// the context is dropped and later calls do nothing.
void playTypingErrorSound(SoundContext& context);

}  // namespace tinkle::frontend
