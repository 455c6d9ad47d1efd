#pragma once

#include "platform/FileService.h"
#include "platform/RunError.h"

namespace zizuvu {

class Machine;

// Where each file operation on HIGH.DAT stands in the run-time error message.
inline constexpr CodePlace kLoadReadPlace{0x0C5E, 0x0112};
inline constexpr CodePlace kLoadClosePlace{0x0C5E, 0x0174};
inline constexpr CodePlace kSaveCreatePlace{0x0C5E, 0x01D9};
inline constexpr CodePlace kSaveWritePlace{0x0C5E, 0x0236};
inline constexpr CodePlace kSaveFlushPlace{0x0C5E, 0x025B};
inline constexpr CodePlace kSaveClosePlace{0x0C5E, 0x0270};
inline constexpr CodePlace kSaveRenamePlace{0x0C5E, 0x0291};

// The file HIGH.DAT, found in the machine's data directory whatever its case.
inline constexpr std::string_view kHighFileName = "HIGH.DAT";

// Stops with the run-time error of a failed step of a load or save: the
// system's error number, or 101 for a record written short, at the step's place.
[[noreturn]] void HighFileError(Machine& machine, const FileError& error);

}  // namespace zizuvu
