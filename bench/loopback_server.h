// The benchmarks' page servers listen on loopback only, on a port the system picks.
#pragma once

#include <libsoup/soup.h>

#include <cstdio>
#include <cstdlib>

namespace playdock::bench {

// Starts `server` listening on 127.0.0.1 and returns its port; a server that cannot listen ends the run.
inline guint ListenOnLoopback(SoupServer* server) {
  GError* error = nullptr;
  if (!soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    std::fprintf(stderr, "the page server cannot listen: %s\n", error->message);
    std::exit(1);
  }
  GSList* uris = soup_server_get_uris(server);
  const auto port = static_cast<guint>(g_uri_get_port(static_cast<GUri*>(uris->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  return port;
}

}  // namespace playdock::bench
