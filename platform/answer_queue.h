#pragma once

#include <deque>
#include <utility>
#include <vector>

namespace playdock::platform {

// The scripted side of one kind of question: every request is recorded, and each is answered with the
// next queued answer, or with the caller's fallback once the queue is empty.
template <typename Request, typename Answer>
class AnswerQueue {
 public:
  void Queue(Answer answer) { answers_.push_back(std::move(answer)); }

  Answer Take(const Request& request, Answer fallback) {
    requests_.push_back(request);
    if (answers_.empty()) {
      return fallback;
    }
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
  }

  const std::vector<Request>& Requests() const { return requests_; }

 private:
  std::vector<Request> requests_;
  std::deque<Answer> answers_;
};

}  // namespace playdock::platform
