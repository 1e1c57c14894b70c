#pragma once

#include <gtkmm/window.h>
#include <sigc++/signal.h>

#include <string>

#include "shell/kit/shell_dialogs.h"
#include "startup/gtk_prompter.h"
#include "store/database.h"

namespace playdock::shell {

class TabStrip;

// The shell's questions and dialogs on the screen over the main window: message boxes, the input and save
// dialogs, and the shell's own: address, close setting, favourite, the account manager (reading the
// active page of `tabs`) and the favourites' organiser.
class DialogPrompter : public startup::GtkPrompter, public ShellDialogs {
 public:
  DialogPrompter(store::Database& db, Gtk::Window& parent, TabStrip& tabs)
      : db_(db), parent_(parent), tabs_(tabs) {}

  platform::InputAnswer AskInput(const platform::InputRequest& request) override;
  platform::SaveFileAnswer AskSaveFile(const platform::SaveFileRequest& request) override;
  AddressAnswer AskAddress(const AddressRequest& request) override;
  CloseTypeAnswer AskCloseType(const CloseTypeRequest& request) override;
  AddFavoriteAnswer AskAddFavorite(const AddFavoriteRequest& request) override;
  void RunAccountManager(const AccountManagerRequest& request) override;
  void OrganizeFavorites(const OrganizeFavoritesRequest& request) override;

  // A game was added from the address dialog (the catalogue reloads).
  sigc::signal<void()>& signal_games_added() { return games_added_; }
  // The account manager changed whether an account's pages run in the background.
  sigc::signal<void(const std::string&, bool)>& signal_background_changed() { return background_changed_; }

 private:
  store::Database& db_;
  Gtk::Window& parent_;
  TabStrip& tabs_;
  sigc::signal<void()> games_added_;
  sigc::signal<void(const std::string&, bool)> background_changed_;
};

}  // namespace playdock::shell
