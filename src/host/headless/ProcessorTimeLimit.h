#pragma once

namespace zizuvu {

// The processor time this process has spent, in seconds.
double ProcessorSeconds();

// A budget of processor time from the moment it is made. The clock is read
// only every so many calls, so that looking after every play frame costs
// next to nothing.
class ProcessorTimeLimit {
 public:
  explicit ProcessorTimeLimit(double seconds);

  double Seconds() const { return seconds_; }
  // Whether the budget is spent, looking at the clock only every so many
  // calls; once spent, it stays spent.
  bool Look();
  bool Spent() const { return spent_; }

 private:
  double seconds_;
  double deadline_;
  unsigned calls_ = 0;
  bool spent_ = false;
};

}  // namespace zizuvu
