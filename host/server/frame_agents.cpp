/*
 * Keeps a table of frame agents and makes blocking calls to them over an asynchronous channel.
 * Received stores the reply that comes with an agent's message, and Send spends it to deliver one
 * command. Ask opens an entry in answers_ under a new serial, sends, then runs the main loop until
 * Received has filled the entry or the deadline passes. AskAt and AskFirstOf choose the tokens for
 * Ask. Since agents_ can change while the loop runs, tokens are passed on as copies.
 */
#include "host/server/frame_agents.h"

#include <algorithm>

#include "host/contract/field_names.h"
#include "platform/glib_ptr.h"
#include "platform/main_loop.h"

namespace playdock::host {
namespace {

// Rounded down to whole milliseconds and never negative: 0.9 ms left gives 0, and so does a
// deadline already passed.
std::chrono::milliseconds Left(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return std::max(left, std::chrono::milliseconds(0));
}

}  // namespace

FrameAgents::~FrameAgents() { Forget(); }

void FrameAgents::Forget() {
  // An Agent holds bare references and has no destructor that drops them, so clearing the map
  // alone would leak them.
  for (auto& [token, agent] : agents_) {
    Release(agent);
  }
  agents_.clear();
}

void FrameAgents::Release(Agent& agent) {
  if (agent.reply != nullptr) {
    webkit_script_message_reply_unref(agent.reply);
    agent.reply = nullptr;
  }
  if (agent.context != nullptr) {
    g_object_unref(agent.context);
    agent.context = nullptr;
  }
}

void FrameAgents::Received(const std::string& message, JSCContext* context, WebKitScriptMessageReply* reply) {
  const auto json = nlohmann::json::parse(message, nullptr, false);
  // Text that does not parse gives a discarded value instead of an exception; that is no object,
  // so it ends here too.
  if (!json.is_object() || !json.contains("token") || !json["token"].is_string()) {
    webkit_script_message_reply_return_error_message(reply, "no agent");
    webkit_script_message_reply_unref(reply);
    return;
  }
  const std::string token = json["token"];
  const std::string kind = json.value("kind", "");
  if (kind == "gone") {
    if (const auto found = agents_.find(token); found != agents_.end()) {
      Release(found->second);
      agents_.erase(found);
    }
    webkit_script_message_reply_return_error_message(reply, "gone");
    webkit_script_message_reply_unref(reply);
    return;
  }
  auto [where, made] = agents_.try_emplace(token);
  Agent& agent = where->second;
  // Numbers start at 1, so the searches below can begin at 0; an agent that speaks again keeps its
  // first number.
  if (made) {
    agent.arrived = ++arrivals_;
  }
  // An agent may speak again before a command has reached it; its earlier reply and context are
  // dropped before the new ones replace them.
  Release(agent);
  agent.path = json.value("path", "");
  agent.frame_key = FrameKey(json.value("place", ""));
  agent.context = JSC_CONTEXT(g_object_ref(context));
  agent.reply = reply;
  if (kind == "answer" && json.contains("serial") && json["serial"].is_number_unsigned()) {
    // An answer that comes after Ask has erased its serial finds no entry and is dropped, yet the
    // agent stays ready for its next command.
    if (const auto waiting = answers_.find(json["serial"].get<std::uint64_t>()); waiting != answers_.end()) {
      waiting->second.emplace_back(token, json);
    }
  }
}

bool FrameAgents::Send(Agent& agent, const nlohmann::json& command) {
  if (agent.reply == nullptr) {
    return false;
  }
  const std::string text = command.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const platform::GObjectPtr<JSCValue> value(jsc_value_new_string(agent.context, text.c_str()));
  webkit_script_message_reply_return_value(agent.reply, value.get());
  webkit_script_message_reply_unref(agent.reply);
  agent.reply = nullptr;
  return true;
}

std::vector<nlohmann::json> FrameAgents::Ask(const std::vector<std::string>& tokens, nlohmann::json command,
                                             std::chrono::steady_clock::time_point deadline) {
  const std::uint64_t serial = ++serial_;
  command["serial"] = serial;
  // The entry must exist before anything is sent, since Received drops answers whose serial it
  // cannot find.
  answers_[serial];
  std::vector<std::string> asked;
  for (const auto& token : tokens) {
    // Unknown agents and those without a reply stay out of `asked`, so they are not waited for; a
    // token listed twice is sent to once, its reply being spent.
    if (const auto found = agents_.find(token); found != agents_.end() && Send(found->second, command)) {
      asked.push_back(token);
    }
  }
  platform::IterateUntil([&] { return answers_[serial].size() >= asked.size(); }, Left(deadline));
  const auto heard = std::move(answers_[serial]);
  answers_.erase(serial);
  std::vector<nlohmann::json> answers;
  for (const auto& token : asked) {
    const auto answer = std::ranges::find(heard, token, &std::pair<std::string, nlohmann::json>::first);
    if (answer != heard.end()) {
      answers.push_back(answer->second);
    } else if (const auto found = agents_.find(token); found != agents_.end()) {
      // Its frame is gone without a word (or its page is busy): it is not asked again.
      Release(found->second);
      agents_.erase(found);
    }
  }
  return answers;
}

std::vector<nlohmann::json> FrameAgents::AskAt(const std::vector<std::string>& paths,
                                               const nlohmann::json& command,
                                               std::chrono::steady_clock::time_point deadline) {
  std::vector<std::string> tokens;
  for (const auto& path : paths) {
    const std::string* newest = nullptr;
    std::uint64_t arrived = 0;
    for (const auto& [token, agent] : agents_) {
      if (agent.path == path && agent.arrived > arrived) {
        newest = &token;
        arrived = agent.arrived;
      }
    }
    if (newest != nullptr) {
      tokens.push_back(*newest);
    }
  }
  return Ask(tokens, command, deadline);
}

std::optional<nlohmann::json> FrameAgents::AskFirstOf(const std::string& frame_key,
                                                      const nlohmann::json& command,
                                                      const std::function<bool(const nlohmann::json&)>& until,
                                                      std::chrono::steady_clock::time_point deadline) {
  std::vector<std::string> tried;
  const auto next = [&]() -> std::optional<std::string> {
    std::optional<std::string> newest;
    std::uint64_t arrived = 0;
    for (const auto& [token, agent] : agents_) {
      // `tried` keeps an agent that has answered and waits again from being picked twice: arrivals
      // 3, 5 and 8 are asked in the order 8, 5, 3.
      if (agent.frame_key == frame_key && agent.reply != nullptr && agent.arrived > arrived &&
          std::ranges::find(tried, token) == tried.end()) {
        newest = token;
        arrived = agent.arrived;
      }
    }
    return newest;
  };
  for (;;) {
    std::optional<std::string> token = next();
    if (!token && tried.empty()) {
      // The frame may still be loading: its agent says so when it is there.
      platform::IterateUntil([&] { return next().has_value(); }, Left(deadline));
      token = next();
    }
    if (!token) {
      return std::nullopt;
    }
    tried.push_back(*token);
    const auto answers = Ask({*token}, command, deadline);
    if (!answers.empty() && until(answers.front())) {
      return answers.front();
    }
    // All tries share one deadline, so an agent that stays silent uses up the time of the older
    // ones.
    if (Left(deadline).count() == 0) {
      return std::nullopt;
    }
  }
}

}  // namespace playdock::host
