/*
 * Fetches one resource over HTTP and turns its body into UTF-8 text. HttpGet starts each libsoup
 * operation asynchronously, then runs the main loop until the callback marks it done, so it reads
 * like a blocking call. It returns raw bytes plus the declared character set, which BodyText needs
 * for the conversion. Failures in both surface as FetchError.
 */
#include "updater/http_fetch.h"

#include <libsoup/soup.h>

#include <memory>

#include "platform/glib_ptr.h"
#include "platform/main_loop.h"

namespace playdock::updater {

std::string BodyText(const HttpResponse& response) {
  if (response.charset.empty() || g_ascii_strcasecmp(response.charset.c_str(), "utf-8") == 0 ||
      g_ascii_strcasecmp(response.charset.c_str(), "utf8") == 0) {
    return response.body;
  }
  gsize written = 0;
  platform::ScopedError error;
  // With no place given for the count of bytes read, GLib also reports a character cut off at the
  // end of the body as an error.
  gchar* converted = g_convert(response.body.data(), static_cast<gssize>(response.body.size()), "UTF-8",
                               response.charset.c_str(), nullptr, &written, error.Out());
  if (converted == nullptr) {
    throw FetchError("the answer is not " + response.charset + " text: " + error.Text("cannot convert"));
  }
  // Built from the written length, since the converted text may itself contain zero bytes.
  std::string text(converted, written);
  g_free(converted);
  return text;
}

HttpResponse HttpGet(const std::string& url, unsigned read_timeout_seconds, const FetchProgress& progress) {
  platform::GObjectPtr<SoupSession> session(soup_session_new_with_options(
      "user-agent", "Mozilla/3.0 (compatible; Indy Library)", "timeout", read_timeout_seconds, nullptr));
  platform::GObjectPtr<SoupMessage> message(soup_message_new("GET", url.c_str()));
  if (!message) {
    throw FetchError("bad address " + url);
  }
  soup_message_headers_replace(soup_message_get_request_headers(message.get()), "Accept", "text/html, */*");

  // Shared by the callbacks through a pointer to this stack frame, so the function must not leave
  // while an operation is still running.
  struct Pending {
    bool done = false;
    GInputStream* stream = nullptr;
    GBytes* bytes = nullptr;
    GError* error = nullptr;
  } pending;
  soup_session_send_async(
      session.get(), message.get(), G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* p = static_cast<Pending*>(data);
        p->stream = soup_session_send_finish(SOUP_SESSION(source), result, &p->error);
        p->done = true;
      },
      &pending);
  platform::IterateUntil(pending.done);
  if (pending.stream == nullptr) {
    // Copied before g_clear_error frees the message it comes from.
    const std::string text = pending.error != nullptr ? pending.error->message : "no answer";
    g_clear_error(&pending.error);
    throw FetchError(text);
  }
  platform::GObjectPtr<GInputStream> stream(pending.stream);
  const guint status = soup_message_get_status(message.get());
  // Checked before progress.begin, so an error answer never starts the progress display. 204
  // passes; 304 and 404 throw.
  if (status < 200 || status >= 300) {
    throw FetchError("HTTP " + std::to_string(status) + " " + url);
  }
  SoupMessageHeaders* headers = soup_message_get_response_headers(message.get());
  if (progress.begin) {
    progress.begin(soup_message_headers_get_content_length(headers));
  }
  HttpResponse response;
  GHashTable* parameters = nullptr;
  if (soup_message_headers_get_content_type(headers, &parameters) != nullptr && parameters != nullptr) {
    if (const auto* charset = static_cast<const char*>(g_hash_table_lookup(parameters, "charset"))) {
      // The table owns this string, so it is copied before the table is destroyed below.
      response.charset = charset;
    }
  }
  if (parameters != nullptr) {
    g_hash_table_destroy(parameters);
  }
  std::string& body = response.body;
  for (;;) {
    // Reset before every read; a leftover true would end the wait before the new read has
    // finished.
    pending.done = false;
    g_input_stream_read_bytes_async(
        stream.get(), 1 << 16, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* p = static_cast<Pending*>(data);
          p->bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &p->error);
          p->done = true;
        },
        &pending);
    platform::IterateUntil(pending.done);
    if (pending.bytes == nullptr) {
      const std::string text = pending.error != nullptr ? pending.error->message : "read failed";
      g_clear_error(&pending.error);
      throw FetchError(text);
    }
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(pending.bytes, &size));
    // An empty GBytes may hand out a null pointer, which append must not receive.
    body.append(data != nullptr ? data : "", size);
    g_bytes_unref(pending.bytes);
    pending.bytes = nullptr;
    // A read of zero bytes marks the end of the body.
    if (size == 0) {
      break;
    }
    if (progress.work) {
      // Reports the running total, not the piece: pieces of 65536 and 1000 bytes give 65536, then
      // 66536.
      progress.work(static_cast<std::int64_t>(body.size()));
    }
  }
  return response;
}

}  // namespace playdock::updater
