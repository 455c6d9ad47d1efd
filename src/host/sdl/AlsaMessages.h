#pragma once

namespace zizuvu {

// ALSA writes several lines of its own to standard error for every device
// it cannot open. When SDL has loaded ALSA for the sound, those lines are
// dropped; the caller says in one line what failed.
void SilenceAlsaMessages();

}  // namespace zizuvu
