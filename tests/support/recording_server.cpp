/*
 * Runs a libsoup server on a free loopback port and adds an entry to seen_ for each request before
 * answering it. The general handler looks the path up in served_ and falls back to a small
 * generated page; WebSocket connections go to handlers added by AcceptWebSockets and land in the
 * same list. Handlers are called from the GLib main context, so the test must keep it running to
 * get answers, and the shared members have no lock.
 */
#include "tests/support/recording_server.h"

#include <libsoup/soup.h>

#include <stdexcept>

namespace playdock::testing {

RecordingServer::RecordingServer() {
  server_ = soup_server_new(nullptr, nullptr);
  // A null path makes this the handler for all paths without a more specific one.
  soup_server_add_handler(
      server_, nullptr,
      [](SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
        auto* self = static_cast<RecordingServer*>(data);
        Seen seen;
        seen.method = soup_server_message_get_method(message);
        seen.path = path;
        if (const char* query = g_uri_get_query(soup_server_message_get_uri(message))) {
          seen.query = query;
        }
        SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
        // Pairs each header name with the field it fills; an absent header leaves its field empty.
        for (auto [name, field] :
             {std::pair{"Content-Type", &seen.content_type}, std::pair{"Cookie", &seen.cookie},
              std::pair{"If-None-Match", &seen.if_none_match}}) {
          if (const char* value = soup_message_headers_get_one(headers, name)) {
            *field = value;
          }
        }
        SoupMessageBody* body = soup_server_message_get_request_body(message);
        if (body != nullptr && body->length > 0) {
          // Joins the body's chunks into one block, whose reference is released below. Copying by
          // size keeps zero bytes in the body.
          GBytes* bytes = soup_message_body_flatten(body);
          gsize size = 0;
          const auto* data_pointer = static_cast<const char*>(g_bytes_get_data(bytes, &size));
          seen.body.assign(data_pointer, size);
          g_bytes_unref(bytes);
        }
        // Recorded before the reply is made, so a Respond function that looks at Requests()
        // already finds this request there.
        self->seen_.push_back(seen);
        // The path is matched exactly and without its query: "/a?b=1" finds what was set for "/a".
        if (const auto found = self->served_.find(seen.path); found != self->served_.end()) {
          const Reply reply = found->second(seen);
          SoupMessageHeaders* response = soup_server_message_get_response_headers(message);
          for (const auto& [name, value] : reply.headers) {
            soup_message_headers_append(response, name.c_str(), value.c_str());
          }
          soup_server_message_set_status(message, static_cast<guint>(reply.status), nullptr);
          // The body is copied because `reply` is gone when the handler returns, before the
          // response is sent.
          soup_server_message_set_response(message, reply.content_type.c_str(), SOUP_MEMORY_COPY,
                                           reply.body.data(), reply.body.size());
          return;
        }
        const std::string page = "<!DOCTYPE html><html><head><title>" + seen.method + " " + seen.path +
                                 "</title></head><body><p>recorded</p></body></html>";
        soup_server_message_set_status(message, 200, nullptr);
        soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_COPY, page.data(),
                                         page.size());
      },
      this, nullptr);
  GError* error = nullptr;
  if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    g_clear_error(&error);
    throw std::runtime_error("the recording server cannot listen");
  }
  // The chosen port is read back from the first listening address. The list and its URIs belong to
  // the caller and are freed here.
  GSList* uris = soup_server_get_uris(server_);
  port_ = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

void RecordingServer::AcceptWebSockets(const std::string& path) {
  soup_server_add_websocket_handler(
      server_, path.c_str(), nullptr, nullptr,
      [](SoupServer*, SoupServerMessage* message, const char* asked, SoupWebsocketConnection* connection,
         gpointer data) {
        auto* self = static_cast<RecordingServer*>(data);
        Seen seen;
        seen.method = "WEBSOCKET";
        seen.path = asked;
        if (const char* query = g_uri_get_query(soup_server_message_get_uri(message))) {
          seen.query = query;
        }
        self->seen_.push_back(seen);
        // The extra reference keeps the connection open after this handler returns; the destructor
        // releases it.
        self->sockets_.push_back(g_object_ref(connection));
        g_signal_connect(connection, "message",
                         G_CALLBACK(+[](SoupWebsocketConnection* socket, gint type, GBytes* bytes, gpointer) {
                           // Echoes with the type received, so text stays text and binary stays
                           // binary.
                           soup_websocket_connection_send_message(
                               socket, static_cast<SoupWebsocketDataType>(type), bytes);
                         }),
                         nullptr);
      },
      this, nullptr);
}

RecordingServer::~RecordingServer() {
  for (void* socket : sockets_) {
    g_object_unref(socket);
  }
  // The handlers hold a plain pointer to this object, so the server is disconnected before the
  // members go away.
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

}  // namespace playdock::testing
