#include "shell/opening/active_page.h"

namespace playdock::shell {

TFrmSaveTable::PageReader ActivePageReader(TabStrip& tabs) {
  return [&tabs]() -> std::optional<TFrmSaveTable::ReadPage> {
    N_TRzTabSheet* tab = tabs.Active();
    if (tab == nullptr) {
      return std::nullopt;
    }
    // The call serves other events while it waits: the tab may close meanwhile, its host may not.
    const std::int32_t handle = tab->TabHandle();
    const std::shared_ptr<host::WebControlClient> client = tab->SharedWebControl();
    if (client == nullptr) {
      return std::nullopt;
    }
    TFrmSaveTable::ReadPage page;
    page.inputs = client->WebInputs(handle);
    page.url = client->WebUrl(handle);
    return page;
  };
}

}  // namespace playdock::shell
