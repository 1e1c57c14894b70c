#pragma once

#include "shell/accounts/account_manager.h"
#include "shell/tabs/tab_strip.h"

namespace playdock::shell {

// What the account manager captures: the input fields of whatever tab is active when it is called.
TFrmSaveTable::PageReader ActivePageReader(TabStrip& tabs);

}  // namespace playdock::shell
