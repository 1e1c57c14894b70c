// The host's decoding of the shell's calls: any member name with arguments of any D-Bus type, sent over a
// real peer connection to the host's dispatcher, gets an answer or an error, never a crash. The object
// behind it echoes texts back, so that the answers' encoding is exercised as well.
#include <fuzzer/FuzzedDataProvider.h>
#include <gio/gio.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/contract/dbus_binding.h"

namespace {

using namespace playdock;

class EchoWebControl : public host::IWebControl {
 public:
  void Navigate(std::int32_t, const std::string& Url, const std::string& PostData) override {
    text_ = Url + PostData;
  }
  std::int32_t CreateWeb(std::int32_t TabHandle) override { return TabHandle; }
  void LoginWeb(const std::string& Name, const std::string& Value, std::int32_t) override {
    text_ = Name + Value;
  }
  std::int32_t WebHandle(std::int32_t TabHandle) override { return TabHandle; }
  void WebRefresh(std::int32_t) override {}
  void WebForward(std::int32_t) override {}
  void WebBack(std::int32_t TabHandle) override {
    if (TabHandle < 0) {
      throw host::WebControlError(text_);
    }
  }
  std::string WebUrl(std::int32_t) override { return text_; }
  std::string WebTitle(std::int32_t) override { return text_; }
  void Serverhandle(std::int32_t) override {}
  void FreeWeb(std::int32_t) override {}
  std::int32_t WebCount() override { return 1; }
  void SetFoucseWeb(std::int32_t) override {}
  void SetParent(std::int32_t) override {}
  void SaveWebToPic(std::int32_t) override {}
  void SaveWebToPicSmall(std::int32_t) override {}
  std::vector<host::WebInput> WebInputs(std::int32_t) override { return {{text_, text_, text_, text_}}; }
  void EndPage(std::int32_t) override {}
  void SetWebShown(std::int32_t, bool) override {}
  void SetWebMuted(std::int32_t, bool) override {}
  bool WebMuted(std::int32_t) override { return false; }
  bool WebPlayingAudio(std::int32_t) override { return false; }
  void SetNetworkProxy(const std::string&, const std::string&, const std::string&) override {}
  void SaveWebToPicCell(std::int32_t, std::int32_t, std::int32_t) override {}
  std::int32_t LoginWebAt(const std::string& Name, const std::string& Value, const std::string& Origin,
                          std::int32_t) override {
    text_ = Name + Value + Origin;
    return 0;
  }
  bool SubmitWebLogin(const std::string& Origin, std::int32_t) override { return !Origin.empty(); }

 private:
  std::string text_;
};

struct Peers {
  GDBusConnection* client = nullptr;
  GDBusConnection* server = nullptr;
  EchoWebControl object;
  std::unique_ptr<host::WebControlServer> registration;

  Peers() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      std::abort();
    }
    const auto stream = [](int fd) {
      GSocket* socket = g_socket_new_from_fd(fd, nullptr);
      GSocketConnection* connection = g_socket_connection_factory_create_connection(socket);
      g_object_unref(socket);
      return G_IO_STREAM(connection);
    };
    gchar* guid = g_dbus_generate_guid();
    // The server's handshake runs in a thread of its own while the client's waits for it.
    g_dbus_connection_new(
        stream(pair[1]), guid,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_SERVER |
                                          G_DBUS_CONNECTION_FLAGS_DELAY_MESSAGE_PROCESSING),
        nullptr, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
          static_cast<Peers*>(data)->server = g_dbus_connection_new_finish(result, nullptr);
        },
        this);
    client = g_dbus_connection_new_sync(
        stream(pair[0]), nullptr, G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT, nullptr, nullptr, nullptr);
    while (server == nullptr) {
      g_main_context_iteration(nullptr, TRUE);
    }
    g_free(guid);
    if (client == nullptr) {
      std::abort();
    }
    registration = std::make_unique<host::WebControlServer>(server, object);
    g_dbus_connection_start_message_processing(server);
  }
};

constexpr const char* kMembers[] = {"Navigate",         "CreateWeb",       "LoginWeb",   "WebHandle",
                                    "WebRefresh",       "WebForward",      "WebBack",    "WebUrl",
                                    "WebTitle",         "Serverhandle",    "FreeWeb",    "WebCount",
                                    "SetFoucseWeb",     "SetParent",       "WebInputs",  "SaveWebToPicSmall",
                                    "SaveWebToPicCell", "SetNetworkProxy", "LoginWebAt", "SubmitWebLogin",
                                    "NoSuchMember"};
constexpr const char* kTypes[] = {"(iss)", "(i)",   "(ssi)", "()",  "(s)",
                                  "(ii)",  "(sss)", "(is)",  "(v)", "(ay)"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Peers peers;
  FuzzedDataProvider input(data, size);
  const char* member = input.PickValueInArray(kMembers);
  std::string type = input.PickValueInArray(kTypes);
  if (input.ConsumeBool()) {
    // Any signature the input spells, when it is one.
    const std::string spelled = "(" + input.ConsumeRandomLengthString(8) + ")";
    // A whole, definite type in the type alphabet (plain ASCII): a value can only be made of such a type.
    if (std::ranges::all_of(spelled, [](char c) { return c > 0 && c < 0x7f; }) &&
        g_variant_type_string_is_valid(spelled.c_str()) &&
        g_variant_type_is_definite(G_VARIANT_TYPE(spelled.c_str()))) {
      type = spelled;
    }
  }
  const std::string bytes = input.ConsumeRemainingBytesAsString();
  GBytes* payload = g_bytes_new(bytes.data(), bytes.size());
  GVariant* loose = g_variant_new_from_bytes(G_VARIANT_TYPE(type.c_str()), payload, FALSE);
  g_bytes_unref(payload);
  // What goes on the wire is always a well-formed value of the type; its content is the input's. The
  // normal form is a full reference: the call takes one of its own, and ours is given back after it.
  GVariant* parameters = g_variant_get_normal_form(loose);
  g_variant_unref(g_variant_ref_sink(loose));
  try {
    GVariant* reply = host::CallAndWait(peers.client, host::kWebControlPath, host::kWebControlInterface,
                                        member, parameters, nullptr);
    g_variant_unref(reply);
  } catch (const host::WebControlError&) {
    // Refused: a wrong member, wrong arguments, or the object's own error.
  }
  g_variant_unref(parameters);
  return 0;
}
