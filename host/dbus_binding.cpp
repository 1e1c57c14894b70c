#include "host/dbus_binding.h"

#include <string_view>

#include "host/host_traffic.h"
#include "host/main_loop_wait.h"
#include "host/web_control_contract.h"
#include "platform/text.h"

namespace playdock::host {
namespace {

// Parsed on first use and never freed, so the interface descriptions looked up in it stay valid
// for the life of the process.
GDBusNodeInfo* ContractNode() {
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

struct PendingCall {
  bool done = false;
  GVariant* result = nullptr;
  GError* error = nullptr;
};

// Strips GLib's "GDBus.Error:name:" prefix in place, leaving the peer's own words. A connection
// that closes during the call yields the same text as one found closed before it.
std::string ErrorText(GError* error) {
  if (g_dbus_error_is_remote_error(error)) {
    g_dbus_error_strip_remote_error(error);
  }
  if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CLOSED) {
    return "The object invoked has disconnected from its clients.";
  }
  return error->message;
}

// Texts on the wire must be UTF-8; one that is not keeps every byte as the character of that number
// instead of becoming GLib's "[Invalid UTF-8]".
std::string Wire(const std::string& text) { return platform::ToValidUtf8(text); }

void ReturnError(GDBusMethodInvocation* invocation, const char* text) {
  g_dbus_method_invocation_return_dbus_error(invocation, kErrorName, Wire(text).c_str());
}

void DispatchWebControl(IWebControl& object, std::string_view method, GVariant* parameters,
                        GDBusMethodInvocation* invocation) {
  gint32 tab = 0;
  GVariant* result = nullptr;
  if (method == "Navigate") {
    const char* url = nullptr;
    const char* post_data = nullptr;
    g_variant_get(parameters, "(i&s&s)", &tab, &url, &post_data);
    object.Navigate(tab, url, post_data);
  } else if (method == "CreateWeb") {
    g_variant_get(parameters, "(i)", &tab);
    result = g_variant_new("(i)", object.CreateWeb(tab));
  } else if (method == "LoginWeb") {
    const char* name = nullptr;
    const char* value = nullptr;
    g_variant_get(parameters, "(&s&si)", &name, &value, &tab);
    object.LoginWeb(name, value, tab);
  } else if (method == "WebHandle") {
    g_variant_get(parameters, "(i)", &tab);
    result = g_variant_new("(i)", object.WebHandle(tab));
  } else if (method == "WebRefresh") {
    g_variant_get(parameters, "(i)", &tab);
    object.WebRefresh(tab);
  } else if (method == "WebForward") {
    g_variant_get(parameters, "(i)", &tab);
    object.WebForward(tab);
  } else if (method == "WebBack") {
    g_variant_get(parameters, "(i)", &tab);
    object.WebBack(tab);
  } else if (method == "WebUrl") {
    g_variant_get(parameters, "(i)", &tab);
    result = g_variant_new("(s)", Wire(object.WebUrl(tab)).c_str());
  } else if (method == "WebTitle") {
    g_variant_get(parameters, "(i)", &tab);
    result = g_variant_new("(s)", Wire(object.WebTitle(tab)).c_str());
  } else if (method == "Serverhandle") {
    g_variant_get(parameters, "(i)", &tab);
    object.Serverhandle(tab);
  } else if (method == "FreeWeb") {
    g_variant_get(parameters, "(i)", &tab);
    object.FreeWeb(tab);
  } else if (method == "WebCount") {
    result = g_variant_new("(i)", object.WebCount());
  } else if (method == "SetFoucseWeb") {
    g_variant_get(parameters, "(i)", &tab);
    object.SetFoucseWeb(tab);
  } else if (method == "SetParent") {
    g_variant_get(parameters, "(i)", &tab);
    object.SetParent(tab);
  } else if (method == "SaveWebToPic") {
    g_variant_get(parameters, "(i)", &tab);
    object.SaveWebToPic(tab);
  } else if (method == "SaveWebToPicSmall") {
    g_variant_get(parameters, "(i)", &tab);
    object.SaveWebToPicSmall(tab);
  } else if (method == "WebInputs") {
    g_variant_get(parameters, "(i)", &tab);
    const auto inputs = object.WebInputs(tab);  // may throw: before the builder holds anything
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(sss)"));
    for (const auto& input : inputs) {
      g_variant_builder_add(&builder, "(sss)", Wire(input.type).c_str(), Wire(input.name).c_str(),
                            Wire(input.value).c_str());
    }
    result = g_variant_new("(a(sss))", &builder);
  } else {
    ReturnError(invocation, "unknown member");
    return;
  }
  g_dbus_method_invocation_return_value(invocation, result);
}

void DispatchEvent(IWebControlEvents& handlers, std::string_view method, GVariant* parameters,
                   GDBusMethodInvocation* invocation) {
  gint32 tab = 0;
  GVariant* result = nullptr;
  if (method == "ProgressChange") {
    gint32 progress = 0;
    gint32 progress_max = 0;
    g_variant_get(parameters, "(iii)", &progress, &progress_max, &tab);
    handlers.ProgressChange(progress, progress_max, tab);
  } else if (method == "StatusTextChange") {
    const char* text = nullptr;
    g_variant_get(parameters, "(&si)", &text, &tab);
    handlers.StatusTextChange(text, tab);
  } else if (method == "Foreground") {
    handlers.Foreground();
  } else if (method == "DocumentComplete") {
    gboolean is_application = FALSE;
    const char* url = nullptr;
    g_variant_get(parameters, "(b&si)", &is_application, &url, &tab);
    handlers.DocumentComplete(is_application != FALSE, url, tab);
  } else if (method == "NewTab") {
    gint32 web_handle = 0;
    g_variant_get(parameters, "(ii)", &tab, &web_handle);
    handlers.NewTab(tab, web_handle);
    result = g_variant_new("(i)", tab);
  } else {
    ReturnError(invocation, "unknown event");
    return;
  }
  g_dbus_method_invocation_return_value(invocation, result);
}

// The dispatcher is a template argument, so each instance is a plain function that fits GLib's
// callback type. Exceptions stop here because they must not unwind through GLib's C frames; the
// caller gets an error reply instead.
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
    HandleCall<IWebControlEvents, DispatchEvent>, nullptr, nullptr, {}};

// The target is borrowed, with no free function given, so it must outlive the registration. Throws
// when GLib returns id 0, which leaves a server under construction with nothing to unregister.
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

GVariant* CallAndWait(GDBusConnection* connection, const char* path, const char* interface_name,
                      const char* method, GVariant* parameters, const GVariantType* reply_type,
                      int timeout_ms) {
  if (connection == nullptr || g_dbus_connection_is_closed(connection)) {
    if (parameters != nullptr) {
      g_variant_unref(g_variant_ref_sink(parameters));
    }
    throw WebControlError("The object invoked has disconnected from its clients.");
  }
  PendingCall pending;
  g_dbus_connection_call(
      connection, nullptr, path, interface_name, method, parameters, reply_type, G_DBUS_CALL_FLAGS_NONE,
      timeout_ms, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* call = static_cast<PendingCall*>(data);
        call->result = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &call->error);
        call->done = true;
      },
      &pending);
  IterateUntil(pending.done);
  if (pending.result == nullptr) {
    const std::string text = pending.error != nullptr ? ErrorText(pending.error) : "call failed";
    g_clear_error(&pending.error);
    throw WebControlError(text);
  }
  return pending.result;
}

