#include "host/hall/ReplayReport.h"

namespace zizuvu {

ReplayReport ReplayGames(std::string_view text, const ReplayBudget& budget) {
  EndedGames games;
  ReplayReport report;
  report.verdict = VerifyRecording(text, Options{}, budget,
                                   [&](Moment moment, const GameState& state, std::uint64_t t_us) {
                                     games.OnMoment(moment, state, t_us);
                                   });
  report.field = MismatchField(report.verdict);
  // Games are handed over only when the whole recording matched; after a mismatch the list stays
  // empty, even if games had ended before it.
  if (report.verdict.kind == Verdict::Kind::Ok) report.games = games.Take();
  return report;
}

}  // namespace zizuvu
