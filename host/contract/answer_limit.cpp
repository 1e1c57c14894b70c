/*
 * Works out how long a call may wait and whether it has run out. Waits stack up in the shared
 * clock, and a handler credits its own running time to the wait on top.
 */
#include "host/contract/answer_limit.h"

#include <algorithm>

namespace playdock::host {

std::chrono::milliseconds AnswerLimitOf(std::string_view member, std::chrono::milliseconds general) {
  if (member == "SaveWebToPic" || member == "SaveWebToPicSmall") {
    // A longer general bound wins: 5000 ms becomes 30000, but 40000 stays.
    return std::max(general, kHostPictureLimit);
  }
  return general;
}

AnswerClock::Wait::Wait(AnswerClock& clock, std::chrono::milliseconds limit)
    : clock_(clock), start_(std::chrono::steady_clock::now()), limit_(limit) {
  clock_.waits_.push_back(this);
}

AnswerClock::Wait::~Wait() { std::erase(clock_.waits_, this); }

bool AnswerClock::Wait::Expired() const {
  // With a 5000 ms bound, 7000 ms elapsed and 3000 excused leave 4000: not expired.
  return std::chrono::steady_clock::now() - start_ - excused_ > limit_;
}

AnswerClock::Excuse::Excuse(AnswerClock& clock)
    : clock_(clock),
      wait_(clock.waits_.empty() ? nullptr : clock.waits_.back()),
      start_(std::chrono::steady_clock::now()) {}

AnswerClock::Excuse::~Excuse() {
  // The wait is still there: handlers run inside it, and it ends only after they return.
  if (wait_ != nullptr && std::ranges::find(clock_.waits_, wait_) != clock_.waits_.end()) {
    wait_->excused_ += std::chrono::steady_clock::now() - start_;
  }
}

}  // namespace playdock::host
