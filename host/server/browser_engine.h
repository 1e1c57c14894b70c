#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/server/session_cookies.h"

namespace playdock::host {

// The browser engine of one host process: one web context whose data and cache folders are the profile
// folder named by the user's "Cookies" and "Cache" settings when the host first needs it. Those settings
// are read once and kept for the life of the process, so the shell can point them elsewhere for the next
// host a moment later.
class BrowserEngine {
 public:
  static BrowserEngine& ForProcess();

  WebKitWebContext* Context() const { return context_; }
  // The folder cookies and cache go to; nothing when the user's default engine data is used.
  const std::optional<std::filesystem::path>& ProfileFolder() const { return profile_; }

  // The world in which the host's own scripts run, apart from the page's scripts.
  static constexpr const char* kScriptWorld = "playdock";
  // Message channel through which frames report that they have loaded.
  static constexpr const char* kFrameLoadedChannel = "playdockFrameLoaded";
  // Channel through which the frames' field agents talk with the host (FrameAgents).
  static constexpr const char* kFieldsChannel = "playdockFields";

  // Starts what of the engine does not depend on the profile, for a host started ahead of need: the
  // engine's first start costs an open a third of its time. Does nothing once the engine is made.
  static void WarmUp();
  // The settings of a page that opens no other page's settings: the engine's choices for game pages.
  static WebKitSettings* NewSettings();

  // The network route of every page of this process: `uri` "" for the system's settings, else the proxy
  // ("http://host:port", "socks5://host:port"), with its user and password when it asks for them. Set
  // before the first browser, it holds from the first request on; set later, from the next one.
  static void SetNetworkProxy(const std::string& uri, const std::string& user, const std::string& password);
  // The proxy's user and password, for a proxy that asks for them; empty when none was set.
  static const std::string& ProxyUser();
  static const std::string& ProxyPassword();

  // A page of this process loaded: the account's kept session cookies follow its network process from now
  // on (it starts with the first load).
  static void PageLoaded();
  // The process is about to end: what the engine changed of the account's session is written first.
  static void BeforeExit();

  // A content manager that reports frame loads on kFrameLoadedChannel and runs a field agent in every
  // frame, on kFieldsChannel.
  WebKitUserContentManager* NewContentManager() const;

 private:
  BrowserEngine();
  void ApplyProxy() const;
  WebKitWebContext* context_ = nullptr;
  std::optional<std::filesystem::path> profile_;
  // Of an account's profile; anonymous pages keep none.
  std::unique_ptr<SessionCookies> session_cookies_;
};

}  // namespace playdock::host
