/*
 * Builds the shell's main window over an empty database, takes it down again, and turns its trees
 * into plain values that tests can compare. SetUp gives the window the database and installs the
 * scripted prompter and dialogs before creating it; TearDown destroys the window before it removes
 * them. Lookups go from a caption to a tree path to a record, through one depth-first search. A
 * second connection to the same file can hold its lock, so that tests can see the window meet a
 * busy database.
 */
#include "tests/shell/catalogue_fixture.h"

#include <memory>

#include "host/server/t_web_control.h"
#include "startup/profile.h"
#include "tests/support/test_database.h"

namespace playdock::testing {
namespace {

// Each row comes before its children, two spaces deeper per level: depth 1 gives two spaces, depth
// 2 four.
void Collect(const Gtk::TreeModel::Children& rows, int depth, std::vector<std::string>& lines) {
  for (const auto& row : rows) {
    lines.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + shell::RecordOf(row).caption);
    Collect(row.children(), depth + 1, lines);
  }
}

// The first match in display order wins, so a repeated caption hides later ones. Without a match,
// found stays as it was.
bool Find(const Glib::RefPtr<Gtk::TreeModel>& model, const Gtk::TreeModel::Children& rows,
          const std::string& caption, Gtk::TreeModel::Path& found) {
  for (const auto& row : rows) {
    if (shell::RecordOf(row).caption == caption) {
      found = model->get_path(row);
      return true;
    }
    if (Find(model, row.children(), caption, found)) {
      return true;
    }
  }
  return false;
}

}  // namespace

void CatalogueTest::SetUp() {
  HostTest::SetUp();
  window_.reset();  // the shell's own main window is the one hosts watch
  startup::ProfileRedirection::ClearProfileRoot();
  db_file_ = MakeEmptyDatabase(ProgramFolder());
  db_.Open(db_file_);
  platform::SetPrompter(&prompts_);
  // The account manager's own tests show it; here its wish to open is only noted.
  shell::SetShellDialogs(&dialogs_);
  main_ = std::make_unique<shell::TFrmMultOpenApp>(
      db_, [] { return std::make_unique<host::TWebControl>(nullptr, nullptr); });
  main_->SetShowMiniWindow(ShowsMiniWindow());
  main_->set_default_size(1000, 700);
  main_->show();
  WaitFor([&] { return main_->get_realized(); }, std::chrono::seconds(5));
}

void CatalogueTest::TearDown() {
  main_.reset();
  shell::SetShellDialogs(nullptr);
  platform::SetPrompter(nullptr);
  // Closes a lock that a test left held.
  locker_.reset();
  HostTest::TearDown();
}

std::vector<std::string> CatalogueTest::Lines(Gtk::TreeView& view) {
  std::vector<std::string> lines;
  Collect(view.get_model()->children(), 0, lines);
  return lines;
}

Gtk::TreeModel::Path CatalogueTest::PathOf(Gtk::TreeView& view, const std::string& caption) {
  Gtk::TreeModel::Path path;
  const Glib::RefPtr<Gtk::TreeModel> model = view.get_model();
  EXPECT_TRUE(Find(model, model->children(), caption, path)) << "no node " << caption;
  return path;
}

shell::TreeNodeRecord CatalogueTest::RecordAt(shell::CatalogueTree& tree, const std::string& caption) {
  const Gtk::TreeModel::Path path = PathOf(tree, caption);
  // An empty path means the lookup already failed the test; asking the store for its row would not
  // be valid.
  if (path.empty()) {
    return {};
  }
  return shell::RecordOf(tree.Store()->get_iter(path));
}

shell::CataloguePanel::Menu CatalogueTest::RightPress(shell::CatalogueTree& tree,
                                                      const std::string& caption) {
  return Panel().ContextPress(tree, PathOf(tree, caption));
}

void CatalogueTest::LockDatabase() {
  locker_ = std::make_unique<store::Database>();
  locker_->Open(db_file_);
  // Takes the lock at once, without waiting for a first write.
  locker_->ExecutePlain("BEGIN EXCLUSIVE");
}

void CatalogueTest::UnlockDatabase() {
  // Needs LockDatabase first, as locker_ is null otherwise.
  locker_->ExecutePlain("ROLLBACK");
  locker_.reset();
}

std::vector<std::string> CatalogueTest::MessageTexts() const {
  std::vector<std::string> texts;
  for (const auto& request : prompts_.Requests()) {
    texts.push_back(request.text);
  }
  return texts;
}

}  // namespace playdock::testing
