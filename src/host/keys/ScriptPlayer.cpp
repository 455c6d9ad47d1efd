#include "host/keys/ScriptPlayer.h"

#include <array>
#include <limits>
#include <utility>

#include "platform/Machine.h"

namespace zizuvu {

ScriptPlayer::ScriptPlayer(KeyScript script, Actions& actions)
    : script_(std::move(script)), actions_(actions) {
  for (std::size_t i = 0; i < script_.commands.size(); ++i) {
    const ScriptCommand::Kind kind = script_.commands[i].kind;
    if (kind == ScriptCommand::Kind::Type || kind == ScriptCommand::Kind::Break)
      lastTyping_ = i + 1;
  }
}

const ScriptCommand* ScriptPlayer::Current() const {
  return next_ < script_.commands.size() ? &script_.commands[next_] : nullptr;
}

std::optional<std::uint64_t> ScriptPlayer::WakeTime() const {
  const ScriptCommand* command = Current();
  if (command && started_ &&
      (command->kind == ScriptCommand::Kind::Sleep || command->kind == ScriptCommand::Kind::At)) {
    return wakeTime_;
  }
  return std::nullopt;
}

std::string ScriptPlayer::Waiting() const {
  const ScriptCommand* command = Current();
  if (!command) return "the end of the program";
  const std::string line = " (script line " + std::to_string(command->line) + ")";
  switch (command->kind) {
    case ScriptCommand::Kind::Wait:
      return "moment " + std::string(MomentName(command->moment)) + line;
    case ScriptCommand::Kind::Sleep:
      return "sleep " + std::to_string(command->number) + line;
    case ScriptCommand::Kind::At:
      return "at " + std::to_string(command->number) + line;
    default:
      return "script line " + std::to_string(command->line);
  }
}

void ScriptPlayer::OnTime(Machine& machine) {
  if (!Ended()) Run(machine);
}

void ScriptPlayer::OnMoment(Machine& machine, Moment moment) {
  const ScriptCommand* command = Current();
  if (command && started_ && command->kind == ScriptCommand::Kind::Wait &&
      command->moment == moment && remaining_ > 0) {
    --remaining_;
  }
  if (!Ended()) Run(machine);
}

void ScriptPlayer::Run(Machine& machine) {
  while (const ScriptCommand* command = Current()) {
    const std::uint64_t now = machine.clock.Now();
    if (!started_) {
      started_ = true;
      remaining_ = command->number;
      wakeTime_ = command->number;
      if (command->kind == ScriptCommand::Kind::Sleep) {
        // A sleep too long for the clock lasts for ever.
        constexpr std::uint64_t kForever = std::numeric_limits<std::uint64_t>::max();
        wakeTime_ =
            command->number > (kForever - now) / 1000 ? kForever : now + command->number * 1000;
      }
    }
    switch (command->kind) {
      case ScriptCommand::Kind::Type: {
        // Keys past a full buffer are dropped, as if never typed.
        std::array<Key, Keyboard::kCapacity> pressed{};
        std::size_t count = 0;
        for (const Key key : script_.KeysOf(*command)) {
          if (machine.keyboard.Press(key)) pressed.at(count++) = key;
        }
        actions_.Typed(machine, std::span<const Key>(pressed.data(), count));
        break;
      }
      case ScriptCommand::Kind::Wait:
        if (remaining_ > 0) return;
        break;
      case ScriptCommand::Kind::Sleep:
      case ScriptCommand::Kind::At:
        if (now < wakeTime_) return;
        break;
      case ScriptCommand::Kind::Shot:
        actions_.Shot(machine, script_.FileOf(*command));
        break;
      case ScriptCommand::Kind::State:
        actions_.State(machine, script_.FileOf(*command));
        break;
      case ScriptCommand::Kind::Break:
        machine.keyboard.PressBreak();
        actions_.PressedBreak(machine);
        break;
      case ScriptCommand::Kind::Quit:
        next_ = script_.commands.size() + 1;
        actions_.Quit(machine);
        return;
    }
    ++next_;
    started_ = false;
  }
  next_ = script_.commands.size() + 1;
  actions_.Quit(machine);
}

}  // namespace zizuvu
