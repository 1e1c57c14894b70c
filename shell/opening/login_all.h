#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "shell/kit/tree_node.h"
#include "shell/opening/game_opener.h"
#include "shell/tabs/status_bar.h"
#include "shell/tabs/tab_strip.h"
#include "store/database.h"

namespace playdock::shell {

inline constexpr const char* kLoginAllCaption = "全部登录";
// "正在登录 2/4" while the second of four accounts is opened.
std::string LoggingInText(std::size_t opened, std::size_t count);

// "全部登录": every saved account of an address in a tab of its own, in the stored order, each logged in as
// a quick login does, one at a time with the window answering in between and the status bar counting.
// An account already open in a tab has that tab activated instead. One that fails to open is left out
// and the others go on; a second "全部登录" while one runs adds its accounts to the same count.
class LoginAll {
 public:
  LoginAll(store::Database& db, TabStrip& tabs, GameOpener& opener, StatusBar& status)
      : db_(db), tabs_(tabs), opener_(opener), status_(status) {}
  ~LoginAll() { next_.disconnect(); }
  LoginAll(const LoginAll&) = delete;
  LoginAll& operator=(const LoginAll&) = delete;

  // The context node's accounts, if there is a context node.
  void Start(const std::optional<ContextNode>& context);
  bool Running() const { return !queue_.empty() || next_.connected(); }
  // The program ends: nothing more is opened.
  void Stop();
  sigc::signal<void()>& signal_done() { return done_; }

 private:
  struct Login {
    ContextNode context;
    std::string account_id;
  };
  void OpenNext();
  // A live tab of that account; nullptr for none.
  N_TRzTabSheet* OpenTabOf(const std::string& account_id);

  store::Database& db_;
  TabStrip& tabs_;
  GameOpener& opener_;
  StatusBar& status_;
  std::deque<Login> queue_;
  std::size_t done_count_ = 0;
  std::size_t total_ = 0;
  sigc::connection next_;
  sigc::signal<void()> done_;
};

}  // namespace playdock::shell
