#include "tests/support/accessibility.h"

#include <atspi/atspi.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/processes.h"

// Last: its macros (None, Status, Bool) would change what the headers above declare.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace playdock::testing {
namespace {

// Takes over a string that the library allocated: copies it, then frees it. Null, which a failed
// call gives, becomes an empty string.
std::string Take(gchar* text) {
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

// Errors are not asked for, so a control that vanishes in the middle gives empty strings, which
// then simply fail to match.
AccessibleControl Describe(AtspiAccessible* accessible) {
  return {Take(atspi_accessible_get_role_name(accessible, nullptr)),
          Take(atspi_accessible_get_name(accessible, nullptr)),
          Take(atspi_accessible_get_accessible_id(accessible, nullptr))};
}

// Whether the process is stopped (by a test that makes it hang): it answers nothing until it goes on.
bool Stopped(pid_t pid) {
  // 'T' is stopped by a signal, 't' by a tracer. A process without a known state compares unequal
  // to both and counts as not stopped.
  const std::optional<char> state = platform::ProcessState(pid);
  return state == 'T' || state == 't';
}

// Depth first below `node`; calls `found` with the first match (still owned by the tree walk).
// The part of the tree that a stopped process (an embedded page's host) would give is left out: each
// question to it would wait for the bus's time-out, and the whole search with it.
bool Walk(AtspiAccessible* node, const std::function<bool(AtspiAccessible*)>& match,
          const std::function<void(AtspiAccessible*)>& found, int depth = 0) {
  // The node is tested before its children, so matches come in the tree's reading order; the
  // anchor in TargetMatcher relies on that.
  if (match(node)) {
    found(node);
    return true;
  }
  // Bounds the recursion: a node at depth 41 is still tested, but its children are not.
  if (depth > 40) {
    return false;
  }
  const gint count = atspi_accessible_get_child_count(node, nullptr);
  for (gint i = 0; i < count; ++i) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr);
    // The tree belongs to a running program, so a child may be gone since the count was taken.
    if (child == nullptr) {
      continue;
    }
    // Only where the tree passes into another application is its process asked for.
    if (child->parent.app != node->parent.app &&
        Stopped(static_cast<pid_t>(atspi_accessible_get_process_id(child, nullptr)))) {
      g_object_unref(child);
      continue;
    }
    // The callback runs inside this call, before the reference is given up on the next line.
    const bool done = Walk(child, match, found, depth + 1);
    g_object_unref(child);
    if (done) {
      return true;
    }
  }
  return false;
}

