#pragma once

#include <webkit2/webkit2.h>

namespace playdock::host {

// Whether the engine's page sandbox can start here: it runs each web process under bubblewrap in
// namespaces of its own, which needs the tools and user namespaces. Found out once per process; the host
// launcher finds out before its first fork, so that forked hosts do not ask again.
bool PageSandboxAvailable();

// Every page of the context then runs in the sandbox. It is granted none of the user's files: the
// engine's page process needs none of the profile folder but the media keys folder, which the engine
// grants it itself. A page process that could write the profile could plant there a link for the engine's
// network process, which runs outside the sandbox, to follow. Where no sandbox can start, the context is
// left as it is, so that pages still open. Before the context's first view.
void SandboxPages(WebKitWebContext* context);

// Whether each host can be given a view of the user's files of its own, in which only its own profile is
// seen of the program's data (host_confinement.h).
bool HostViewAvailable();

// Said once in the shell's status bar where hosts cannot be given such a view.
inline constexpr const char* kNoHostViewText = "无法隔离网页主机的文件视图，网页进程可见其他账号的数据";

// Said once in the shell's status bar where pages run without the sandbox.
inline constexpr const char* kNoPageSandboxText = "无法启用页面沙箱，网页在沙箱之外运行";

}  // namespace playdock::host
