#include "host/replay/ReplayReport.h"

namespace zizuvu {

ReplayReport ReplayGames(std::string_view text, const ReplayBudget& budget) {
  EndedGames games;
  ReplayReport report;
  std::string replayed;
  report.verdict = VerifyRecording(
      text, Options{}, budget,
      [&](Moment moment, const GameState& state, std::uint64_t t_us) {
        games.OnMoment(moment, state, t_us);
      },
      &replayed);
  report.field = MismatchField(report.verdict);
  if (report.verdict.kind != Verdict::Kind::Ok) return report;
  report.games = games.Take();
  report.ownRecording = std::move(replayed);
  return report;
}

}  // namespace zizuvu