WebControlServer::WebControlServer(GDBusConnection* connection, IWebControl& object)
    : connection_(connection),
      registration_(
          Register(connection, kWebControlPath, WebControlInterfaceInfo(), &kWebControlVTable, &object)) {}

// The connection is held without a reference, so it must still exist when the server is destroyed.
WebControlServer::~WebControlServer() { g_dbus_connection_unregister_object(connection_, registration_); }

EventsServer::EventsServer(GDBusConnection* connection, IWebControlEvents& handlers)
    : connection_(connection),
      registration_(Register(connection, kEventsPath, EventsInterfaceInfo(), &kEventsVTable, &handlers)) {}

EventsServer::~EventsServer() { g_dbus_connection_unregister_object(connection_, registration_); }

namespace {

void CallEvent(GDBusConnection* connection, const char* method, GVariant* parameters) {
  g_variant_unref(CallAndWait(connection, kEventsPath, kEventsInterface, method, parameters, nullptr));
}

}  // namespace

void EventsProxy::ProgressChange(std::int32_t Progress, std::int32_t ProgressMax, std::int32_t TabHandle) {
  CallEvent(connection_, "ProgressChange", g_variant_new("(iii)", Progress, ProgressMax, TabHandle));
}

void EventsProxy::StatusTextChange(const std::string& Text, std::int32_t TabHandle) {
  CallEvent(connection_, "StatusTextChange", g_variant_new("(si)", Wire(Text).c_str(), TabHandle));
}

void EventsProxy::Foreground() { CallEvent(connection_, "Foreground", nullptr); }

void EventsProxy::DocumentComplete(bool IsApplication, const std::string& Url, std::int32_t TabHandle) {
  CallEvent(connection_, "DocumentComplete",
            g_variant_new("(bsi)", IsApplication ? TRUE : FALSE, Wire(Url).c_str(), TabHandle));
}

void EventsProxy::NewTab(std::int32_t& TabHandle, std::int32_t WebHandle) {
  GVariant* reply = CallAndWait(connection_, kEventsPath, kEventsInterface, "NewTab",
                                g_variant_new("(ii)", TabHandle, WebHandle), G_VARIANT_TYPE("(i)"));
  g_variant_get(reply, "(i)", &TabHandle);
  g_variant_unref(reply);
}

