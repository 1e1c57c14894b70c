#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>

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

  // Starts what of the engine does not depend on the profile, for a host started ahead of need: the
  // engine's first start costs an open a third of its time. Does nothing once the engine is made.
  static void WarmUp();
  // The settings of a page that opens no other page's settings: the engine's choices for game pages.
  static WebKitSettings* NewSettings();

  // A content manager that reports frame loads on kFrameLoadedChannel.
  WebKitUserContentManager* NewContentManager() const;

 private:
  BrowserEngine();
  WebKitWebContext* context_ = nullptr;
  std::optional<std::filesystem::path> profile_;
};

}  // namespace playdock::host
