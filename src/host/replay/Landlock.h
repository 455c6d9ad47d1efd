#pragma once

namespace zizuvu {

// The Landlock ABI this kernel offers; 0 without Landlock.
int LandlockAbi();

// Takes from this process every right Landlock knows of on this kernel and
// gives back, beneath the current directory, the file rights a replay needs.
// From ABI 4 no TCP port may be bound or connected to, from ABI 6 no signal
// reaches and no abstract unix socket connects outside this process and its
// children. True also without Landlock, where the other limits stay alone.
bool ConfineWithLandlock();

}  // namespace zizuvu
