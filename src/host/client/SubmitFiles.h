#pragma once

#include "host/client/SubmitRecording.h"
#include "host/options/Options.h"

namespace zizuvu {

// zizuvu --submit URL FILE...: sends each recording in turn to the hall of
// fame, under the player's name (--name, else the settings' player-name)
// and key, and prints one line for each, in the order given. Once the server
// cannot be reached the files after are not sent. Exit codes: 0 when every
// one was taken, 69 when the server could not be reached or take them now,
// else 66 when a file could not be read, else 1 when one was refused
// (also a file too large to send).
int SubmitFiles(const Options& options, const SubmitLimits& limits = {});

}  // namespace zizuvu
