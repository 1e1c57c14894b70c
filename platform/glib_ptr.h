#pragma once

#include <glib-object.h>

#include <memory>
#include <string>

namespace playdock::platform {

// Owning pointers for GLib's handles, so that no path (an exception included) forgets a reference.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// A string GLib hands over (to be freed with g_free) as text; nullptr as `fallback`.
inline std::string TakeText(char* owned, const char* fallback = "") {
  const std::unique_ptr<char, decltype(&g_free)> held(owned, g_free);
  return held ? std::string(held.get()) : std::string(fallback);
}

// A GError out-parameter that frees what it receives.
class ScopedError {
 public:
  ScopedError() = default;
  ~ScopedError() { g_clear_error(&error_); }
  ScopedError(const ScopedError&) = delete;
  ScopedError& operator=(const ScopedError&) = delete;

  GError** Out() {
    g_clear_error(&error_);
    return &error_;
  }
  GError* Get() const { return error_; }
  explicit operator bool() const { return error_ != nullptr; }
  // The error's message, or `fallback` when there is none.
  std::string Text(const char* fallback) const { return error_ != nullptr ? error_->message : fallback; }

 private:
  GError* error_ = nullptr;
};

// A main-loop source id that is removed when it goes (unless it has already run out).
class SourceId {
 public:
  SourceId() = default;
  explicit SourceId(guint id) : id_(id) {}
  ~SourceId() { Reset(); }
  SourceId(const SourceId&) = delete;
  SourceId& operator=(const SourceId&) = delete;

  void Reset(guint id = 0) {
    if (id_ != 0) {
      g_source_remove(id_);
    }
    id_ = id;
  }

 private:
  guint id_ = 0;
};

}  // namespace playdock::platform
