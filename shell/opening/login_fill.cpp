#include "shell/opening/login_fill.h"

#include <algorithm>
#include <numeric>

#include "platform/web_origin.h"
#include "shell/accounts/account_book.h"
#include "shell/accounts/login_data.h"

namespace playdock::shell {

std::vector<std::size_t> ParseLoginSteps(const std::string& text) {
  std::vector<std::size_t> counts;
  std::size_t value = 0;
  bool digits = false;
  for (const char c : text + ",") {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<std::size_t>(c - '0');
      digits = true;
      if (value > 10000) {
        return {};
      }
    } else if (c == ',' && digits) {
      counts.push_back(value);
      value = 0;
      digits = false;
    } else {
      return {};
    }
  }
  return counts;
}

std::vector<std::vector<LoginField>> LoginStepsOf(const std::vector<LoginField>& fields,
                                                  const std::vector<std::size_t>& counts) {
  const std::size_t total = std::accumulate(counts.begin(), counts.end(), std::size_t{0});
  const bool usable =
      total == fields.size() && std::ranges::none_of(counts, [](std::size_t n) { return n == 0; });
  std::vector<std::vector<LoginField>> steps;
  if (!usable || counts.size() < 2) {
    if (!fields.empty()) {
      steps.push_back(fields);
    }
    return steps;
  }
  auto at = fields.begin();
  for (const std::size_t count : counts) {
    steps.emplace_back(at, at + static_cast<std::ptrdiff_t>(count));
    at += static_cast<std::ptrdiff_t>(count);
  }
  return steps;
}

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) {
    text += (text.empty() ? "" : "、") + name;
  }
  return text;
}

bool OfLoginOrigin(const TabState& state, const std::string& url) {
  const std::optional<std::string> origin = platform::WebOrigin(url);
  return origin && platform::LoginOriginMatches(state.LoginOrigin, *origin);
}

}  // namespace

void ArmLogin(TabState& state, store::Database& db, const store::TUser& account, const std::string& url) {
  try {
    state.LoginInfo = BuildLoginInfo(db, account.id);
  } catch (const platform::LoginKeyUnavailable&) {
    state.LoginInfo.clear();  // the keyring is late (that was said): the page opens, logged in by hand
  }
  state.LoginUser = account.user_name;
  state.AccountId = account.id;
  try {
    state.LoginOrigin = AccountLoginOrigin(db, account);
    state.LoginSteps = ParseLoginSteps(store::AccountLoginStepsText(db, account.id));
    state.AutoLogin = store::AccountLogsInByItself(db, account.id);
  } catch (const store::DatabaseError&) {
    state.LoginOrigin.clear();  // unreadable for now: the login goes nowhere rather than anywhere
  }
  try {
    state.RunsInBackground = store::AccountRunsInBackground(db, account.id);
  } catch (const store::DatabaseError&) {
    state.RunsInBackground = false;  // unreadable for now: the page pauses when hidden, as by default
  }
  RearmLogin(state, url);
}

void RearmLogin(TabState& state, const std::string& url) {
  state.LoginAcc = !state.LoginInfo.empty() && OfLoginOrigin(state, url);
  state.LoginStep = 0;
  state.LoginPagesLeft = kLoginPagesPerStep;
}

void LoginFiller::DocumentShown(N_TRzTabSheet& tab) {
  if (!tab.State().LoginAcc || std::ranges::find(pending_, tab.Id()) != pending_.end()) {
    return;
  }
  pending_.push_back(tab.Id());
  if (!idle_.connected()) {
    idle_ = Glib::signal_idle().connect([this] {
      FillPending();
      return false;
    });
  }
}

void LoginFiller::FillPending() {
  while (!pending_.empty()) {
    const TabId id = pending_.front();
    pending_.erase(pending_.begin());
    Fill(id);
  }
}

void LoginFiller::Fill(TabId id) {
  N_TRzTabSheet* tab = tabs_.Find(id);
  if (tab == nullptr || !tab->State().LoginAcc) {
    return;
  }
  const auto steps = LoginStepsOf(LoginFields(tab->State().LoginInfo), tab->State().LoginSteps);
  const auto client = tab->SharedWebControl();
  if (steps.empty() || tab->State().LoginStep >= steps.size() || !client) {
    tab->State().LoginAcc = false;
    return;
  }
  const std::size_t step = tab->State().LoginStep;
  const std::string origin = tab->State().LoginOrigin;
  const bool submit = tab->State().AutoLogin;
  const std::int32_t handle = tab->TabHandle();
  // Each call serves other events, which may close the tab: it is found again after each.
  std::vector<std::string> missing;
  bool filled = false;
  bool other_origin = false;
  for (const auto& [name, value] : steps[step]) {
    host::LoginOutcome outcome = host::LoginOutcome::kFieldMissing;
    try {
      outcome = static_cast<host::LoginOutcome>(client->LoginWebAt(name, value, origin, handle));
    } catch (const host::WebControlError&) {
      return;  // the host or the page went away; a reload arms the login again
    }
    if (outcome == host::LoginOutcome::kOtherOrigin) {
      other_origin = true;
      break;
    }
    if (outcome == host::LoginOutcome::kFilled) {
      filled = true;
    } else {
      missing.push_back(SavedFieldCaption(name));
    }
  }
  if ((tab = tabs_.Find(id)) == nullptr) {
    return;
  }
  TabState& state = tab->State();
  if (other_origin || !filled) {
    // Not the account's login page (yet): a redirect, a page that moves on by script, a portal's start,
    // or a game still logged in by its cookies. After a few such pages the login is given up quietly.
    if (--state.LoginPagesLeft <= 0) {
      state.LoginAcc = false;
    }
    return;
  }
  if (!missing.empty() && tabs_.IsActive(*tab)) {
    status_.ShowText(kMissingFieldsText + Joined(missing));
  }
  state.LoginStep = step + 1;
  state.LoginPagesLeft = kLoginPagesPerStep;
  state.LoginAcc = state.LoginStep < steps.size();
  if (submit) {
    try {
      client->SubmitWebLogin(origin, handle);
    } catch (const host::WebControlError&) {
      // Gone meanwhile: nothing to send.
    }
  }
}

}  // namespace playdock::shell
