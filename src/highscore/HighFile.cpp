/*
 * Turns a failed step on HIGH.DAT into the run-time error that ends the program.
 */
#include "highscore/HighFile.h"

namespace zizuvu {

namespace {

CodePlace PlaceOf(FileStep step) {
  switch (step) {
    case FileStep::Read:
      return kLoadReadPlace;
    case FileStep::CloseAfterRead:
      return kLoadClosePlace;
    // Setting the file's mode counts as part of creating it, so both steps report one place.
    case FileStep::Create:
    case FileStep::SetMode:
      return kSaveCreatePlace;
    case FileStep::Write:
      return kSaveWritePlace;
    case FileStep::Flush:
      return kSaveFlushPlace;
    case FileStep::CloseAfterWrite:
      return kSaveClosePlace;
    case FileStep::Rename:
      return kSaveRenamePlace;
  }
  // A step value without a case above reports the create place.
  return kSaveCreatePlace;
}

}  // namespace

void HighFileError(Machine& machine, const FileError& error) {
  RunError(machine, error.number != 0 ? error.number : 101, PlaceOf(error.step));
}

}  // namespace zizuvu
