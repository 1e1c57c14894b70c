#pragma once

#include <chrono>
#include <string_view>
#include <vector>

namespace playdock::host {

// How long the shell waits for a host before it counts that host as dead. Every call has a bound: a
// host that has hung (a page's endless script, a stopped process) must never hold the shell.
// An ordinary member answers at once.
inline constexpr std::chrono::milliseconds kHostAnswerLimit{5000};
// The first answer of a new host waits for its start: the toolkit, the engine and the window.
inline constexpr std::chrono::milliseconds kHostStartLimit{20000};
// A page picture draws the whole page, and on failure the host asks the user with a box of its own.
inline constexpr std::chrono::milliseconds kHostPictureLimit{30000};

// How long a host waits for a page to answer a script of its own (a login fill, the list of a page's
// fields): less than the shell waits for the host, so that a page busy with its own script costs that
// one call, never the host. The fields are asked for with a bound of one second.
inline constexpr std::chrono::milliseconds kPageScriptLimit{3000};
inline constexpr std::chrono::milliseconds kPageFieldsLimit{800};
// How long a hidden page is given to draw a frame before its picture is made: a frame or two of a page
// at its full rate, and not much more of a slow one.
inline constexpr std::chrono::milliseconds kFreshFrameLimit{250};

// The bound of one member, given the client's general bound (kHostAnswerLimit unless set otherwise).
std::chrono::milliseconds AnswerLimitOf(std::string_view member, std::chrono::milliseconds general);

// The waits of one host's calls. Time that the shell spends inside a wait handling that same host's
// events does not count: the host is then waiting for the shell, not the other way round.
class AnswerClock {
 public:
  // One waiting call, from its start.
  class Wait {
   public:
    Wait(AnswerClock& clock, std::chrono::milliseconds limit);
    ~Wait();
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;
    // True once the call has waited longer than its bound.
    bool Expired() const;

   private:
    friend class AnswerClock;
    AnswerClock& clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::milliseconds limit_;
    std::chrono::steady_clock::duration excused_{};
  };

  // Held while the shell handles one of the host's events. It excuses the innermost waiting call only:
  // an outer call is excused for the whole handler of its own wait, which holds the inner call.
  class Excuse {
   public:
    explicit Excuse(AnswerClock& clock);
    ~Excuse();
    Excuse(const Excuse&) = delete;
    Excuse& operator=(const Excuse&) = delete;

   private:
    AnswerClock& clock_;
    Wait* wait_;
    std::chrono::steady_clock::time_point start_;
  };

 private:
  std::vector<Wait*> waits_;
};

}  // namespace playdock::host
