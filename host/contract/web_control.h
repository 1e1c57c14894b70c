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

// A call whose host did not answer within its bound; the host then counts as dead.
inline constexpr const char* kNoAnswerText = "The host did not answer in time.";
class HostNoAnswerError : public WebControlError {
 public:
  HostNoAnswerError() : WebControlError(kNoAnswerText) {}
};

// An input element of a page. `frame` is "" for the top document, else the frame's key (FrameKey).
struct WebInput {
  std::string type;
  std::string name;
  std::string value;
  std::string frame;
  bool operator==(const WebInput&) const = default;
};

// What LoginWebAt did with a field.
enum class LoginOutcome : std::int32_t {
  kFilled = 0,        // typed in, or to be once the busy page is free
  kFieldMissing = 1,  // the page has no such field
  kOtherOrigin = 2,   // the page is not of the login's origin (or not a web page): nothing was touched
};

}  // namespace playdock::host

// The interfaces themselves are made from the contract by the build.
#include "host/web_control_contract.h"
