#include "shell/opening/game_opener.h"

#include "platform/start_trace.h"
#include "platform/ticks.h"
#include "platform/web_origin.h"
#include "shell/accounts/account_proxy.h"
#include "shell/accounts/login_data.h"
#include "shell/opening/login_fill.h"
#include "shell/opening/record_history.h"
#include "store/account_queries.h"
#include "store/catalogue_queries.h"

namespace playdock::shell {

std::string GameOpener::AnonymousFolder(const std::string& suffix) {
  return "VelkorCache\\AppTemp" + (suffix.empty() ? std::to_string(platform::TickCount()) : suffix);
}

const N_TRzTabSheet* GameOpener::LiveHostOf(const std::string& folder, const N_TRzTabSheet* except) const {
  for (int index = 0; index < tabs_.Count(); ++index) {
    const N_TRzTabSheet* tab = tabs_.At(index);
    if (tab == nullptr || tab == except || tab->State().ProfileFolder != folder || tab->PageLost()) {
      continue;
    }
    if (auto client = tab->SharedWebControl(); client && client->Connected() && !client->Lost()) {
      return tab;
    }
  }
  return nullptr;
}

N_TRzTabSheet* GameOpener::OpenInProfile(const std::string& folder, const std::string& game_url_id,
                                         const std::string& url, const std::string& post_data,
                                         const std::function<void(N_TRzTabSheet&)>& prepare, bool activate,
                                         const NetworkRoute& route) {
  // Every address a host is handed passes here first: a catalogue row, a kept session, a favourite, a
  // page of the maker's, a typed address.
  if (!platform::IsPageAddress(url)) {
    failed_.emit(platform::kRefusedAddressText + url);
    return nullptr;
  }
  // A live host of the folder serves the tab on its own route: the account's proxy as it was when that
  // host started (a changed one takes effect with the account's next host).
  const N_TRzTabSheet* serving = LiveHostOf(folder, nullptr);
  const NetworkRoute taken = serving != nullptr ? serving->State().Route : route;
  const startup::ProfileScope profile = redirection_.Enter(folder);
  N_TRzTabSheet& tab =
      tabs_.NewGameTab(profile, serving != nullptr ? serving->SharedWebControl() : nullptr, activate, taken);
  if (serving != nullptr) {
    tab.SetRoute(taken);
  }
  tab.State().GameUrlID = game_url_id;
  tab.State().ProfileFolder = folder;
  tab.State().LastUrl = url;
  if (!tab.PageLost()) {
    try {
      tab.WebControl().Navigate(tab.TabHandle(), url, post_data);
    } catch (const host::WebControlError&) {
      // The host was lost on the way; the tab is told of that from the main loop.
    }
  }
  platform::MarkStart("first-navigate");
  if (prepare) {
    prepare(tab);
  }
  return &tab;
}

bool GameOpener::ReloadLostPage(N_TRzTabSheet& tab) {
  // Found by its id after every wait: the waits serve other events, which may close the tab.
  const TabId id = tab.Id();
  if (tabs_.Find(id) == nullptr || !tab.PageLost()) {
    return false;
  }
  const std::string url = tab.State().LastUrl;
  const host::HostLoss loss = *tab.Loss();
  if (!platform::IsPageAddress(url)) {
    tab.LostPanel().ShowReloadError(platform::kRefusedAddressText + url);
    return false;
  }
  // An account's page is logged in again when it shows its login form once more, on its own site only.
  RearmLogin(tab.State(), url);
  if (tab.PageEndedOnly()) {
    // Only the page's engine process ended: the same host loads it again, with a new one.
    tab.ShowPageAgain();
    try {
      tab.WebControl().Navigate(tab.TabHandle(), url, {});
    } catch (const host::WebControlError&) {
      // The host was lost meanwhile; its loss is shown when it is told.
    }
    if (tabs_.Find(id) != nullptr && tabs_.IsActive(tab)) {
      tabs_.pcMainChange();
    }
    return true;
  }
  try {
    const N_TRzTabSheet* serving = LiveHostOf(tab.State().ProfileFolder, &tab);
    const startup::ProfileScope profile = redirection_.Enter(tab.State().ProfileFolder);
    tab.ReplaceHost();
    if (serving != nullptr) {
      // An opener and its pop-ups come back in one host, the first one reloaded.
      tab.ShareWebControl(serving->SharedWebControl());
      tab.SetRoute(serving->State().Route);
    }
    host::WebControlClient& client = tab.StartHost(profile, tab.State().Route);
    client.CreateWeb(tab.TabHandle());
    client.Navigate(tab.TabHandle(), url, {});
  } catch (const std::exception& error) {
    // No new host: the tab stays as it was, saying why.
    if (tabs_.Find(id) != nullptr) {
      tab.ShowHostLost(loss);
      tab.LostPanel().ShowReloadError(error.what());
    }
    return false;
  }
  if (tabs_.Find(id) != nullptr && tabs_.IsActive(tab)) {
    tabs_.pcMainChange();  // the new host shows its browser in the tab
  }
  return true;
}

N_TRzTabSheet* GameOpener::OpenGame(const TreeNodeRecord& node, const TreeNodeRecord* parent,
                                    std::string_view user_id) {
  const std::optional<store::TUser> chosen =
      user_id.empty() ? std::nullopt : store::SelectAccountOfAddress(db_, node.id, user_id);
  N_TRzTabSheet* tab = nullptr;
  if (chosen) {
    const std::optional<NetworkRoute> route = AccountRoute(*chosen);
    if (!route) {
      return nullptr;
    }
    tab = OpenInProfile(
        chosen->cache_path, node.id, node.address, {},
        [&](N_TRzTabSheet& opened) { PrepareLogin(opened, *chosen, node.address); }, true, *route);
  } else {
    tab = OpenInProfile(AnonymousFolder({}), node.id, node.address, {}, {});
  }
  if (tab != nullptr) {
    RecordHistory(db_, node, parent);
    history_changed_.emit();
  }
  return tab;
}

std::optional<NetworkRoute> GameOpener::AccountRoute(const store::TUser& account) {
  // Only a proxy's password needs the login key: an account without a proxy opens while the keyring is
  // late; one with a proxy does not open without its route (it would go out directly).
  if (store::AccountProxyText(db_, account.id).empty()) {
    return NetworkRoute{};
  }
  try {
    return ReadAccountRoute(db_, account.id, UserLoginKey());
  } catch (const UnreadableRouteError&) {
    std::string text = kUnreadableRouteText;
    text.replace(text.find("%s"), 2, account.user_name);
    failed_.emit(text);
    return std::nullopt;
  }
}

void GameOpener::PrepareLogin(N_TRzTabSheet& tab, const store::TUser& account, const std::string& url) {
  ArmLogin(tab.State(), db_, account, url);
}

N_TRzTabSheet* GameOpener::RestoreTab(const store::SessionTab& kept, bool activate) {
  std::optional<store::TUser> account;
  if (!kept.account_id.empty() && kept.address_id != kNoAddressId) {
    try {
      account = store::SelectAccountOfAddress(db_, kept.address_id, kept.account_id);
    } catch (const store::DatabaseError&) {
      account.reset();  // unreadable: the page comes back without the account rather than not at all
    }
  }
  if (account) {
    const std::optional<NetworkRoute> route = AccountRoute(*account);
    if (!route) {
      return nullptr;
    }
    return OpenInProfile(
        account->cache_path, kept.address_id, kept.url, {},
        [&](N_TRzTabSheet& opened) { PrepareLogin(opened, *account, kept.url); }, activate, *route);
  }
  // An address deleted meanwhile: the page belongs to none, as an open tab of it would.
  std::string address_id = kNoAddressId;
  try {
    if (kept.address_id != kNoAddressId && store::AddressExists(db_, kept.address_id)) {
      address_id = kept.address_id;
    }
  } catch (const store::DatabaseError&) {
  }
  return OpenInProfile(AnonymousFolder({}), address_id, kept.url, {}, {}, activate);
}

N_TRzTabSheet* GameOpener::QuickLoginItemClick(const std::optional<ContextNode>& context,
                                               const std::string& item_hint) {
  if (!context) {
    return nullptr;
  }
  return OpenGame(context->node, &context->parent, item_hint);
}

N_TRzTabSheet* GameOpener::OpenGame(const std::string& url, const std::string& post_data,
                                    const std::string& cache_dir) {
  return OpenInProfile(AnonymousFolder(cache_dir), kNoAddressId, url, post_data, {});
}

}  // namespace playdock::shell
