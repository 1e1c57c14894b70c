#pragma once

#include <gtkmm/window.h>
#include <sigc++/signal.h>

#include "startup/gtk_prompter.h"
#include "store/database.h"

namespace playdock::shell {

// The shell's questions on the screen: message boxes, and the input, address, close setting, favourite and
// save dialogs over the main window.
class DialogPrompter : public startup::GtkPrompter {
 public:
  DialogPrompter(store::Database& db, Gtk::Window& parent) : db_(db), parent_(parent) {}

  platform::InputAnswer AskInput(const platform::InputRequest& request) override;
  platform::AddressAnswer AskAddress(const platform::AddressRequest& request) override;
  platform::CloseTypeAnswer AskCloseType(const platform::CloseTypeRequest& request) override;
  platform::AddFavoriteAnswer AskAddFavorite(const platform::AddFavoriteRequest& request) override;
  platform::SaveFileAnswer AskSaveFile(const platform::SaveFileRequest& request) override;

  // A game was added from the address dialog (the catalogue reloads).
  sigc::signal<void()>& signal_games_added() { return games_added_; }

 private:
  store::Database& db_;
  Gtk::Window& parent_;
  sigc::signal<void()> games_added_;
};

}  // namespace playdock::shell
