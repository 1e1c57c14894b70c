#pragma once

#include <gtkmm/window.h>

#include "platform/prompts.h"

namespace playdock::shell {

// The save dialog for pictures, over `parent`: one filter, a picture of the selected file beside the
// list. Modal; the answer is the path as the user chose it.
platform::SaveFileAnswer RunSavePictureDialog(Gtk::Window* parent, const platform::SaveFileRequest& request);

}  // namespace playdock::shell
