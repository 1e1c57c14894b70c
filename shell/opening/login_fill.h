#pragma once

#include "shell/tabs/game_tab.h"

namespace playdock::shell {

// The saved login of an account's tab goes into its page once, when the page the open led to is shown:
// the opener arms it (LoginAcc, LoginInfo), and it is disarmed before anything is sent, whatever happens.
// Its calls to the host serve other events, which may close the tab: nothing may use `tab` after it.
void FillLoginOnce(N_TRzTabSheet& tab);

}  // namespace playdock::shell
