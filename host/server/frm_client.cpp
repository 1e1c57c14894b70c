#include "host/server/frm_client.h"

namespace playdock::host {

bool ShellCountsAsAlive(platform::WindowId found, std::int32_t announced) {
  return static_cast<std::int64_t>(found) == static_cast<std::int64_t>(announced);
}

TFrmClient::TFrmClient(std::function<std::int32_t()> announced, std::function<void()> halt)
    : announced_(std::move(announced)), halt_(std::move(halt)) {
  tmrFindServer.Reset(g_timeout_add(
      1000,
      [](gpointer data) -> gboolean {
        static_cast<TFrmClient*>(data)->tmrFindServerTimer();
        return G_SOURCE_CONTINUE;
      },
      this));
}

TFrmClient::~TFrmClient() = default;

void TFrmClient::tmrFindServerTimer() {
  try {
    const platform::WindowId found = windows_.FindTopLevel(kShellWindowClass, kShellWindowCaption);
    if (!ShellCountsAsAlive(found, announced_())) {
      halt_();
    }
  } catch (const std::exception& error) {
    ApplicationEvents1Exception(error.what());
  }
}

}  // namespace playdock::host
