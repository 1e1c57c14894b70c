#include "shell/tabs/open_game.h"

#include "platform/start_trace.h"
#include "platform/ticks.h"
#include "shell/accounts/login_data.h"
#include "shell/history/record_history.h"
#include "store/account_queries.h"

namespace playdock::shell {

std::string GameOpener::AnonymousFolder(const std::string& suffix) {
  return "VelkorCache\\AppTemp" + (suffix.empty() ? std::to_string(platform::TickCount()) : suffix);
}

N_TRzTabSheet& GameOpener::OpenInProfile(const std::string& folder, const std::string& game_url_id,
                                         const std::string& url, const std::string& post_data,
                                         const std::function<void(N_TRzTabSheet&)>& prepare) {
  N_TRzTabSheet* opened = nullptr;
  startup::WithProfile(redirection_, folder, [&] {
    N_TRzTabSheet& tab = tabs_.NewGameTab();
    tab.GameUrlID = game_url_id;
    tab.ProfileFolder = folder;
    tab.LastUrl = url;
    tab.WebControl().Navigate(tab.TabHandle(), url, post_data);
    platform::MarkStart("first-navigate");
    if (prepare) {
      prepare(tab);
    }
    opened = &tab;
  });
  return *opened;
}

bool GameOpener::ReloadLostPage(N_TRzTabSheet& tab) {
  if (!tabs_.Contains(&tab) || !tab.PageLost()) {
    return false;
  }
  const std::string url = tab.LastUrl;
  const host::HostLoss loss = *tab.Loss();
  try {
    startup::WithProfile(redirection_, tab.ProfileFolder, [&] {
      tab.ReplaceHost();
      host::WebControlClient& client = tab.WebControl();
      client.CreateWeb(tab.TabHandle());
      client.Navigate(tab.TabHandle(), url, {});
    });
  } catch (const std::exception& error) {
    // No new host: the tab stays as it was, saying why.
    if (tabs_.Contains(&tab)) {
      tab.ShowHostLost(loss);
      tab.LostPanel().ShowReloadError(error.what());
    }
    return false;
  }
  if (tabs_.Contains(&tab) && tabs_.IsActive(tab)) {
    tabs_.pcMainChange();  // the new host shows its browser in the tab
  }
  return true;
}

N_TRzTabSheet& GameOpener::OpenGame(const TreeNodeRecord& node, const TreeNodeRecord* parent,
                                    std::string_view user_id) {
  const std::vector<store::TUser> accounts = store::SelectAccountsOfAddress(db_, node.id);
  const store::TUser* chosen = nullptr;
  if (!user_id.empty()) {
    for (const auto& account : accounts) {
      if (account.id == user_id) {
        chosen = &account;
        break;
      }
    }
  }
  N_TRzTabSheet* tab = nullptr;
  if (chosen != nullptr) {
    tab = &OpenInProfile(chosen->cache_path, node.id, node.address, {}, [&](N_TRzTabSheet& opened) {
      opened.LoginAcc = true;
      opened.LoginInfo = BuildLoginInfo(db_, chosen->id);
      opened.LoginUser = chosen->user_name;
    });
  } else {
    tab = &OpenInProfile(AnonymousFolder({}), node.id, node.address, {}, {});
  }
  RecordHistory(db_, node, parent);
  history_changed_.emit();
  return *tab;
}

N_TRzTabSheet* GameOpener::QuickLoginItemClick(const std::optional<ContextNode>& context,
                                               const std::string& item_hint) {
  if (!context) {
    return nullptr;
  }
  return &OpenGame(context->node, &context->parent, item_hint);
}

N_TRzTabSheet& GameOpener::OpenGame(const std::string& url, const std::string& post_data,
                                    const std::string& cache_dir) {
  return OpenInProfile(AnonymousFolder(cache_dir), "0", url, post_data, {});
}

}  // namespace playdock::shell
