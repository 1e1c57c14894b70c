#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/contract/web_control.h"
#include "host/server/browser.h"
#include "host/server/page_downloads.h"

namespace playdock::host {

// The answer of a member that needs the page while the page is busy with a script of its own.
inline constexpr const char* kPageBusyText = "页面正忙，请稍后再试";

// The shell's main window handle as the shell announced it; 0 until then. Read by the watchdog.
std::int32_t StoredServerhandle();

// The host object: owns the browsers that show pages in the shell's tabs, keyed by the tab's window
// handle, carries out the members of the contract and raises its events.
class TWebControl : public IWebControl {
 public:
  // `events` is the connected sink (FEvents); `log` takes the messages of failures inside browser event
  // handlers, which nobody waits for.
  TWebControl(IWebControlEvents* events, std::function<void(const std::string&)> log);
  ~TWebControl() override;

  void Navigate(std::int32_t TabHandle, const std::string& Url, const std::string& PostData) override;
  std::int32_t CreateWeb(std::int32_t TabHandle) override;
  void LoginWeb(const std::string& Name, const std::string& Value, std::int32_t TabHandle) override;
  std::int32_t WebHandle(std::int32_t TabHandle) override;
  void WebRefresh(std::int32_t TabHandle) override;
  void WebForward(std::int32_t TabHandle) override;
  void WebBack(std::int32_t TabHandle) override;
  std::string WebUrl(std::int32_t TabHandle) override;
  std::string WebTitle(std::int32_t TabHandle) override;
  void Serverhandle(std::int32_t Value) override;
  void FreeWeb(std::int32_t TabHandle) override;
  std::int32_t WebCount() override;
  void SetFoucseWeb(std::int32_t TabHandle) override;
  void SetParent(std::int32_t TabHandle) override;
  void SaveWebToPic(std::int32_t TabHandle) override;
  void SaveWebToPicSmall(std::int32_t TabHandle) override;
  void SaveWebToPicCell(std::int32_t TabHandle, std::int32_t Width, std::int32_t Height) override;
  std::vector<WebInput> WebInputs(std::int32_t TabHandle) override;
  void EndPage(std::int32_t TabHandle) override;
  void SetWebShown(std::int32_t TabHandle, bool Shown) override;
  void SetWebMuted(std::int32_t TabHandle, bool Muted) override;
  bool WebMuted(std::int32_t TabHandle) override;
  bool WebPlayingAudio(std::int32_t TabHandle) override;
  void SetNetworkProxy(const std::string& Uri, const std::string& User, const std::string& Password) override;
  std::int32_t LoginWebAt(const std::string& Name, const std::string& Value, const std::string& Origin,
                          std::int32_t TabHandle) override;
  bool SubmitWebLogin(const std::string& Origin, std::int32_t TabHandle) override;

 private:
  // Types one field of a login into the browser's page under the origin rule of LoginWebAt.
  LoginOutcome FillLogin(Browser& browser, const std::string& Name, const std::string& Value,
                         const std::string& origin);
  using WebList = std::vector<std::pair<std::string, std::shared_ptr<Browser>>>;

  std::shared_ptr<Browser> CreateBrowser(std::int32_t TabHandle, WebKitWebView* related);
  // The browser of a tab, held by the caller for as long as it uses it (a wait inside may free it).
  std::shared_ptr<Browser> FindBrowser(std::int32_t TabHandle) const;
  std::shared_ptr<Browser> RequireBrowser(std::int32_t TabHandle) const;
  std::int32_t TabHandleOf(const Browser& browser) const;
  // The tab whose browser shows this view; 0 for none.
  std::int32_t TabHandleOfView(WebKitWebView* view) const;
  void SaveWebPicture(std::int32_t TabHandle, const char* folder, bool limited);
  // The same picture; what failed is returned (empty: saved) instead of shown.
  std::string TakePagePicture(std::int32_t TabHandle, const char* folder, bool limited);
  // Any picture of a tab's page: `draw` writes it to the file of the tab in `folder` (made where it is
  // missing), with a fresh frame drawn first, and the browser goes back to its tab after. Returns what
  // failed; empty when it was saved.
  std::string TakeWebPicture(std::int32_t TabHandle, const char* folder,
                             const std::function<void(const std::filesystem::path&, Browser&)>& draw);
  IWebControlEvents& Events() const;

  void BrowserProgressChange(Browser& browser, std::int32_t Progress, std::int32_t ProgressMax);
  void BrowserStatusTextChange(Browser& browser, const std::string& Text);
  WebKitWebView* BrowserNewWindow3(Browser& browser);
  void BrowserDocumentComplete(Browser& browser, bool top, const std::string& Url);
  void BrowserResponsiveChange(Browser& browser, bool responsive);
  void BrowserPageEnded(Browser& browser, bool crashed);
  // Runs a browser event handler; a failure goes to the log.
  void Guarded(const std::function<void()>& handler);

  IWebControlEvents* FEvents;
  std::optional<WebList> FWebList;  // made by the first CreateWeb
  std::function<void(const std::string&)> log_;
  PageDownloads downloads_;
  // Tabs whose pages are hidden, as the shell told: a browser made later for such a tab starts hidden.
  std::set<std::int32_t> hidden_tabs_;
  std::set<std::int32_t> muted_tabs_;
};

}  // namespace playdock::host
