#pragma once

#include <chrono>
#include <string>

#include "tests/support/accessibility.h"

// What the whole-program tests look for in the accessibility tree, and the keys they press.
namespace playdock::testing::targets {

using namespace std::chrono_literals;
using Tree = AccessibilityTree;
using Target = AccessibilityTree::Target;

inline AccessibilityTree::Target ById(const std::string& role, const std::string& id) {
  return {role, id, AccessibilityTree::By::kId, {}};
}
inline AccessibilityTree::Target Named(const std::string& role, const std::string& name) {
  return {role, name, AccessibilityTree::By::kName, {}};
}
// A web page by the start of its title.
inline AccessibilityTree::Target Page(const std::string& prefix) {
  return {"document web", prefix, AccessibilityTree::By::kNamePrefix, {}};
}
// A tab of the strip by the start of its caption.
inline AccessibilityTree::Target Tab(const std::string& prefix) {
  return {"page tab", prefix, AccessibilityTree::By::kNamePrefix, {}};
}

// X key symbols.
inline constexpr unsigned kBackSpace = 0xff08;
inline constexpr unsigned kReturn = 0xff0d;
inline constexpr unsigned kEscape = 0xff1b;
inline constexpr unsigned kControlL = 0xffe3;
inline constexpr unsigned kAltL = 0xffe9;
inline constexpr unsigned kLetterB = 0x62;

}  // namespace playdock::testing::targets
