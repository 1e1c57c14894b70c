#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <optional>

namespace playdock::host {

// Whether the engine's page sandbox can start here: it runs each web process under bubblewrap in
// namespaces of its own, which needs the tools and user namespaces. Found out once per process; the host
// launcher finds out before its first fork, so that forked hosts do not ask again.
bool PageSandboxAvailable();

// Every page of the context then runs in the sandbox, which sees none of the user's files but `granted`
// (the profile folder, for a host of an account). Where no sandbox can start, the context is left as it is,
// so that pages still open. Before the context's first view.
void SandboxPages(WebKitWebContext* context, const std::optional<std::filesystem::path>& granted);

// Said once in the shell's status bar where pages run without the sandbox.
inline constexpr const char* kNoPageSandboxText = "无法启用页面沙箱，网页在沙箱之外运行";

}  // namespace playdock::host
