// The zizuvu program: chooses a host from the command line and runs the game.
#include "host/HeadlessHost.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"

int main() {
  zizuvu::HeadlessHost host;
  zizuvu::Machine machine{host};
  return 0;
}
