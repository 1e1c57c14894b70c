/*
 * Runs a libsoup server on the loopback interface and translates between its messages and the
 * Request and Response types. An early handler turns away bodies by their headers; the main
 * handler then builds a Request, decodes its form, calls Answer and copies the Response back.
 * Answer offers the request to the update service, the game pages and the site pages in turn. Both
 * handlers hold raw pointers into the DemoSite, so the server must go before the state they use.
 */
#include "demo/demo_site.h"

#include <libsoup/soup.h>

#include <stdexcept>

#include "demo/game_pages.h"
#include "demo/site_pages.h"
#include "demo/update_service.h"

namespace playdock::demo {
namespace {

// Copies the strings, so the map doesn't depend on the table's lifetime. A null table, as for a
// request without a query, gives an empty map, and a null value becomes an empty string.
std::map<std::string, std::string> ToMap(GHashTable* table) {
  std::map<std::string, std::string> map;
  if (table == nullptr) {
    return map;
  }
  GHashTableIter iter;
  gpointer key = nullptr;
  gpointer value = nullptr;
  g_hash_table_iter_init(&iter, table);
  while (g_hash_table_iter_next(&iter, &key, &value)) {
    map[static_cast<const char*>(key)] = value != nullptr ? static_cast<const char*>(value) : "";
  }
  return map;
}

}  // namespace

// The order of the fields matters: options is declared before updates, whose constructor arguments
// are read from it after o has been moved from.
struct DemoSite::Impl {
  DemoSiteOptions options;
  UpdateService updates;
  SoupServer* server = nullptr;
  std::uint16_t port = 0;

  explicit Impl(DemoSiteOptions o)
      : options(std::move(o)), updates(options.app_folder, options.version, options.signing_seed_hex) {}
  // This body runs before the fields are destroyed, so the options and the update service still
  // exist while the server shuts down.
  ~Impl() {
    if (server != nullptr) {
      soup_server_disconnect(server);
      g_object_unref(server);
    }
  }
};

DemoSite::DemoSite(DemoSiteOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
  impl_->server = soup_server_new("server-header", "playdock-demo-site", nullptr);

  // Refuse oversized and unsized bodies before they are read, so a huge request costs nothing.
  soup_server_add_early_handler(
      impl_->server, nullptr,
      [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
        const auto* self = static_cast<Impl*>(data);
        SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
        // The limit itself is allowed: with the default, 1048576 bytes pass and 1048577 are
        // refused.
        const goffset length = soup_message_headers_get_content_length(headers);
        const SoupEncoding encoding = soup_message_headers_get_encoding(headers);
        guint refusal = 0;
        // Neither encoding announces a length in advance, so there would be nothing to compare
        // with the limit.
        if (encoding == SOUP_ENCODING_CHUNKED || encoding == SOUP_ENCODING_EOF) {
          refusal = SOUP_STATUS_LENGTH_REQUIRED;
        } else if (length > static_cast<goffset>(self->options.max_request_body)) {
          refusal = SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE;
        }
        if (refusal != 0) {
          // The server still reads the body before it answers; let it pass without keeping it.
          soup_message_body_set_accumulate(soup_server_message_get_request_body(message), FALSE);
          soup_server_message_set_status(message, refusal, nullptr);
        }
      },
      impl_.get(), nullptr);

  soup_server_add_handler(
      impl_->server, nullptr,
      [](SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query, gpointer data) {
        auto* self = static_cast<DemoSite*>(data);
        Request request;
        request.method = soup_server_message_get_method(message);
        request.path = path;
        request.query = ToMap(query);
        // The port is known by now: requests are dispatched from the main context, after the
        // constructor has read it.
        request.base = self->BaseAddress();
        SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
        if (const char* cookie = soup_message_headers_get_one(headers, "Cookie")) {
          request.cookies = ParseCookies(cookie);
        }
        // The null argument drops parameters, so "application/x-www-form-urlencoded;
        // charset=utf-8" still passes the exact comparison in DecodeForm.
        if (const char* type = soup_message_headers_get_content_type(headers, nullptr)) {
          request.content_type = type;
        }
        SoupMessageBody* body = soup_server_message_get_request_body(message);
        if (body != nullptr && body->length > 0) {
          GBytes* bytes = soup_message_body_flatten(body);
          gsize size = 0;
          const auto* data_pointer = static_cast<const char*>(g_bytes_get_data(bytes, &size));
          // Assigned with its size, because a body may contain zero bytes.
          request.body.assign(data_pointer, size);
          g_bytes_unref(bytes);
        }
        // Needs the method, content type and body, so it comes after all three are filled in.
        DecodeForm(request);

        Response response;
        // An exception must not unwind through libsoup's C frames, so it becomes a 500 answer
        // here.
        try {
          response = self->Answer(request);
        } catch (const std::exception& error) {
          response = Response::Error(500, error.what());
        }
        soup_server_message_set_status(message, static_cast<guint>(response.status), nullptr);
        SoupMessageHeaders* out = soup_server_message_get_response_headers(message);
        // Appending keeps repeated names, such as several Set-Cookie headers, as separate headers.
        for (const auto& [name, value] : response.headers) {
          soup_message_headers_append(out, name.c_str(), value.c_str());
        }
        // A HEAD answer goes out without its body, but its length should still be the one GET
        // would report.
        if (request.method == "HEAD") {
          soup_message_headers_set_content_length(out, static_cast<goffset>(response.body.size()));
        }
        // The bytes are copied because response ends with this call, before libsoup has finished
        // sending.
        soup_server_message_set_response(message, response.content_type.c_str(), SOUP_MEMORY_COPY,
                                         response.body.data(), response.body.size());
      },
      this, nullptr);

  GError* error = nullptr;
  // If this fails, the constructor throws and ~DemoSite doesn't run, but impl_ is already
  // complete, so its destructor still releases the server.
  if (!soup_server_listen_local(impl_->server, impl_->options.port, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    const std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("cannot listen on port " + std::to_string(impl_->options.port) + ": " + message);
  }
  // With option port 0 the system picks the port, so the real one is read back from the listening
  // address.
  GSList* uris = soup_server_get_uris(impl_->server);
  if (uris != nullptr) {
    impl_->port = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
  }
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

// Defined here because unique_ptr needs the complete Impl to delete it.
DemoSite::~DemoSite() = default;

std::uint16_t DemoSite::Port() const { return impl_->port; }

std::string DemoSite::BaseAddress() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::string DemoSite::PublicKeyHex() const { return impl_->updates.Signer().PublicKeyHex(); }

// soup_form_decode takes a C string and would stop at a zero byte, so a body containing one leaves
// the form as it was.
void DecodeForm(Request& request) {
  if (request.method == "POST" && request.content_type == "application/x-www-form-urlencoded" &&
      request.body.find('\0') == std::string::npos) {
    GHashTable* form = soup_form_decode(request.body.c_str());
    request.form = ToMap(form);
    g_hash_table_unref(form);
  }
}

// The first handler to return a response wins, so their order decides who answers a path that two
// of them accept.
Response DemoSite::Answer(const Request& request) {
  if (request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
    Response response = Response::Error(405, "method not allowed");
    response.headers.emplace_back("Allow", "GET, HEAD, POST");
    return response;
  }
  if (auto response = impl_->updates.Handle(request)) {
    return *response;
  }
  if (auto response = GamePage(request)) {
    return *response;
  }
  if (auto response = SitePage(request)) {
    return *response;
  }
  return Response::Error(404, "not found");
}

}  // namespace playdock::demo
