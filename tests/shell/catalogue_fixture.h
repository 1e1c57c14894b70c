#pragma once

#include <memory>
#include <string>
#include <vector>

// The test framework before the toolkit's X11 headers, whose macros clash with its names.
#include "tests/host/host_fixture.h"
// (keep this order)
#include "platform/prompts.h"
#include "shell/kit/answering_dialogs.h"
#include "shell/window/main_window.h"
#include "store/database.h"

namespace playdock::testing {

// The real main window over a real database, with its questions answered by a script. Hosts are real too,
// for the tests that open pages.
class CatalogueTest : public HostTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Whether the window opens its mini homepage at the start; left closed for the tests of other parts.
  virtual bool ShowsMiniWindow() const { return false; }

  shell::CataloguePanel& Panel() { return main_->Catalogue(); }
  shell::CatalogueTree& Web() { return Panel().WebGames(); }
  shell::CatalogueTree& Sns() { return Panel().Communities(); }

  // The tree as a person reads it: one line per node, addresses indented by two spaces.
  static std::vector<std::string> Lines(Gtk::TreeView& view);
  static std::vector<std::string> Lines(shell::CatalogueTree& tree) { return Lines(tree.View()); }
  // The path of the first node with that caption; fails the test when there is none.
  static Gtk::TreeModel::Path PathOf(Gtk::TreeView& view, const std::string& caption);
  static Gtk::TreeModel::Path PathOf(shell::CatalogueTree& tree, const std::string& caption) {
    return PathOf(tree.View(), caption);
  }
  static shell::TreeNodeRecord RecordAt(shell::CatalogueTree& tree, const std::string& caption);
  // A right press on that node, as the mouse or the menu key gives it.
  shell::CataloguePanel::Menu RightPress(shell::CatalogueTree& tree, const std::string& caption);

  // Another connection holds the database's write lock, as the updater does while it writes.
  void LockDatabase();
  void UnlockDatabase();

  std::vector<std::string> MessageTexts() const;

  store::Database db_;
  std::filesystem::path db_file_;
  platform::ScriptedPrompter prompts_;
  // The shell's own dialogs; the account managers the window wanted to open (maintenance or capture, for
  // which address) are among its requests.
  shell::ScriptedShellDialogs dialogs_;
  std::unique_ptr<shell::TFrmMultOpenApp> main_;

 private:
  std::unique_ptr<store::Database> locker_;
};

}  // namespace playdock::testing
