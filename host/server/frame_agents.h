#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace playdock::host {

// The field agents of one browser's frames (every frame but the top document runs one, in the host's
// script world): who is there, and a way to send each a command and wait for its answer. An agent that
// is waiting for its next command holds a reply of the channel, which carries the command to it.
class FrameAgents {
 public:
  FrameAgents() = default;
  FrameAgents(const FrameAgents&) = delete;
  FrameAgents& operator=(const FrameAgents&) = delete;
  ~FrameAgents();

  // Every agent is gone (the page's process ended).
  void Forget();

  // A message of an agent; `reply` (taken) answers it with its next command.
  void Received(const std::string& message, JSCContext* context, WebKitScriptMessageReply* reply);

  // The agents at these frame paths (the newest one of each path) get `command` and are waited for, until
  // `deadline`. Their answers, in the order of the paths; agents that did not answer are forgotten.
  std::vector<nlohmann::json> AskAt(const std::vector<std::string>& paths, const nlohmann::json& command,
                                    std::chrono::steady_clock::time_point deadline);
  // The same of the agents whose frame has this key (FrameKey), newest first, one at a time until
  // `until` accepts an answer. When no frame of that key is there, one that may still be loading is
  // waited for.
  std::optional<nlohmann::json> AskFirstOf(const std::string& frame_key, const nlohmann::json& command,
                                           const std::function<bool(const nlohmann::json&)>& until,
                                           std::chrono::steady_clock::time_point deadline);

 private:
  struct Agent {
    std::string path;
    std::string frame_key;
    std::uint64_t arrived = 0;  // order of the agents' first messages
    JSCContext* context = nullptr;
    WebKitScriptMessageReply* reply = nullptr;  // while it waits for a command
  };
  void Release(Agent& agent);
  // Sends a command to one waiting agent; false when it is not waiting.
  bool Send(Agent& agent, const nlohmann::json& command);
  std::vector<nlohmann::json> Ask(const std::vector<std::string>& tokens, nlohmann::json command,
                                  std::chrono::steady_clock::time_point deadline);

  std::map<std::string, Agent> agents_;  // by token
  std::uint64_t arrivals_ = 0;
  std::uint64_t serial_ = 0;
  std::map<std::uint64_t, std::vector<std::pair<std::string, nlohmann::json>>> answers_;  // by serial
};

}  // namespace playdock::host
