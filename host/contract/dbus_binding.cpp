/*
 * Carries calls of the contract over a D-Bus connection, in both directions. An incoming call goes
 * from the registered object through HandleCall to its dispatcher, and an exception thrown there
 * travels back as a D-Bus error. An outgoing call either blocks in CallAndWait, which keeps a main
 * context running until the answer comes, or leaves through SendWithoutAnswer. WebControlProxy
 * adds time bounds and remembers whether its host has answered before or has stopped answering.
 */
#include "host/contract/dbus_binding.h"

#include <algorithm>
#include <string_view>

#include "host/contract/host_traffic.h"
#include "host/web_control_binding.h"
#include "platform/glib_ptr.h"
#include "platform/main_loop.h"
#include "platform/text.h"

namespace playdock::host {
namespace {

GDBusNodeInfo* ContractNode() {
  // Parsed on first use and never released, because the interface infos looked up below point into
  // this node.
  static GDBusNodeInfo* node = [] {
    GError* error = nullptr;
    GDBusNodeInfo* parsed = g_dbus_node_info_new_for_xml(kWebControlContractXml, &error);
    if (parsed == nullptr) {
      // The contract is compiled in; failing to parse it is a build fault, not a run-time condition.
      g_error("the WebControl contract does not parse: %s", error != nullptr ? error->message : "?");
    }
    return parsed;
  }();
  return node;
}

// Lives on the heap: a call given up on is answered (or cancelled) later, after its caller has gone.
struct PendingCall {
  bool done = false;
  // Says who frees the struct: the waiting caller while false, Finish once true.
  bool abandoned = false;
  GVariant* result = nullptr;
  GError* error = nullptr;

  void Finish(GDBusConnection* connection, GAsyncResult* answer) {
    result = g_dbus_connection_call_finish(connection, answer, &error);
    done = true;
    if (abandoned) {
      if (result != nullptr) {
        g_variant_unref(result);
      }
      g_clear_error(&error);
      delete this;
    }
  }
};

std::string ErrorText(GError* error) {
  if (g_dbus_error_is_remote_error(error)) {
    // Strips the prefix GLib puts before a remote error's message, so the caller reads the text
    // the other side sent.
    g_dbus_error_strip_remote_error(error);
  }
  // Same wording as the check made before a call, so a connection that closes midway reads like
  // one already closed.
  if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CLOSED) {
    return "The object invoked has disconnected from its clients.";
  }
  return error->message;
}

// Texts on the wire must be UTF-8; one that is not keeps every byte as the character of that number
// instead of becoming GLib's "[Invalid UTF-8]".
void ReturnError(GDBusMethodInvocation* invocation, const char* text) {
  g_dbus_method_invocation_return_dbus_error(invocation, kErrorName, platform::ToValidUtf8(text).c_str());
}

// Dispatch is a template argument, so each instance is a plain function that fits GLib's vtable,
// and `data` is the target given at registration. No exception may unwind into GLib's C code,
// hence the catch-all. A dispatcher that throws must not have answered the invocation yet, since
// ReturnError consumes it.
template <typename Target, void (*Dispatch)(Target&, std::string_view, GVariant*, GDBusMethodInvocation*)>
void HandleCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  try {
    Dispatch(*static_cast<Target*>(data), method, parameters, invocation);
  } catch (const std::exception& error) {
    ReturnError(invocation, error.what());
  } catch (...) {
    ReturnError(invocation, "an exception of an unknown kind");
  }
}

const GDBusInterfaceVTable kWebControlVTable = {
    HandleCall<IWebControl, DispatchWebControl>, nullptr, nullptr, {}};
const GDBusInterfaceVTable kEventsVTable = {
    HandleCall<IWebControlEvents, DispatchEvents>, nullptr, nullptr, {}};

// The target is passed without a destroy function, so it stays the caller's and must outlive the
// registration. Calls to it arrive on the context that is the thread's default at this moment.
guint Register(GDBusConnection* connection, const char* path, GDBusInterfaceInfo* info,
               const GDBusInterfaceVTable* vtable, gpointer target) {
  GError* error = nullptr;
  const guint id = g_dbus_connection_register_object(connection, path, info, vtable, target, nullptr, &error);
  if (id == 0) {
    const std::string text = error != nullptr ? error->message : "cannot register";
    g_clear_error(&error);
    throw WebControlError(text);
  }
  return id;
}

}  // namespace

GDBusInterfaceInfo* WebControlInterfaceInfo() {
  return g_dbus_node_info_lookup_interface(ContractNode(), kWebControlInterface);
}

GDBusInterfaceInfo* EventsInterfaceInfo() {
  return g_dbus_node_info_lookup_interface(ContractNode(), kEventsInterface);
}

