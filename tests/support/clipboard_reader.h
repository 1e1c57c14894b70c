#pragma once

#include <optional>

#include "tests/support/screenshot.h"

namespace playdock::testing {

// The picture that the desktop's clipboard holds now, read as any other program reads it (from whichever
// program owns it); nothing when it holds none.
std::optional<ScreenPicture> ClipboardPicture();

}  // namespace playdock::testing
