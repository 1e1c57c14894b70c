/*
 * Implements one tab: its label in the strip, and a stack that shows either the page or a panel
 * saying why the page is lost. StartHost or a shared client gives the tab its host, and the handle
 * of the tab's socket names the tab in calls to it. Whether lost_ is set decides what is shown and
 * whether the refresh timer may run. The tab only emits signals for close, sound and reload
 * clicks; acting on them is left to whoever listens.
 */
#include "shell/tabs/game_tab.h"

#include <glibmm/main.h>

#include "shell/kit/picture_button.h"
#include "startup/accessible.h"

namespace playdock::shell {
namespace {

constexpr const char* kTabIcon = "applications-games";

TabId NextTabId() {
  // One counter serves all tabs. It is raised before use, so the first id is 1, and it has no
  // lock, so tabs must be made on one thread.
  static std::uint64_t last = 0;
  return TabId{++last};
}

}  // namespace

N_TRzTabSheet::N_TRzTabSheet(TabHooks hooks) : hooks_(std::move(hooks)), id_(NextTabId()) {
  tab_image_.set_from_icon_name(kTabIcon, Gtk::ICON_SIZE_MENU);
  tab_image_.set_size_request(20, 20);
  tab_label_.pack_start(tab_image_, Gtk::PACK_SHRINK);
  tab_label_.pack_start(tab_caption_, Gtk::PACK_EXPAND_WIDGET);
  tab_caption_.set_xalign(0);
  tab_caption_.set_ellipsize(Pango::ELLIPSIZE_END);
  PictureButton(btnClose, "btnTabClose", "window-close-symbolic", "关闭");
  btnClose.set_focus_on_click(false);
  btnClose.signal_clicked().connect([this] { close_clicked_.emit(); });
  tab_label_.pack_end(btnClose, Gtk::PACK_SHRINK);
  PictureButton(btnSound, "btnSound", nullptr, kMuteCaption);
  btnSound.set_image(sound_image_);
  btnSound.set_focus_on_click(false);
  btnSound.signal_clicked().connect([this] { sound_clicked_.emit(); });
  tab_label_.pack_end(btnSound, Gtk::PACK_SHRINK);
  tab_label_.set_size_request(kTabWidth, 24);
  tab_label_.show_all();
  // This must follow the show_all above, which would otherwise show both buttons. From here on a
  // show_all of a parent passes them by, and only ShowCloseButton and ShowSound bring them up.
  btnClose.set_no_show_all(true);
  btnClose.hide();
  btnSound.set_no_show_all(true);
  btnSound.hide();
  signal_size_allocate().connect([this](Gtk::Allocation&) { FrameResize(); });
  // A tab outlives its browser window (freed before the tab closes, or gone with a crashed host); only
  // the strip's commands remove tabs.
  page_.signal_plug_removed().connect([] { return true; }, false);
  BuildNotice();
  page_view_.pack_start(notice_, Gtk::PACK_SHRINK);
  page_view_.pack_start(page_, Gtk::PACK_EXPAND_WIDGET);
  add(page_view_, "page");
  add(lost_panel_, "lost");
  // A Gtk::Stack switches only to a child that is visible, so the page view is shown before it is
  // selected.
  page_.show();
  page_view_.show();
  set_visible_child(page_view_);
  lost_panel_.ReloadButton().signal_clicked().connect([this] { reload_clicked_.emit(); });
}

void N_TRzTabSheet::BuildNotice() {
  startup::SetAccessibleId(notice_, "pnlNotResponding");
  startup::SetAccessibleId(lblNotResponding, "lblNotResponding");
  startup::SetAccessibleId(btnWaitPage, "btnWaitPage");
  startup::SetAccessibleId(btnEndPage, "btnEndPage");
  notice_icon_.set_from_icon_name(kLostPageIcon, Gtk::ICON_SIZE_BUTTON);
  lblNotResponding.set_text(kPageNotRespondingText);
  lblNotResponding.set_xalign(0);
  btnWaitPage.set_label(kWaitForPageText);
  btnEndPage.set_label(kEndPageText);
  notice_.set_border_width(4);
  notice_.pack_start(notice_icon_, Gtk::PACK_SHRINK);
  notice_.pack_start(lblNotResponding, Gtk::PACK_EXPAND_WIDGET);
  notice_.pack_end(btnEndPage, Gtk::PACK_SHRINK);
  notice_.pack_end(btnWaitPage, Gtk::PACK_SHRINK);
  notice_.show_all();
  // Set after the notice's own show_all, so that its children are visible while the notice itself
  // stays hidden until ShowNotResponding shows it.
  notice_.set_no_show_all(true);
  notice_.hide();
  btnWaitPage.signal_clicked().connect([this] {
    // Remembers the choice, so that further reports of the same hang do not bring the notice back.
    waited_ = true;
    notice_.hide();
  });
  btnEndPage.signal_clicked().connect([this] {
    notice_.hide();
    if (!FWebControl || PageLost()) {
      return;
    }
    try {
      FWebControl->EndPage(TabHandle());
    } catch (const host::WebControlError&) {
      // The host has gone as well; its loss is shown when it is told.
    }
  });
}

void N_TRzTabSheet::ShowNotResponding(bool not_responding) {
  if (!not_responding) {
    // A response ends the hang, so the next one may show the notice again even if the person chose
    // to wait during this one.
    waited_ = false;
    notice_.hide();
  } else if (!waited_ && !PageLost()) {
    notice_.show();
  }
}

void N_TRzTabSheet::ShowPageEnded(bool crashed) {
  notice_.hide();
  waited_ = false;
  ShowHostLost(crashed ? host::HostLoss::kCrashed : host::HostLoss::kHung);
  // Must come after ShowHostLost, which clears the flag. It tells a page that ended in a living
  // host from a lost host.
  page_ended_ = true;
}

void N_TRzTabSheet::ShowPageAgain() {
  // lost_ is cleared before StartRefreshTimer, which starts nothing while the page counts as lost.
  // Unlike ReplaceHost, this keeps the client, because the host is still running.
  lost_.reset();
  page_ended_ = false;
  set_visible_child(page_view_);
  tab_image_.set_from_icon_name(kTabIcon, Gtk::ICON_SIZE_MENU);
  StartRefreshTimer();
}

void N_TRzTabSheet::ShowHostLost(host::HostLoss loss) {
  lost_ = loss;
  page_ended_ = false;
  notice_.hide();
  // Only the running timer stops. refresh_interval_ stays, so ShowPageAgain and ReplaceHost can
  // start it again.
  tmrFresh.disconnect();
  lost_panel_.Show(loss);
  set_visible_child(lost_panel_);
  tab_image_.set_from_icon_name(kLostPageIcon, Gtk::ICON_SIZE_MENU);
}

void N_TRzTabSheet::ShowOpenFailed(const std::string& reason) {
  ShowHostLost(host::HostLoss::kCrashed);
  lost_panel_.ShowOpenError(reason);
}

void N_TRzTabSheet::ReplaceHost() {
  // Drops this tab's reference only. The empty pointer is what makes the next StartHost create a
  // new client.
  FWebControl.reset();
  lost_.reset();
  page_ended_ = false;
  notice_.hide();
  set_visible_child(page_view_);
  tab_image_.set_from_icon_name(kTabIcon, Gtk::ICON_SIZE_MENU);
  StartRefreshTimer();
}

N_TRzTabSheet::~N_TRzTabSheet() {
  // The timer's callback holds a plain pointer to this tab and would run on a destroyed object if
  // it stayed connected.
  tmrFresh.disconnect();
  if (!FWebControl) {
    return;
  }
  // The caller has freed this tab's browser already. Browsers left in the host belong to other tabs,
  // which keep the host; with none left, the host is released. A host that has ended counts as empty.
  int remaining = 0;
  try {
    remaining = FWebControl->WebCount();
  } catch (const host::WebControlError&) {
    remaining = 0;
  }
  if (remaining == 0) {
    FWebControl->Disconnect();
  }
  FWebControl.reset();
}

host::WebControlClient& N_TRzTabSheet::WebControl() {
  if (!FWebControl) {
    throw host::WebControlError(host::kNotConnectedText);
  }
  return *FWebControl;
}

// The profile argument is not read; it makes the caller hold a ProfileScope while the host starts.
// Events are attached before Connect, so that none is missed. With a client already present
// nothing is started and `route` is ignored.
host::WebControlClient& N_TRzTabSheet::StartHost(const startup::ProfileScope&, const NetworkRoute& route) {
  if (!FWebControl) {
    auto client = std::make_shared<host::WebControlClient>();
    hooks_.attach_events(*client);
    FWebControl = client;
    client->Connect();
    client->Serverhandle(hooks_.main_window());
    // Before the first browser, so that no request of the account leaves by another way.
    if (!route.IsSystem()) {
      client->SetNetworkProxy(route.Uri(), route.user, route.password);
    }
    SetRoute(route);
  }
  return *FWebControl;
}

// The socket's window id. GTK requires the socket to be inside a toplevel window before the id is
// asked for, so the tab must be in the strip by then.
std::int32_t N_TRzTabSheet::TabHandle() { return static_cast<std::int32_t>(page_.get_id()); }

void N_TRzTabSheet::SetCaption(const std::string& caption) {
  caption_ = caption;
  tab_caption_.set_text(caption);
  tab_label_.get_accessible()->set_name(caption);
}

void N_TRzTabSheet::SetHint(const std::string& hint) {
  hint_ = hint;
  const std::string route = state_.Route.Describe();
  tab_label_.set_tooltip_text(route.empty() ? hint : hint + "\n" + route);
  get_accessible()->set_description(hint);
}

void N_TRzTabSheet::SetRoute(const NetworkRoute& route) {
  state_.Route = route;
  // Builds the tool tip again with the new route; the hint itself does not change.
  SetHint(hint_);
}

int N_TRzTabSheet::TextWidth(const std::string& text) {
  int width = 0;
  int height = 0;
  // Measures with a separate layout in the caption label's font, so the shown caption is left
  // alone.
  tab_caption_.create_pango_layout(text)->get_pixel_size(width, height);
  return width;
}

void N_TRzTabSheet::SetRefreshInterval(std::optional<unsigned> milliseconds) {
  refresh_interval_ = milliseconds;
  StartRefreshTimer();
}

void N_TRzTabSheet::StartRefreshTimer() {
  tmrFresh.disconnect();
  // A lost page has nothing to refresh; its interval starts again with the reloaded page.
  if (refresh_interval_ && !PageLost()) {
    tmrFresh = Glib::signal_timeout().connect(
        [this] {
          // Returning false makes the timer fire once. tmrTimer starts the next wait itself after
          // the host has answered, so a slow host does not pile up refreshes.
          tmrTimer();
          return false;
        },
        *refresh_interval_);
  }
}

void N_TRzTabSheet::tmrTimer() {
  // Disconnected first, so that a connected timer at the end of this method can only be one that
  // was started during the refresh, for example by SetRefreshInterval. That one is then kept.
  tmrFresh.disconnect();
  try {
    // A tab without a host has nothing to refresh.
    if (FWebControl) {
      FWebControl->WebRefresh(TabHandle());
    }
  } catch (const std::exception&) {
    // A failed refresh does not stop the timer.
  }
  // The interval may have been changed or switched off while the host answered.
  if (!tmrFresh.connected()) {
    // Starts nothing if the interval was switched off or the page was lost in the meantime.
    StartRefreshTimer();
  }
}

void N_TRzTabSheet::FrameResize() {
  // Only the active tab passes a new size on to its host; the others skip the call.
  if (FWebControl && !PageLost() && hooks_.is_active(*this)) {
    try {
      FWebControl->SetParent(TabHandle());
    } catch (const std::exception&) {
      // The host is gone; activating the tab deals with that.
    }
  }
}

void N_TRzTabSheet::ShowSound(bool playing, bool quiet, bool muted_by_person) {
  playing_audio_ = playing;
  sound_image_.set_from_icon_name(quiet ? "audio-volume-muted-symbolic" : "audio-volume-high-symbolic",
                                  Gtk::ICON_SIZE_MENU);
  const char* name = muted_by_person ? kUnmuteCaption : kMuteCaption;
  btnSound.set_tooltip_text(name);
  btnSound.get_accessible()->set_name(name);
  // The button follows the person's mute, not `quiet`. A silent page muted only by the setting
  // shows no button, while a playing one shows the crossed-out speaker with the name that offers
  // to mute.
  btnSound.set_visible(playing || muted_by_person);
}

// Widths above 100 reserve 10 pixels, widths from 60 to 100 reserve 40, and half of the rest is
// the limit: 130 gives 60, 100 gives 30, 60 gives 10 and 59 gives -1.
int CaptionLimit(int tab_width) {
  if (tab_width > 100) {
    return (tab_width - 10) / 2;
  }
  if (tab_width >= 60) {
    return (tab_width - 40) / 2;
  }
  return -1;
}

void FitTabCaption(N_TRzTabSheet& tab) {
  const std::string full = tab.Hint();
  if (!full.empty()) {
    const int limit = CaptionLimit(kTabWidth);
    std::string caption = full;
    if (limit < 0) {
      caption = "..";
    } else {
      std::string prefix;
      // Grows the prefix by whole UTF-8 characters, so the cut never splits one. With a limit of
      // 60, prefixes measuring 50, 58 and 66 pixels stop at the third, which is kept and followed
      // by "..". If no prefix passes the limit, the caption stays the full title.
      for (const char* p = full.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
        prefix.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
        if (tab.TextWidth(prefix) > limit) {
          caption = prefix + "..";
          break;
        }
      }
    }
    tab.SetCaption(caption);
  }
  // Emitted even when the hint is empty and the caption was left as it was.
  tab.signal_title_changed().emit();
}

}  // namespace playdock::shell
