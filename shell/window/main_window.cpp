#include "shell/window/main_window.h"

#include <gdk/gdkx.h>
#include <glibmm/main.h>
#include <gtk/gtk.h>

#include <filesystem>

#include "platform/paths.h"
#include "startup/accessible.h"

namespace playdock::shell {

TFrmMultOpenApp::TFrmMultOpenApp(store::Database& db)
    : redirection_(platform::UserRegistry::ForCurrentUser()),
      opener_(
          db, [this]() -> N_TRzTabSheet& { return NewGameTab(); }, redirection_) {
  set_title(kMainWindowCaption);
  // The window class must be set before the window is realised; GTK keeps this call for exactly
  // that purpose even though it marks it deprecated.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_window_set_wmclass(gobj(), kMainWindowClass, kMainWindowClass);
  G_GNUC_END_IGNORE_DEPRECATIONS
  set_default_size(1024, 700);
  startup::SetAccessibleId(*this, kMainWindowClass);
  startup::ProfileRedirection::ClearProfileRoot();
  // Hosts write each page's thumbnail and whole-page picture into these folders of the program folder;
  // they do not make them.
  for (const char* folder : {"Temp", "WebImage"}) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(platform::ProgramFolder()) / folder, ignored);
  }

  lblTitle.set_text(kMainWindowCaption);
  lblTitle.set_xalign(0);
  lblTitle.set_margin_start(8);
  pcMain.set_scrollable(true);
  startup::SetAccessibleId(pcMain, "pcMain");
  psWeb.set_show_text(true);
  psWeb.set_size_request(120, -1);
  startup::SetAccessibleId(psWeb, "psWeb");
  spText.set_xalign(0);
  spText.set_ellipsize(Pango::ELLIPSIZE_END);
  startup::SetAccessibleId(spText, "spText");
  startup::SetAccessibleId(lblTitle, "lblTitle");
  startup::SetAccessibleId(sbWeb, "sbWeb");
  sbWeb.pack_start(psWeb, Gtk::PACK_SHRINK);
  sbWeb.pack_start(spText, Gtk::PACK_EXPAND_WIDGET);
  pnlMain.pack_start(lblTitle, Gtk::PACK_SHRINK);
  pnlMain.pack_start(pcMain, Gtk::PACK_EXPAND_WIDGET);
  pnlMain.pack_start(sbWeb, Gtk::PACK_SHRINK);
  add(pnlMain);
  show_all_children();

  events_.make_tab = [this]() -> N_TRzTabSheet& { return NewWindowTab(); };
  events_.active_tab_changed = [this] { pcMainChange(); };
  switch_page_ = pcMain.signal_switch_page().connect([this](Gtk::Widget*, guint) {
    events_.new_tab_redraw = false;
    // After the switch has settled, so that the new page is the current one.
    pending_change_.disconnect();
    pending_change_ = Glib::signal_idle().connect([this] {
      pcMainChange();
      return false;
    });
  });
}

TFrmMultOpenApp::~TFrmMultOpenApp() {
  switch_page_.disconnect();
  pending_change_.disconnect();
  events_.make_tab = nullptr;
  events_.active_tab_changed = nullptr;
  // Each tab frees its browser before it goes, so its host can tell whether other tabs still need it.
  while (pcMain.get_n_pages() > 0) {
    auto* tab = dynamic_cast<N_TRzTabSheet*>(pcMain.get_nth_page(pcMain.get_n_pages() - 1));
    if (tab != nullptr && tab->SharedWebControl()) {
      try {
        tab->SharedWebControl()->FreeWeb(tab->TabHandle());
      } catch (const std::exception&) {
      }
    }
    pcMain.remove_page(pcMain.get_n_pages() - 1);
  }
}

std::int32_t TFrmMultOpenApp::WindowHandle() {
  realize();
  return static_cast<std::int32_t>(gdk_x11_window_get_xid(get_window()->gobj()));
}

TabContext TFrmMultOpenApp::Context() {
  return TabContext{pcMain, events_, [this] { return WindowHandle(); }};
}

N_TRzTabSheet& TFrmMultOpenApp::NewGameTab() { return shell::NewGameTab(Context()); }

N_TRzTabSheet& TFrmMultOpenApp::NewWindowTab() {
  auto* tab = Gtk::make_managed<N_TRzTabSheet>(Context());
  tab->SetCaption(kLoadingCaption);
  tab->SetHint(kLoadingCaption);
  tab->show();
  pcMain.append_page(*tab, tab->TabLabel());
  pcMain.set_tab_reorderable(*tab, true);
  return *tab;
}

void TFrmMultOpenApp::pcMainChange() {
  N_TRzTabSheet* tab = events_.ActiveTab();
  if (tab == nullptr) {
    lblTitle.set_text(kMainWindowCaption);
    return;
  }
  lblTitle.set_text(tab->Hint());
  if (tab->SharedWebControl()) {
    try {
      tab->SharedWebControl()->SetParent(tab->TabHandle());
    } catch (const std::exception&) {
      // A tab whose host is gone is dealt with by the strip's commands.
    }
  }
}

}  // namespace playdock::shell
