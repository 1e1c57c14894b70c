#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace playdock::host {

// Object paths and interface names of the contract (host/contract/web_control.xml).
inline constexpr const char* kWebControlPath = "/org/playdock/WebControl";
inline constexpr const char* kWebControlInterface = "org.playdock.IWebControl";
inline constexpr const char* kEventsPath = "/org/playdock/WebControlEvents";
inline constexpr const char* kEventsInterface = "org.playdock.IWebControlEvents";
inline constexpr const char* kErrorName = "org.playdock.WebControl.Error";

// A member that failed in the host, carrying the host's error text.
class WebControlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WebInput {
  std::string type;
  std::string name;
  std::string value;
  bool operator==(const WebInput&) const = default;
};

// What a host serves, member for member as the contract lists them. Members throw WebControlError.
class IWebControl {
 public:
  virtual ~IWebControl() = default;
  virtual void Navigate(std::int32_t TabHandle, const std::string& Url, const std::string& PostData) = 0;
  virtual std::int32_t CreateWeb(std::int32_t TabHandle) = 0;
  virtual void LoginWeb(const std::string& Name, const std::string& Value, std::int32_t TabHandle) = 0;
  virtual std::int32_t WebHandle(std::int32_t TabHandle) = 0;
  virtual void WebRefresh(std::int32_t TabHandle) = 0;
  virtual void WebForward(std::int32_t TabHandle) = 0;
  virtual void WebBack(std::int32_t TabHandle) = 0;
  virtual std::string WebUrl(std::int32_t TabHandle) = 0;
  virtual std::string WebTitle(std::int32_t TabHandle) = 0;
  virtual void Serverhandle(std::int32_t Value) = 0;
  virtual void FreeWeb(std::int32_t TabHandle) = 0;
  virtual std::int32_t WebCount() = 0;
  virtual void SetFoucseWeb(std::int32_t TabHandle) = 0;
  virtual void SetParent(std::int32_t TabHandle) = 0;
  virtual void SaveWebToPic(std::int32_t TabHandle) = 0;
  virtual void SaveWebToPicSmall(std::int32_t TabHandle) = 0;
  virtual std::vector<WebInput> WebInputs(std::int32_t TabHandle) = 0;
};

// What a host raises; the shell handles them.
class IWebControlEvents {
 public:
  virtual ~IWebControlEvents() = default;
  virtual void ProgressChange(std::int32_t Progress, std::int32_t ProgressMax, std::int32_t TabHandle) = 0;
  virtual void StatusTextChange(const std::string& Text, std::int32_t TabHandle) = 0;
  virtual void Foreground() = 0;
  virtual void DocumentComplete(bool IsApplication, const std::string& Url, std::int32_t TabHandle) = 0;
  // TabHandle comes in as the asking tab and goes back as the new tab's handle.
  virtual void NewTab(std::int32_t& TabHandle, std::int32_t WebHandle) = 0;
};

}  // namespace playdock::host