GVariant* WebControlProxy::Call(const char* method, GVariant* parameters, const char* reply_type,
                                int timeout_ms) {
  // The answer comes on the host-traffic context, and only that context is served while waiting.
  const HostTrafficScope traffic;
  return CallAndWait(connection_, kWebControlPath, kWebControlInterface, method, parameters,
                     reply_type != nullptr ? G_VARIANT_TYPE(reply_type) : nullptr, timeout_ms);
}

void WebControlProxy::CallVoid(const char* method, GVariant* parameters) {
  g_variant_unref(Call(method, parameters, nullptr));
}

namespace {

std::int32_t IntOf(GVariant* reply) {
  gint32 value = 0;
  g_variant_get(reply, "(i)", &value);
  g_variant_unref(reply);
  return value;
}

std::string TextOf(GVariant* reply) {
  const char* value = nullptr;
  g_variant_get(reply, "(&s)", &value);
  std::string text = value;
  g_variant_unref(reply);
  return text;
}

}  // namespace

void WebControlProxy::Navigate(std::int32_t TabHandle, const std::string& Url, const std::string& PostData) {
  CallVoid("Navigate", g_variant_new("(iss)", TabHandle, Wire(Url).c_str(), Wire(PostData).c_str()));
}

std::int32_t WebControlProxy::CreateWeb(std::int32_t TabHandle) {
  return IntOf(Call("CreateWeb", g_variant_new("(i)", TabHandle), "(i)"));
}

void WebControlProxy::LoginWeb(const std::string& Name, const std::string& Value, std::int32_t TabHandle) {
  CallVoid("LoginWeb", g_variant_new("(ssi)", Wire(Name).c_str(), Wire(Value).c_str(), TabHandle));
}

std::int32_t WebControlProxy::WebHandle(std::int32_t TabHandle) {
  return IntOf(Call("WebHandle", g_variant_new("(i)", TabHandle), "(i)"));
}

void WebControlProxy::WebRefresh(std::int32_t TabHandle) {
  CallVoid("WebRefresh", g_variant_new("(i)", TabHandle));
}

void WebControlProxy::WebForward(std::int32_t TabHandle) {
  CallVoid("WebForward", g_variant_new("(i)", TabHandle));
}

void WebControlProxy::WebBack(std::int32_t TabHandle) {
  CallVoid("WebBack", g_variant_new("(i)", TabHandle));
}

std::string WebControlProxy::WebUrl(std::int32_t TabHandle) {
  return TextOf(Call("WebUrl", g_variant_new("(i)", TabHandle), "(s)"));
}

std::string WebControlProxy::WebTitle(std::int32_t TabHandle) {
  return TextOf(Call("WebTitle", g_variant_new("(i)", TabHandle), "(s)"));
}

void WebControlProxy::Serverhandle(std::int32_t Value) {
  CallVoid("Serverhandle", g_variant_new("(i)", Value));
}

void WebControlProxy::FreeWeb(std::int32_t TabHandle) {
  CallVoid("FreeWeb", g_variant_new("(i)", TabHandle));
}

std::int32_t WebControlProxy::WebCount() { return IntOf(Call("WebCount", nullptr, "(i)")); }

void WebControlProxy::SetFoucseWeb(std::int32_t TabHandle) {
  CallVoid("SetFoucseWeb", g_variant_new("(i)", TabHandle));
}

void WebControlProxy::SetParent(std::int32_t TabHandle) {
  CallVoid("SetParent", g_variant_new("(i)", TabHandle));
}

void WebControlProxy::SaveWebToPic(std::int32_t TabHandle) {
  CallVoid("SaveWebToPic", g_variant_new("(i)", TabHandle));
}

void WebControlProxy::SaveWebToPicSmall(std::int32_t TabHandle) {
  CallVoid("SaveWebToPicSmall", g_variant_new("(i)", TabHandle));
}

std::vector<WebInput> WebControlProxy::WebInputs(std::int32_t TabHandle) {
  // The account manager waits for a page's fields at most one second.
  GVariant* reply = Call("WebInputs", g_variant_new("(i)", TabHandle), "(a(sss))", 1000);
  std::vector<WebInput> inputs;
  GVariantIter* iter = nullptr;
  g_variant_get(reply, "(a(sss))", &iter);
  const char* type = nullptr;
  const char* name = nullptr;
  const char* value = nullptr;
  while (g_variant_iter_next(iter, "(&s&s&s)", &type, &name, &value)) {
    inputs.push_back({type, name, value});
  }
  g_variant_iter_free(iter);
  g_variant_unref(reply);
  return inputs;
}

}  // namespace playdock::host
