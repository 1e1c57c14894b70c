#include "shell/opening/login_fill.h"

#include "shell/accounts/login_info.h"

namespace playdock::shell {

void FillLoginOnce(N_TRzTabSheet& tab) {
  if (!tab.State().LoginAcc) {
    return;
  }
  tab.State().LoginAcc = false;
  const auto fields = LoginFields(tab.State().LoginInfo);
  const auto client = tab.SharedWebControl();
  const std::int32_t handle = tab.TabHandle();
  if (!client) {
    return;
  }
  for (const auto& [name, value] : fields) {
    client->LoginWeb(name, value, handle);
  }
}

}  // namespace playdock::shell
