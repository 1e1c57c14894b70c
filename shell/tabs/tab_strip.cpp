#include "shell/tabs/tab_strip.h"

#include <algorithm>

#include <glibmm/main.h>

#include "platform/prompts.h"
#include "platform/start_trace.h"
#include "shell/kit/picture_button.h"
#include "shell/tabs/navigation_rules.h"
#include "startup/accessible.h"

namespace playdock::shell {
namespace {

// A tab's host is gone when its connection closed; a tab that never had one has no host to ask. One
// that is still starting is not gone.
bool HostGone(const N_TRzTabSheet& tab) {
  const auto client = tab.SharedWebControl();
  return !client || (!client->Connected() && !client->Connecting());
}

// The frame the theme draws around a tab's label (its padding and border): the tab as a person sees it
// and as the strip itself takes presses.
GtkBorder TabFrame(Gtk::Notebook& strip) {
  GtkWidgetPath* path = gtk_widget_path_copy(gtk_widget_get_path(GTK_WIDGET(strip.gobj())));
  for (const char* node : {"header", "tabs", "tab"}) {
    gtk_widget_path_append_type(path, G_TYPE_NONE);
    gtk_widget_path_iter_set_object_name(path, -1, node);
  }
  gtk_widget_path_iter_add_class(path, gtk_widget_path_length(path) - 3, "top");  // the header
  GtkStyleContext* context = gtk_style_context_new();
  gtk_style_context_set_path(context, path);
  gtk_style_context_set_screen(context, strip.get_screen()->gobj());
  GtkBorder padding{};
  GtkBorder border{};
  gtk_style_context_get_padding(context, GTK_STATE_FLAG_NORMAL, &padding);
  gtk_style_context_get_border(context, GTK_STATE_FLAG_NORMAL, &border);
  g_object_unref(context);
  gtk_widget_path_unref(path);
  return GtkBorder{
      static_cast<gint16>(padding.left + border.left), static_cast<gint16>(padding.right + border.right),
      static_cast<gint16>(padding.top + border.top), static_cast<gint16>(padding.bottom + border.bottom)};
}

struct Area {
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
};

// A tab's label widened by the tab's frame, in root-window coordinates. The toolkit takes a press on the
// line just around the frame for the tab's as well.
Area RootArea(Gtk::Widget& label, const GtkBorder& frame) {
  const Gtk::Allocation area = label.get_allocation();
  int x = 0;
  int y = 0;
  label.get_window()->get_root_coords(area.get_x(), area.get_y(), x, y);
  return {static_cast<double>(x - frame.left - 1),
          static_cast<double>(x + area.get_width() + frame.right + 2), static_cast<double>(y - frame.top - 1),
          static_cast<double>(y + area.get_height() + frame.bottom + 2)};
}

}  // namespace

TabStrip::TabStrip(std::function<std::int32_t()> main_window) : main_window_(std::move(main_window)) {
  pcMain.set_scrollable(true);
  BuildTabList();
  pcMain.add_events(Gdk::POINTER_MOTION_MASK | Gdk::BUTTON_PRESS_MASK);
  startup::SetAccessibleId(pcMain, "pcMain");
  // Before the strip's own handler switches: a protected tab is not shown by a click or a key of the
  // strip. No dialog may run inside the emission, so the switch is refused and asked again from idle.
  veto_ = pcMain.signal_switch_page().connect(
      [this](Gtk::Widget* page, guint) {
        auto* tab = dynamic_cast<N_TRzTabSheet*>(page);
        // While a tab is being removed the strip has no current page and must take one.
        if (permitted_ || closing_all_ || tab == nullptr || !tab->State().TabPassword.Protected() ||
            pcMain.get_current_page() < 0) {
          return;
        }
        g_signal_stop_emission_by_name(pcMain.gobj(), "switch-page");
        ActivateFromIdle(tab->Id());
      },
      false);
  switch_page_ = pcMain.signal_switch_page().connect([this](Gtk::Widget*, guint) {
    // After the switch has settled, so that the new page is the current one.
    pending_change_.disconnect();
    pending_change_ = Glib::signal_idle().connect([this] {
      pcMainChange();
      return false;
    });
  });
  pcMain.signal_button_press_event().connect(sigc::mem_fun(*this, &TabStrip::pcMainMouseDown), false);
  // The menu key and Shift+F10 open the active tab's menu, as a right press on it does.
  pcMain.signal_popup_menu().connect(
      [this] {
        if (Active() == nullptr) {
          return false;
        }
        tab_menu_.emit(nullptr);
        return true;
      },
      false);
  pcMain.add_events(Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK);
  pcMain.signal_scroll_event().connect(sigc::mem_fun(*this, &TabStrip::FormMouseWheel), false);
  pcMain.signal_page_reordered().connect([this](Gtk::Widget*, guint) { tab_moved_.emit(); });
  // The wheel then reaches the strip.
  pcMain.signal_motion_notify_event().connect(
      [this](GdkEventMotion*) {
        if (!pcMain.has_focus()) {
          pcMain.grab_focus();
        }
        return false;
      },
      false);
}

TabStrip::~TabStrip() {
  veto_.disconnect();
  switch_page_.disconnect();
  pending_change_.disconnect();
  pending_ask_.disconnect();
  CloseAll();
}

N_TRzTabSheet* TabStrip::TabAtScreen(double x_root, double y_root) {
  for (int index = 0; index < Count(); ++index) {
    N_TRzTabSheet* tab = At(index);
    Gtk::Widget* label = tab != nullptr ? pcMain.get_tab_label(*tab) : nullptr;
    if (label == nullptr || !label->get_mapped()) {
      continue;
    }
    int origin_x = 0;
    int origin_y = 0;
    label->get_window()->get_origin(origin_x, origin_y);
    const Gtk::Allocation area = label->get_allocation();
    const double x = x_root - origin_x - area.get_x();
    const double y = y_root - origin_y - area.get_y();
    if (x >= 0 && y >= 0 && x < area.get_width() && y < area.get_height()) {
      return tab;
    }
  }
  return nullptr;
}

bool TabStrip::FormMouseWheel(GdkEventScroll* event) {
  double delta = 0;
  if (event->direction == GDK_SCROLL_UP) {
    delta = 1;
  } else if (event->direction == GDK_SCROLL_DOWN) {
    delta = -1;
  } else if (event->direction == GDK_SCROLL_SMOOTH) {
    delta = -event->delta_y;
  }
  if (delta == 0 || wheel_busy_ || TabAtScreen(event->x_root, event->y_root) == nullptr) {
    return wheel_busy_;
  }
  // A password question may run while the wheel goes on turning.
  wheel_busy_ = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{wheel_busy_};
  if (const auto target = WheelTarget(delta, ActiveIndex(), Count())) {
    if (N_TRzTabSheet* tab = At(*target)) {
      ActivateTab(*tab);
    }
  }
  return true;
}

TabHooks TabStrip::Hooks() {
  return TabHooks{[this](host::WebControlClient& client) { AttachEvents(client); }, main_window_,
                  [this](const N_TRzTabSheet& tab) { return IsActive(tab); }};
}

void TabStrip::AttachEvents(host::WebControlClient& client) {
  // Each event finds its tab once; a handler that waits on a host finds it again by its id.
  const auto route = [this](std::int32_t handle, const auto& handler, auto&&... values) {
    if (N_TRzTabSheet* tab = FindByHandle(handle); tab != nullptr && handler) {
      handler(*tab, values...);
    }
  };
  client.OnDocumentComplete = [this, route](bool is_application, const std::string& url, std::int32_t tab) {
    route(tab, handlers_.document_complete, is_application, url);
  };
  client.OnForeground = [] {};
  client.OnNewTab = [this](std::int32_t& tab, std::int32_t) {
    new_tab_redraw_ = true;
    if (N_TRzTabSheet* opener = FindByHandle(tab); opener != nullptr && handlers_.new_tab) {
      handlers_.new_tab(*opener, tab);
    }
    // No tab to take the window: the host keeps it under the asking handle.
  };
  client.OnProgressChange = [this, route](std::int32_t progress, std::int32_t progress_max,
                                          std::int32_t tab) {
    route(tab, handlers_.progress_change, progress, progress_max);
  };
  client.OnStatusTextChange = [this, route](const std::string& text, std::int32_t tab) {
    route(tab, handlers_.status_text_change, text);
  };
  client.OnPageResponsiveChange = [this, route](bool responsive, std::int32_t tab) {
    route(tab, handlers_.page_responsive_change, responsive);
  };
  client.OnPageEnded = [this, route](bool crashed, std::int32_t tab) {
    route(tab, handlers_.page_ended, crashed);
  };
  client.OnAudioChange = [this, route](bool playing, std::int32_t tab) {
    route(tab, handlers_.audio_change, playing);
  };
  client.OnDownloadAsk = [this](const std::string& name, const std::string& url, std::int32_t) {
    return handlers_.download_ask ? handlers_.download_ask(name, url) : std::string();
  };
  client.OnDownloadProgress = [this](std::int32_t percent, const std::string& file, std::int32_t) {
    if (handlers_.download_progress) {
      handlers_.download_progress(percent, file);
    }
  };
  client.OnDownloadEnded = [this](bool succeeded, const std::string& file, std::int32_t) {
    if (handlers_.download_ended) {
      handlers_.download_ended(succeeded, file);
    }
  };
  // Told from the main loop, while the client lives: every tab of that host shows the loss.
  client.OnHostLost = [this, raw = &client](host::HostLoss loss) { HostLost(*raw, loss); };
}

N_TRzTabSheet& TabStrip::AppendTab(std::shared_ptr<host::WebControlClient> client) {
  auto* tab = Gtk::make_managed<N_TRzTabSheet>(Hooks());
  tab->SetCaption(kLoadingCaption);
  tab->SetHint(kLoadingCaption);
  if (client) {
    tab->ShareWebControl(std::move(client));
  }
  tab->show();
  pcMain.append_page(*tab, tab->TabLabel());
  pcMain.set_tab_reorderable(*tab, true);
  tab->signal_close_clicked().connect([this] { pcMainClose(); });
  tab->signal_reload_clicked().connect([this, tab] { reload_requested_.emit(*tab); });
  // The window's title follows the active tab's.
  tab->signal_title_changed().connect([this, tab] {
    if (IsActive(*tab)) {
      pcMainChange();
    }
  });
  ShowCloseButtons();
  tab_added_.emit(tab);
  return *tab;
}

N_TRzTabSheet& TabStrip::NewGameTab(const startup::ProfileScope& profile,
                                    std::shared_ptr<host::WebControlClient> serving, bool activate,
                                    const NetworkRoute& route) {
  N_TRzTabSheet& tab = AppendTab(std::move(serving));
  try {
    host::WebControlClient& client = tab.StartHost(profile, route);
    platform::MarkStart("first-host");  // for the start's breakdown: the first tab's host has started
    client.CreateWeb(tab.TabHandle());
    platform::MarkStart("first-browser");
  } catch (const host::WebControlError& error) {
    // A host that did not start (or answer) within its bound: the tab says so, and can try again.
    if (!tab.PageLost()) {
      tab.ShowOpenFailed(error.what());
    }
  }
  if (activate) {
    SwitchTo(tab);
  }
  return tab;
}

void TabStrip::MoveTab(N_TRzTabSheet& tab, int index) {
  if (IndexOf(tab) < 0) {
    return;
  }
  pcMain.reorder_child(tab, std::clamp(index, 0, Count() - 1));
}

N_TRzTabSheet& TabStrip::NewWindowTab(std::shared_ptr<host::WebControlClient> client) {
  return AppendTab(std::move(client));
}

N_TRzTabSheet* TabStrip::Find(TabId id) {
  for (int i = 0; i < pcMain.get_n_pages(); ++i) {
    if (N_TRzTabSheet* tab = At(i); tab != nullptr && tab->Id() == id) {
      return tab;
    }
  }
  return nullptr;
}

N_TRzTabSheet* TabStrip::FindByHandle(std::int32_t handle) {
  if (handle < 0) {
    return nullptr;
  }
  for (int i = 0; i < pcMain.get_n_pages(); ++i) {
    N_TRzTabSheet* tab = At(i);
    if (tab != nullptr && tab->PageSocket().get_realized() && tab->TabHandle() == handle) {
      return tab;
    }
  }
  return nullptr;
}

N_TRzTabSheet* TabStrip::At(int index) {
  return index < 0 ? nullptr : dynamic_cast<N_TRzTabSheet*>(pcMain.get_nth_page(index));
}

int TabStrip::IndexOf(const N_TRzTabSheet& tab) { return pcMain.page_num(tab); }

void TabStrip::RemovePage(N_TRzTabSheet& tab) {
  if (IndexOf(tab) < 0) {
    return;
  }
  if (previous_ == tab.Id()) {
    previous_.reset();
  }
  if (current_ == tab.Id()) {
    current_.reset();
  }
  tab_removed_.emit(&tab);
  pcMain.remove_page(tab);
  ShowCloseButtons();
}

N_TRzTabSheet* TabStrip::Active() { return At(pcMain.get_current_page()); }

bool TabStrip::IsActive(const N_TRzTabSheet& tab) { return Active() == &tab; }

bool TabStrip::AskPassword(N_TRzTabSheet& tab) {
  std::string typed;
  const bool ok = platform::ShowInputDialog("输入", "请输入解除保护的密码", typed, true, 8);
  return ok && tab.State().TabPassword.Matches(typed);
}

void TabStrip::SwitchTo(N_TRzTabSheet& tab) {
  permitted_ = true;
  pcMain.set_current_page(IndexOf(tab));
  permitted_ = false;
}

void TabStrip::ActivateFromIdle(TabId id) {
  pending_ask_.disconnect();
  pending_ask_ = Glib::signal_idle().connect([this, id] {
    if (N_TRzTabSheet* tab = Find(id)) {
      ActivateTab(*tab);
    }
    return false;
  });
}

bool TabStrip::ActivateTab(N_TRzTabSheet& tab) {
  if (IndexOf(tab) < 0) {
    return false;
  }
  if (IsActive(tab)) {
    return true;
  }
  // The password is asked at every switch; a wrong one or a cancel keeps the old tab, without a word. The
  // question's wait may have closed the tab.
  const TabId id = tab.Id();
  if (tab.State().TabPassword.Protected() && (!AskPassword(tab) || Find(id) == nullptr)) {
    return false;
  }
  SwitchTo(tab);
  return true;
}

bool TabStrip::ActivateNeighbour(int step) {
  const int count = Count();
  if (count < 2) {
    return false;
  }
  const int next = ((ActiveIndex() + step) % count + count) % count;
  N_TRzTabSheet* tab = At(next);
  return tab != nullptr && ActivateTab(*tab);
}

bool TabStrip::HandOver(N_TRzTabSheet& leaving) {
  const int index = IndexOf(leaving);
  if (!IsActive(leaving) || Count() < 2) {
    return true;
  }
  N_TRzTabSheet* next = At(index > 0 ? index - 1 : index + 1);
  if (next != nullptr && ActivateTab(*next)) {
    return true;
  }
  // Nearest first, the earlier one of two at the same distance.
  for (int distance = 1; distance < Count(); ++distance) {
    for (const int candidate : {index - distance, index + distance}) {
      N_TRzTabSheet* tab = At(candidate);
      if (tab != nullptr && tab != &leaving && !tab->State().TabPassword.Protected()) {
        SwitchTo(*tab);
        return true;
      }
    }
  }
  return false;
}

bool TabStrip::pcMainClose() {
  N_TRzTabSheet* tab = Active();
  if (tab == nullptr || Count() == 1) {
    return false;
  }
  const TabId id = tab->Id();
  if (tab->State().TabLocked &&
      platform::ShowMessage("是否关闭当前页面？", "提示", platform::MessageIcon::kQuestion,
                            platform::MessageButtons::kYesNo, 1) != platform::MessageAnswer::kYes) {
    return false;
  }
  // The successor first: when no tab may take the place, the tab stays whole, browser included.
  if ((tab = Find(id)) == nullptr || !HandOver(*tab) || (tab = Find(id)) == nullptr) {
    return false;
  }
  const auto client = tab->SharedWebControl();
  if (!HostGone(*tab)) {
    try {
      client->FreeWeb(tab->TabHandle());
    } catch (const host::WebControlError&) {
      // Refused only while the host lives: a tab whose host has ended is closed like any other.
      if (client->Connected()) {
        return false;
      }
    }
  }
  RemovePage(*tab);
  return true;
}

bool TabStrip::Close(N_TRzTabSheet& tab) {
  if (!closing_all_ && !HandOver(tab)) {
    return false;
  }
  // The browser goes first, so that the tab's host can tell whether other tabs still need it.
  if (!HostGone(tab)) {
    try {
      tab.SharedWebControl()->FreeWeb(tab.TabHandle());
    } catch (const host::WebControlError&) {
      // A host that has ended has nothing left to free.
    }
  }
  RemovePage(tab);
  return true;
}

void TabStrip::CloseAll() {
  closing_all_ = true;
  while (pcMain.get_n_pages() > 0) {
    if (N_TRzTabSheet* tab = At(pcMain.get_n_pages() - 1)) {
      Close(*tab);
    } else {
      // Nothing but tabs is ever put into the strip; this only guards the loop.
      pcMain.remove_page(pcMain.get_n_pages() - 1);
    }
  }
  closing_all_ = false;
}

void TabStrip::RemoveDeadTab(N_TRzTabSheet& tab) {
  // Back to the tab the user came from, when there is one; else as after a close.
  N_TRzTabSheet* back = previous_ ? Find(*previous_) : nullptr;
  const bool returned = IsActive(tab) && back != nullptr && back != &tab && ActivateTab(*back);
  if (!returned && !HandOver(tab)) {
    // Every other tab is protected and none was opened: the dead tab stays until one is.
    return;
  }
  RemovePage(tab);
}

void TabStrip::HostLost(const host::WebControlClient& client, host::HostLoss loss) {
  for (int i = 0; i < Count(); ++i) {
    N_TRzTabSheet* tab = At(i);
    if (tab != nullptr && tab->SharedWebControl().get() == &client && !tab->PageLost()) {
      tab->ShowHostLost(loss);
    }
  }
}

void TabStrip::pcMainChange() {
  N_TRzTabSheet* tab = Active();
  const std::optional<TabId> active = tab != nullptr ? std::optional<TabId>(tab->Id()) : std::nullopt;
  if (active != current_) {
    previous_ = current_;
    current_ = active;
  }
  active_url_.clear();
  if (tab != nullptr && tab->PageLost()) {
    // Nothing to ask a lost host: the address is the page's last one, which a reload opens again.
    active_url_ = tab->State().LastUrl;
  } else if (tab != nullptr && tab->SharedWebControl()) {
    const auto client = tab->SharedWebControl();
    const std::int32_t handle = tab->TabHandle();
    try {
      client->SetParent(handle);
      const std::string url = client->WebUrl(handle);
      // The calls served other events meanwhile: the tab may be gone.
      if ((tab = Find(*active)) == nullptr) {
        return;
      }
      active_url_ = url;
      tab->State().LastUrl = url;
    } catch (const host::WebControlError&) {
      if ((tab = Find(*active)) == nullptr) {
        return;
      }
      if (const auto loss = client->Lost()) {
        // Shown now rather than when the loss is told from the main loop.
        HostLost(*client, *loss);
        active_url_ = tab->State().LastUrl;
      } else if (HostGone(*tab)) {
        RemoveDeadTab(*tab);
        return;
      } else {
        // Not answering just now: the address stays the page's last one.
        active_url_ = tab->State().LastUrl;
      }
    }
  }
  if (new_tab_redraw_) {
    new_tab_redraw_ = false;
    if (Gtk::Widget* top = pcMain.get_toplevel()) {
      top->queue_draw();
    }
  }
  ShowCloseButtons();
  active_changed_.emit(tab);
}

void TabStrip::BuildTabList() {
  PictureButton(btnTabList, "btnTabList", "pan-down-symbolic", "所有标签页");
  btnTabList.set_popup(tab_list_);
  // Filled as it opens, so that it always lists the tabs there are.
  btnTabList.signal_toggled().connect(
      [this] {
        if (!btnTabList.get_active()) {
          return;
        }
        for (Gtk::Widget* item : tab_list_.get_children()) {
          tab_list_.remove(*item);  // managed: removing destroys it
        }
        for (int i = 0; i < Count(); ++i) {
          N_TRzTabSheet* tab = At(i);
          if (tab == nullptr) {
            continue;
          }
          auto* item =
              Gtk::make_managed<Gtk::CheckMenuItem>(tab->Hint().empty() ? tab->Caption() : tab->Hint());
          item->set_draw_as_radio(true);
          item->set_active(IsActive(*tab));
          item->signal_activate().connect([this, id = tab->Id()] {
            if (N_TRzTabSheet* listed = Find(id)) {
              ActivateTab(*listed);
            }
          });
          tab_list_.append(*item);
        }
        tab_list_.show_all();
      },
      false);
  btnTabList.show_all();
  pcMain.set_action_widget(&btnTabList, Gtk::PACK_END);
}

void TabStrip::ShowCloseButtons() {
  N_TRzTabSheet* active = Active();
  for (int i = 0; i < Count(); ++i) {
    if (N_TRzTabSheet* tab = At(i)) {
      tab->ShowCloseButton(tab == active && Count() > 1);
    }
  }
}

N_TRzTabSheet* TabStrip::TabAtRoot(double x_root, double y_root) {
  const GtkBorder frame = TabFrame(pcMain);
  for (int i = 0; i < Count(); ++i) {
    N_TRzTabSheet* tab = At(i);
    if (tab == nullptr || !tab->TabLabel().get_mapped() || !tab->TabLabel().get_child_visible()) {
      continue;
    }
    const Area area = RootArea(tab->TabLabel(), frame);
    if (x_root >= area.left && x_root < area.right && y_root >= area.top && y_root < area.bottom) {
      return tab;
    }
  }
  return nullptr;
}

bool TabStrip::InTabRow(double y_root) {
  const GtkBorder frame = TabFrame(pcMain);
  for (int i = 0; i < Count(); ++i) {
    N_TRzTabSheet* tab = At(i);
    if (tab != nullptr && tab->TabLabel().get_mapped() && tab->TabLabel().get_child_visible()) {
      const Area area = RootArea(tab->TabLabel(), frame);
      return y_root >= area.top && y_root < area.bottom;
    }
  }
  return false;
}

// While some tab is scrolled out of the strip, the strip shows its scroll arrows in the row of tabs.
bool TabStrip::TabsScrolled() {
  for (int i = 0; i < Count(); ++i) {
    if (N_TRzTabSheet* tab = At(i); tab != nullptr && !tab->TabLabel().get_child_visible()) {
      return true;
    }
  }
  return false;
}

void TabStrip::CloseFromStrip(N_TRzTabSheet& tab) {
  if (IsActive(tab)) {
    pcMainClose();
    return;
  }
  // Closing shows nothing of the page, so a protected tab needs no password for it: a forgotten one
  // would keep the tab (and its host) for good.
  const TabId id = tab.Id();
  if ((tab.State().TabLocked || tab.State().TabPassword.Protected()) &&
      platform::ShowMessage(kCloseThisPageText, "提示", platform::MessageIcon::kQuestion,
                            platform::MessageButtons::kYesNo, 1) != platform::MessageAnswer::kYes) {
    return;
  }
  if (N_TRzTabSheet* asked = Find(id); asked != nullptr && !IsActive(*asked)) {
    Close(*asked);
  }
}

bool TabStrip::pcMainMouseDown(GdkEventButton* event) {
  // Only presses on the strip itself, not on a page that has no browser shown yet.
  if (N_TRzTabSheet* page = Active(); page != nullptr && page->get_mapped()) {
    const Gtk::Allocation area = page->get_allocation();
    int x = 0;
    int y = 0;
    // The page draws on the strip's window: its allocation is in that window's coordinates.
    page->get_window()->get_root_coords(area.get_x(), area.get_y(), x, y);
    if (event->x_root >= x && event->x_root < x + area.get_width() && event->y_root >= y &&
        event->y_root < y + area.get_height()) {
      return false;
    }
  }
  N_TRzTabSheet* tab = TabAtRoot(event->x_root, event->y_root);
  // Beside the tabs while they do not all fit are the strip's scroll arrows: theirs, not a new page's.
  if (tab == nullptr && TabsScrolled() && InTabRow(event->y_root)) {
    return false;
  }
  if (event->type == GDK_BUTTON_PRESS && event->button == 1) {
    const N_TRzTabSheet* active = Active();
    active_at_earlier_press_ = active_at_press_;
    active_at_press_ = active != nullptr ? std::optional<TabId>(active->Id()) : std::nullopt;
  }
  // A protected tab is not left to the strip's own click: a refused switch would leave the strip thinking
  // the tab has the focus, and a second click on it would do nothing.
  if (event->type == GDK_BUTTON_PRESS && event->button == 1 && tab != nullptr && !IsActive(*tab) &&
      tab->State().TabPassword.Protected()) {
    ActivateFromIdle(tab->Id());
    return true;
  }
  if (event->type == GDK_2BUTTON_PRESS && event->button == 1) {
    // The first press of the pair has switched to the tab already: what counts is the tab active before.
    if (tab == nullptr) {
      new_page_.emit();
    } else if (IsActive(*tab) && active_at_earlier_press_ == tab->Id()) {
      pcMainClose();
    } else {
      ActivateTab(*tab);
    }
    return true;
  }
  if (event->type == GDK_BUTTON_PRESS && event->button == 2 && tab != nullptr) {
    CloseFromStrip(*tab);
    return true;
  }
  if (event->type == GDK_BUTTON_PRESS && event->button == 3) {
    if (tab == nullptr) {
      new_page_.emit();
    } else if (IsActive(*tab)) {
      tab_menu_.emit(reinterpret_cast<const GdkEvent*>(event));
    }
    return true;
  }
  return false;
}

}  // namespace playdock::shell