// Returns a reference the caller must release, or throws. When `expired` is given, the caller must
// already have made the host-traffic context the thread's default: the answer is delivered to the
// context in force when the call starts, and the wait below serves only that one.
GVariant* CallAndWait(GDBusConnection* connection, const char* path, const char* interface_name,
                      const char* method, GVariant* parameters, const GVariantType* reply_type,
                      int timeout_ms, const std::function<bool()>& expired, WaitKind kind) {
  if (connection == nullptr || g_dbus_connection_is_closed(connection)) {
    if (parameters != nullptr) {
      // Takes over a floating `parameters` and frees it, as sending would have, so callers never
      // clean up after a throw.
      g_variant_unref(g_variant_ref_sink(parameters));
    }
    throw WebControlError("The object invoked has disconnected from its clients.");
  }
  auto* pending = new PendingCall;
  const platform::GObjectPtr<GCancellable> cancel(g_cancellable_new());
  g_dbus_connection_call(
      connection, nullptr, path, interface_name, method, parameters, reply_type, G_DBUS_CALL_FLAGS_NONE,
      timeout_ms, cancel.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        static_cast<PendingCall*>(data)->Finish(G_DBUS_CONNECTION(source), result);
      },
      pending);
  if (!expired) {
    platform::IterateUntil(pending->done);
  } else {
    ServeHostTraffic([&] { return pending->done || expired(); }, kind);
    // An answer that has arrived while a handler held the wait still counts.
    while (!pending->done && g_main_context_iteration(HostTrafficContext(), FALSE)) {
    }
    if (!pending->done) {
      // From here on the struct belongs to Finish, which runs when the cancelled call completes
      // and frees it. Deleting it here would leave that callback with a dangling pointer.
      pending->abandoned = true;
      g_cancellable_cancel(cancel.get());
      throw HostNoAnswerError();
    }
  }
  GVariant* result = pending->result;
  GError* error = pending->error;
  delete pending;
  if (result == nullptr) {
    const std::string text = error != nullptr ? ErrorText(error) : "call failed";
    g_clear_error(&error);
    throw WebControlError(text);
  }
  return result;
}

// Returning normally means only that the message was accepted for sending. A failure on the other
// side is never reported.
void SendWithoutAnswer(GDBusConnection* connection, const char* path, const char* interface_name,
                       const char* method, GVariant* parameters) {
  if (connection == nullptr || g_dbus_connection_is_closed(connection)) {
    if (parameters != nullptr) {
      g_variant_unref(g_variant_ref_sink(parameters));
    }
    throw WebControlError("The object invoked has disconnected from its clients.");
  }
  const platform::GObjectPtr<GDBusMessage> message(
      g_dbus_message_new_method_call(nullptr, path, interface_name, method));
  g_dbus_message_set_body(message.get(), parameters);  // takes a floating reference
  g_dbus_message_set_flags(message.get(), G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED);
  platform::ScopedError error;
  if (g_dbus_connection_send_message(connection, message.get(), G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                     error.Out()) == FALSE) {
    throw WebControlError(ErrorText(error.Get()));
  }
}

WebControlServer::WebControlServer(GDBusConnection* connection, IWebControl& object)
    : connection_(connection),
      registration_(
          Register(connection, kWebControlPath, WebControlInterfaceInfo(), &kWebControlVTable, &object)) {}

WebControlServer::~WebControlServer() { g_dbus_connection_unregister_object(connection_, registration_); }

// If Register throws, the constructor fails and the destructor does not run, so only a valid id is
// ever unregistered.
EventsServer::EventsServer(GDBusConnection* connection, IWebControlEvents& handlers)
    : connection_(connection),
      registration_(Register(connection, kEventsPath, EventsInterfaceInfo(), &kEventsVTable, &handlers)) {}

EventsServer::~EventsServer() { g_dbus_connection_unregister_object(connection_, registration_); }

GVariant* EventsProxy::Call(const char* member, GVariant* parameters, const char* reply_type,
                            int timeout_ms) {
  // Passes no expiry test, so `timeout_ms` is the only bound given here.
  return CallAndWait(connection_, kEventsPath, kEventsInterface, member, parameters,
                     reply_type != nullptr ? G_VARIANT_TYPE(reply_type) : nullptr, timeout_ms);
}

void EventsProxy::Send(const char* member, GVariant* parameters) {
  SendWithoutAnswer(connection_, kEventsPath, kEventsInterface, member, parameters);
}

void WebControlProxy::Send(const char* member, GVariant* parameters) {
  SendWithoutAnswer(connection_, kWebControlPath, kWebControlInterface, member, parameters);
}

GVariant* WebControlProxy::Call(const char* member, GVariant* parameters, const char* reply_type,
                                int timeout_ms) {
  // After one call has run out, later ones fail at once without reaching the host, until
  // SetUnanswered(false) lifts this.
  if (unanswered_) {
    if (parameters != nullptr) {
      g_variant_unref(g_variant_ref_sink(parameters));
    }
    throw HostNoAnswerError();
  }
  // The answer comes on the host-traffic context, and only that context is served while waiting.
  const HostTrafficScope traffic;
  std::chrono::milliseconds limit = AnswerLimitOf(member, limit_);
  if (!answered_) {
    // The first call may have to wait for the host to start: an ordinary 5000 ms becomes 20000,
    // while a picture's 30000 stays.
    limit = std::max(limit, kHostStartLimit);
  }
  // The comparison is strict: the usual 5000 ms is a short wait, but a first call, a picture or a
  // client bound of 8000 ms is a long one.
  const WaitKind kind = limit > kHostAnswerLimit ? WaitKind::kLong : WaitKind::kShort;
  // Being the newest wait on the clock, this one gets the credit for events handled while it
  // blocks.
  const AnswerClock::Wait wait(clock_, limit);
  try {
    GVariant* result = CallAndWait(
        connection_, kWebControlPath, kWebControlInterface, member, parameters,
        reply_type != nullptr ? G_VARIANT_TYPE(reply_type) : nullptr, timeout_ms,
        [&wait] { return wait.Expired(); }, kind);
    answered_ = true;
    return result;
  } catch (const HostNoAnswerError&) {
    // Set before the callback, so that a call made from inside it fails at once instead of waiting
    // out another bound.
    unanswered_ = true;
    if (on_no_answer_) {
      on_no_answer_();
    }
    throw;
  } catch (const WebControlError&) {
    // A refusal is an answer too: the host has started.
    answered_ = true;
    throw;
  }
}

}  // namespace playdock::host