// Looks through the applications of process `pid` until a control matches or the time is up.
bool Search(pid_t pid, const std::function<bool(AtspiAccessible*)>& match,
            const std::function<void(AtspiAccessible*)>& found, std::chrono::milliseconds timeout) {
  // The deadline is checked after a pass, so a timeout of zero still makes one full pass. A failed
  // pass sleeps 100 ms first, even then.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const gint count = desktop != nullptr ? atspi_accessible_get_child_count(desktop, nullptr) : 0;
    bool done = false;
    // One process may have several applications on the bus, so the loop goes on after one that
    // holds no match.
    for (gint i = 0; i < count && !done; ++i) {
      AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
      if (application == nullptr) {
        continue;
      }
      if (static_cast<pid_t>(atspi_accessible_get_process_id(application, nullptr)) == pid) {
        done = Walk(application, match, found);
      }
      g_object_unref(application);
    }
    if (desktop != nullptr) {
      g_object_unref(desktop);
    }
    if (done) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// Role and text must be equal in full. The values are captured by copy, so the matcher does not
// depend on the caller's strings.
std::function<bool(AtspiAccessible*)> Matcher(const std::string& role, const std::string& text, bool by_id) {
  return [=](AtspiAccessible* accessible) {
    const AccessibleControl control = Describe(accessible);
    return control.role == role && (by_id ? control.id : control.name) == text;
  };
}

std::function<bool(AtspiAccessible*)> TargetMatcher(const AccessibilityTree::Target& target) {
  // Shared, so that copies of the matcher keep one flag. It starts as true when no anchor is
  // named, in which case after_role has no effect.
  auto seen_anchor = std::make_shared<bool>(target.after.empty());
  return [target, seen_anchor](AtspiAccessible* accessible) {
    const AccessibleControl control = Describe(accessible);
    // Until the anchor is met, each control is only compared with it. The anchor itself is never
    // the result, and any later control may be, not just one below it: in the order A, add, B,
    // add, with `after` B, the second "add" is found.
    if (!*seen_anchor) {
      *seen_anchor =
          (target.after_role.empty() || control.role == target.after_role) &&
          (target.after_prefix ? control.name.rfind(target.after, 0) == 0 : control.name == target.after);
      return false;
    }
    if (control.role != target.role) {
      return false;
    }
    switch (target.by) {
      case AccessibilityTree::By::kName:
        return control.name == target.text;
      case AccessibilityTree::By::kNamePrefix:
        return control.name.rfind(target.text, 0) == 0;
      case AccessibilityTree::By::kId:
        return control.id == target.text;
    }
    return false;
  };
}

// Each search walks the tree afresh: the anchor must be seen again on every pass.
bool SearchTarget(pid_t pid, const AccessibilityTree::Target& target,
                  const std::function<void(AtspiAccessible*)>& found, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    // One pass for each turn; Search already sleeps 100 ms after a failure, so this loop needs no
    // pause of its own.
    if (Search(pid, TargetMatcher(target), found, std::chrono::milliseconds(0))) {
      return true;
    }
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

}  // namespace

std::string Names(const std::vector<AccessibleControl>& controls) {
  std::string names;
  for (const auto& control : controls) {
    names += "[" + control.name + "] ";
  }
  return names;
}

std::optional<AccessibleControl> AccessibilityTree::Find(pid_t pid, const Target& target,
                                                         std::chrono::milliseconds timeout) {
  std::optional<AccessibleControl> result;
  // Describe copies the strings within the callback, so the result stays valid after the node is
  // released.
  SearchTarget(
      pid, target, [&](AtspiAccessible* accessible) { result = Describe(accessible); }, timeout);
  return result;
}

bool AccessibilityTree::Click(pid_t pid, const Target& target, int button,
                              std::chrono::milliseconds timeout) {
  const std::optional<Rect> rect = Extents(pid, target, timeout);
  if (!rect) {
    return false;
  }
  // For a control at x 100 with width 50, beyond_right 0 gives 125 (the middle), 10 gives 160 and
  // -8 gives 142. The height used is the middle in each case.
  const int x =
      target.beyond_right != 0 ? rect->x + rect->width + target.beyond_right : rect->x + rect->width / 2;
  // AT-SPI names a click by button: button 1 becomes "b1c", button 3 "b3c".
  return Mouse(x, rect->y + rect->height / 2, "b" + std::to_string(button) + "c");
}

// The search ends at the first match, so the time limit covers finding the control, not waiting
// for it to get a size. A match without a component or with an empty rectangle gives nothing.
std::optional<AccessibilityTree::Rect> AccessibilityTree::Extents(pid_t pid, const Target& target,
                                                                  std::chrono::milliseconds timeout) {
  std::optional<Rect> extents;
  SearchTarget(
      pid, target,
      [&](AtspiAccessible* accessible) {
        AtspiComponent* component = atspi_accessible_get_component_iface(accessible);
        if (component == nullptr) {
          return;
        }
        AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
        if (rect != nullptr && rect->width > 0 && rect->height > 0) {
          extents = Rect{rect->x, rect->y, rect->width, rect->height};
        }
        g_free(rect);
        g_object_unref(component);
      },
      timeout);
  return extents;
}

bool AccessibilityTree::Mouse(int x, int y, const std::string& what) {
  return atspi_generate_mouse_event(x, y, what.c_str(), nullptr) != FALSE;
}

bool AccessibilityTree::WaitForShowing(pid_t pid, const Target& target, std::chrono::milliseconds timeout) {
  return WaitForState(pid, target, ATSPI_STATE_SHOWING, timeout);
}

bool AccessibilityTree::WaitForFocus(pid_t pid, const Target& target, std::chrono::milliseconds timeout) {
  return WaitForState(pid, target, ATSPI_STATE_FOCUSED, timeout);
}

// Looks once without waiting. Nothing means that the window or its states could not be read, which
// differs from false, a window that is not minimised.
std::optional<bool> AccessibilityTree::Iconified(pid_t pid, const Target& target) {
  std::optional<bool> iconified;
  SearchTarget(
      pid, target,
      [&](AtspiAccessible* accessible) {
        AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
        if (states != nullptr) {
          iconified = atspi_state_set_contains(states, ATSPI_STATE_ICONIFIED) != FALSE;
          g_object_unref(states);
        }
      },
      std::chrono::milliseconds(0));
  return iconified;
}

std::optional<bool> AccessibilityTree::Checked(pid_t pid, const Target& target,
                                               std::chrono::milliseconds timeout) {
  if (!Find(pid, target, timeout)) {
    return std::nullopt;
  }
  std::optional<bool> checked;
  SearchTarget(
      pid, target,
      [&](AtspiAccessible* accessible) {
        AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
        if (states != nullptr) {
          checked = atspi_state_set_contains(states, ATSPI_STATE_CHECKED) != FALSE;
          g_object_unref(states);
        }
      },
      std::chrono::milliseconds(0));
  return checked;
}

// Finds the control anew on each turn, so one that the program rebuilds meanwhile is still
// followed. Only the first match is asked for its state; a later match that has it does not count.
bool AccessibilityTree::WaitForState(pid_t pid, const Target& target, int state,
                                     std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    // Holds whichever state was asked for, not just focus.
    bool focused = false;
    SearchTarget(
        pid, target,
        [&](AtspiAccessible* accessible) {
          AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
          focused = states != nullptr && atspi_state_set_contains(states, static_cast<AtspiStateType>(state));
          if (states != nullptr) {
            g_object_unref(states);
          }
        },
        std::chrono::milliseconds(0));
    if (focused) {
      return true;
    }
    // Needed because SearchTarget returns at once when the control is there but does not have the
    // state yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

bool AccessibilityTree::Type(const std::string& text) {
  // With ATSPI_KEY_STRING the text is what counts, and the key value of 0 is ignored.
  return atspi_generate_keyboard_event(0, text.c_str(), ATSPI_KEY_STRING, nullptr) != FALSE;
}

bool AccessibilityTree::PressKey(unsigned key_symbol, int times) {
  bool pressed = true;
  // Stops at the first press that fails; zero times presses nothing and returns true.
  for (int i = 0; i < times && pressed; ++i) {
    pressed = atspi_generate_keyboard_event(static_cast<glong>(key_symbol), nullptr, ATSPI_KEY_SYM,
                                            nullptr) != FALSE;
  }
  return pressed;
}

bool AccessibilityTree::PressChord(unsigned modifier_symbol, unsigned key_symbol) {
  // Straight to the display as a keyboard would, in order and all at once: through the accessibility
  // registry, a chord given right after a window was minimised was now and then not delivered at all.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return false;
  }
  const KeyCode modifier = XKeysymToKeycode(display, modifier_symbol);
  const KeyCode key = XKeysymToKeycode(display, key_symbol);
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  bool pressed = modifier != 0 && key != 0 &&
                 XTestQueryExtension(display, &event_base, &error_base, &major, &minor) != False;
  if (pressed) {
    pressed = XTestFakeKeyEvent(display, modifier, True, CurrentTime) != 0 &&
              XTestFakeKeyEvent(display, key, True, CurrentTime) != 0 &&
              XTestFakeKeyEvent(display, key, False, CurrentTime) != 0;
    // The modifier is let go in every case, so that it does not stay held for the next test.
    pressed = XTestFakeKeyEvent(display, modifier, False, CurrentTime) != 0 && pressed;
    XSync(display, False);
  }
  XCloseDisplay(display);
  return pressed;
}

bool AccessibilityTree::SetText(pid_t pid, const Target& target, const std::string& text,
                                std::chrono::milliseconds timeout) {
  // Kept apart from the search's own result: a control that is found but is not editable, or
  // refuses the text, must still give false.
  bool done = false;
  SearchTarget(
      pid, target,
      [&](AtspiAccessible* accessible) {
        AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(accessible);
        if (editable != nullptr) {
          done = atspi_editable_text_set_text_contents(editable, text.c_str(), nullptr) != FALSE;
          g_object_unref(editable);
        }
      },
      timeout);
  return done;
}

std::vector<AccessibleControl> AccessibilityTree::All(pid_t pid, const std::string& role) {
  std::vector<AccessibleControl> controls;
  // The matcher collects as a side effect and returns false every time, so the walk goes on
  // through the whole tree and the callback is never used. The zero timeout matters: a second pass
  // would list the same controls again.
  Search(
      pid,
      [&](AtspiAccessible* accessible) {
        AccessibleControl control = Describe(accessible);
        if (control.role == role) {
          controls.push_back(std::move(control));
        }
        return false;
      },
      [](AtspiAccessible*) {}, std::chrono::milliseconds(0));
  return controls;
}

// Action 0 is the first one the control offers. False covers a control that is missing, has no
// actions or refuses this one.
bool AccessibilityTree::Act(pid_t pid, const Target& target, std::chrono::milliseconds timeout) {
  bool done = false;
  SearchTarget(
      pid, target,
      [&](AtspiAccessible* accessible) {
        AtspiAction* action = atspi_accessible_get_action_iface(accessible);
        if (action != nullptr) {
          done = atspi_action_do_action(action, 0, nullptr) != FALSE;
          g_object_unref(action);
        }
      },
      timeout);
  return done;
}

bool AccessibilityTree::Act(pid_t pid, const Target& target, const std::string& action_name,
                            std::chrono::milliseconds timeout) {
  bool done = false;
  SearchTarget(
      pid, target,
      [&](AtspiAccessible* accessible) {
        AtspiAction* action = atspi_accessible_get_action_iface(accessible);
        if (action == nullptr) {
          return;
        }
        const gint count = atspi_action_get_n_actions(action, nullptr);
        // Goes through the actions by index, since they are performed by number and not by name.
        // No action of that name leaves the result false.
        for (gint i = 0; i < count && !done; ++i) {
          if (Take(atspi_action_get_action_name(action, i, nullptr)) == action_name) {
            done = atspi_action_do_action(action, i, nullptr) != FALSE;
          }
        }
        g_object_unref(action);
      },
      timeout);
  return done;
}

// An empty control gives an empty string; nothing is returned when the control is missing or has
// no text interface.
std::optional<std::string> AccessibilityTree::Text(pid_t pid, const Target& target,
                                                   std::chrono::milliseconds timeout) {
  std::optional<std::string> result;
  SearchTarget(
      pid, target,
      [&](AtspiAccessible* accessible) {
        AtspiText* text = atspi_accessible_get_text_iface(accessible);
        if (text != nullptr) {
          // From 0 to -1 means the whole text.
          result = Take(atspi_text_get_text(text, 0, -1, nullptr));
          g_object_unref(text);
        }
      },
      timeout);
  return result;
}

// Calling atspi_init again is harmless, so several objects may exist in one process.
AccessibilityTree::AccessibilityTree() { atspi_init(); }

std::optional<AccessibleControl> AccessibilityTree::Find(pid_t pid, const std::string& role,
                                                         const std::string& text, bool by_id,
                                                         std::chrono::milliseconds timeout) {
  std::optional<AccessibleControl> result;
  // This matcher keeps no state, so a single one serves all passes, unlike in SearchTarget.
  Search(
      pid, Matcher(role, text, by_id), [&](AtspiAccessible* accessible) { result = Describe(accessible); },
      timeout);
  return result;
}

bool AccessibilityTree::Press(pid_t pid, const std::string& role, const std::string& name,
                              std::chrono::milliseconds timeout) {
  bool pressed = false;
  // Matches by accessible name, never by id, and performs the first action.
  Search(
      pid, Matcher(role, name, false),
      [&](AtspiAccessible* accessible) {
        AtspiAction* action = atspi_accessible_get_action_iface(accessible);
        if (action != nullptr) {
          pressed = atspi_action_do_action(action, 0, nullptr) != FALSE;
          g_object_unref(action);
        }
      },
      timeout);
  return pressed;
}

}  // namespace playdock::testing
