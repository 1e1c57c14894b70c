#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/socket.h>
#include <gtkmm/stack.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/client/web_control_client.h"
#include "shell/tabs/lost_page_panel.h"
#include "shell/tabs/tab_state.h"
#include "startup/profile.h"

namespace playdock::shell {

class N_TRzTabSheet;

// What a tab needs of the strip it is in.
struct TabHooks {
  // Routes the events of a new host client to the strip's tabs (before it connects).
  std::function<void(host::WebControlClient&)> attach_events;
  std::function<std::int32_t()> main_window;  // the main window's handle, announced to hosts
  std::function<bool(const N_TRzTabSheet&)> is_active;
};

// The width every tab gets in the strip; captions are fitted into it.
inline constexpr int kTabWidth = 130;
inline constexpr const char* kLoadingCaption = "载入中";
inline constexpr const char* kPageNotRespondingText = "页面没有响应";
inline constexpr const char* kWaitForPageText = "等待";
inline constexpr const char* kEndPageText = "结束页面";

// One tab of the strip: a window of its own (TabHandle) in which the tab's host shows its browser.
// Tabs made for a page's new window share the opener's client object; the last tab of a host frees it.
// Once its host is lost, the tab shows why in place of the page, with a way to load the page again.
class N_TRzTabSheet : public Gtk::Stack {
 public:
  explicit N_TRzTabSheet(TabHooks hooks);
  ~N_TRzTabSheet() override;

  // The client of this tab's host, made and connected if the tab has none: that starts the host, which
  // takes the profile folder of `profile` (the user's settings point at it while the scope lives) and
  // whose pages take `route` from their first request on. A tab that shares a host keeps that host's.
  host::WebControlClient& StartHost(const startup::ProfileScope& profile, const NetworkRoute& route = {});
  // The client of this tab's host; throws host::WebControlError when the tab has none (it never starts
  // one: only StartHost may, inside a profile scope).
  host::WebControlClient& WebControl();
  std::shared_ptr<host::WebControlClient> SharedWebControl() const { return FWebControl; }
  // A tab for a page's new window uses the opener's client: no host is started.
  void ShareWebControl(std::shared_ptr<host::WebControlClient> client) { FWebControl = std::move(client); }

  std::int32_t TabHandle();
  // The window the host's browser is shown in.
  Gtk::Socket& PageSocket() { return page_; }
  // What the tab shows while its page is there: the page, and above it a notice while it does not respond.
  Gtk::Widget& PageView() { return page_view_; }

  TabId Id() const { return id_; }
  TabState& State() { return state_; }
  const TabState& State() const { return state_; }

  // The host is lost: the tab shows that in place of the page until ReplaceHost.
  void ShowHostLost(host::HostLoss loss);
  // The tab's host did not start: the tab says why in place of the page, and its reload button tries again.
  void ShowOpenFailed(const std::string& reason);
  // The page stopped responding (or responds again): a notice above it offers to wait or to end the page.
  // Waiting hides the notice until the page has responded again.
  void ShowNotResponding(bool not_responding);
  bool NotRespondingShown() const { return notice_.get_visible(); }
  Gtk::Button& EndPageButton() { return btnEndPage; }
  // The page's own engine process ended (the host goes on): shown like a lost page, but the reload loads
  // the page again in the same host.
  void ShowPageEnded(bool crashed);
  bool PageEndedOnly() const { return page_ended_; }
  // After such a reload: the page is shown again.
  void ShowPageAgain();
  bool PageLost() const { return lost_.has_value(); }
  std::optional<host::HostLoss> Loss() const { return lost_; }
  LostPagePanel& LostPanel() { return lost_panel_; }
  // Lets go of the lost host's client (other tabs may still share it) and shows the page again; the next
  // StartHost starts a new host.
  void ReplaceHost();
  // The user asked to load the lost page again.
  sigc::signal<void()>& signal_reload_clicked() { return reload_clicked_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  // The tab's route (State().Route), which its tool tip names under the hint.
  void SetRoute(const NetworkRoute& route);
  // The caption was fitted to a new hint (the page's title).
  sigc::signal<void()>& signal_title_changed() { return title_changed_; }
  // The widget shown in the strip: the tab's picture and caption; the hint is its tool tip.
  Gtk::Widget& TabLabel() { return tab_label_; }
  // Pixel width of a text in the tab's font.
  int TextWidth(const std::string& text);

  // The speaker on the tab: shown while the page plays sound, or while the person has the tab muted (so
  // that it can be turned on again); crossed out while the page is quiet (`quiet`: the person's mute or
  // the setting's). A click asks for the person's mute to be turned on or off, and its name says which.
  void ShowSound(bool playing, bool quiet, bool muted_by_person);
  bool PlayingAudio() const { return playing_audio_; }
  Gtk::Button& SoundButton() { return btnSound; }
  sigc::signal<void()>& signal_sound_clicked() { return sound_clicked_; }

  // The close button on the tab, shown on the active tab only.
  void ShowCloseButton(bool shown) { btnClose.set_visible(shown); }
  sigc::signal<void()>& signal_close_clicked() { return close_clicked_; }
  Gtk::Button& CloseButton() { return btnClose; }

  // Refresh every `milliseconds`, counted from the end of one refresh to the next; nothing: off. Each tab
  // has its own; new tabs start with refresh off.
  void SetRefreshInterval(std::optional<unsigned> milliseconds);
  std::optional<unsigned> RefreshInterval() const { return refresh_interval_; }
  void tmrTimer();

 private:
  void FrameResize();
  void BuildNotice();

  TabHooks hooks_;
  TabId id_;
  TabState state_;
  Gtk::Box page_view_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box notice_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Image notice_icon_;
  Gtk::Label lblNotResponding;
  Gtk::Button btnWaitPage;
  Gtk::Button btnEndPage;
  bool waited_ = false;
  bool page_ended_ = false;
  Gtk::Socket page_;
  LostPagePanel lost_panel_;
  std::optional<host::HostLoss> lost_;
  sigc::signal<void()> reload_clicked_;
  std::shared_ptr<host::WebControlClient> FWebControl;
  std::string caption_;
  std::string hint_;
  Gtk::Box tab_label_{Gtk::ORIENTATION_HORIZONTAL, 4};
  Gtk::Image tab_image_;
  Gtk::Label tab_caption_;
  Gtk::Button btnSound;
  Gtk::Image sound_image_;
  bool playing_audio_ = false;
  sigc::signal<void()> sound_clicked_;
  Gtk::Button btnClose;
  sigc::signal<void()> close_clicked_;
  sigc::signal<void()> title_changed_;
  sigc::connection tmrFresh;
  std::optional<unsigned> refresh_interval_;
  void StartRefreshTimer();
};

// Shortens the tab's hint (its full title) into its caption: the shortest prefix wider than the tab's
// limit, followed by "..", or the whole title when it fits.
void FitTabCaption(N_TRzTabSheet& tab);

// The caption limit of a tab width, in pixels; -1 when even one character does not fit.
int CaptionLimit(int tab_width);

}  // namespace playdock::shell
