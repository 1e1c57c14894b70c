#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace playdock::shell {

// Where an address goes in the catalogue: the game it belongs to, its description and the address.
struct AddressRequest {
  std::string game_id;  // the game to preselect
  std::string description;
  std::string address;
  std::string category;  // "1" web games, "2" communities
};

struct AddressAnswer {
  bool ok = false;  // confirmed; only then do the fields hold the answers
  std::string game_id;
  std::string description;
  std::string address;
};

// What "设置" shows beside the close button's choice: whether the next start opens the last session's
// pages again, and whether only the active tab's sound plays.
struct PlayerSettings {
  bool restore_session = true;
  bool active_sound_only = false;
  bool operator==(const PlayerSettings&) const = default;
};

// How the close button behaves: to the tray (choice 0) or exit (choice 1), and whether to remember it; as
// "设置", the player's settings as well.
struct CloseTypeRequest {
  std::string caption;  // empty: the application title
  int choice = 0;
  bool save = false;
  std::optional<PlayerSettings> settings;
};

struct CloseTypeAnswer {
  bool ok = false;  // confirmed; only then do the fields hold the answers
  int choice = 0;
  bool save = false;
  std::optional<PlayerSettings> settings;
};

// A page to keep among the favourites: under what name, in which of the favourites' folders.
struct AddFavoriteRequest {
  std::string name;  // proposed: the page's title
  std::string url;
  std::vector<std::string> folders;  // relative to the favourites folder; "" is the folder itself
};

struct AddFavoriteAnswer {
  bool ok = false;  // confirmed; only then do the fields hold the answers
  std::string name;
  std::string folder;
};

// The account manager, in edit mode for one address or to pick an account for it.
struct AccountManagerRequest {
  bool edit_mode = false;
  std::string address_id;
  bool operator==(const AccountManagerRequest&) const = default;
};

// The organiser of the favourites under `root`.
struct OrganizeFavoritesRequest {
  std::filesystem::path root;
};

// The shell's own dialogs, one method each, so that every command path that opens one runs in tests:
// the window installs the dialogs on the screen, tests install ScriptedShellDialogs. The questions answer
// "cancelled" where no dialog can be shown; the two windows do nothing there.
class ShellDialogs {
 public:
  virtual ~ShellDialogs() = default;
  virtual AddressAnswer AskAddress(const AddressRequest& request) {
    return {false, request.game_id, request.description, request.address};
  }
  virtual CloseTypeAnswer AskCloseType(const CloseTypeRequest& request) {
    return {false, request.choice, request.save, request.settings};
  }
  virtual AddFavoriteAnswer AskAddFavorite(const AddFavoriteRequest& request) {
    return {false, request.name, ""};
  }
  virtual void RunAccountManager(const AccountManagerRequest&) {}
  virtual void OrganizeFavorites(const OrganizeFavoritesRequest&) {}
};

// The dialogs in use; until some are installed, ones that show nothing and cancel.
ShellDialogs& CurrentShellDialogs();
// Installs dialogs (not owned); nullptr puts the silent ones back.
void SetShellDialogs(ShellDialogs* dialogs);

// Asks where an address goes in the catalogue. True when confirmed; then the three in/out values hold the
// answers. On cancel they stay as they were.
bool ShowAddressDialog(std::string& game_id, std::string& description, std::string& address,
                       const std::string& category);

}  // namespace playdock::shell
