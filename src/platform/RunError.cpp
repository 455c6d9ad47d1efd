/*
 * Formats the error line and ends the program through Machine::Stop.
 */
#include "platform/RunError.h"

#include <cstdio>

#include "platform/Machine.h"

namespace zizuvu {

void RunError(Machine& machine, int number, CodePlace place) {
  char message[48];
  // Only the text is cut to three digits: 1203 prints as 203.
  std::snprintf(message, sizeof message, "Runtime error %03d at %04X:%04X.\r\n", number % 1000,
                place.segment, place.offset);
  machine.Stop(message, number);
}

}  // namespace zizuvu
