/*
 * Fetches the clipboard's image through GTK, waiting for its owner to answer; without a display or
 * an image it returns nothing instead of ending the process.
 */
#include "tests/support/clipboard_reader.h"

#include <gtk/gtk.h>

namespace playdock::testing {

std::optional<ScreenPicture> ClipboardPicture() {
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    return std::nullopt;
  }
  GdkPixbuf* image = gtk_clipboard_wait_for_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (image == nullptr) {
    return std::nullopt;
  }
  ScreenPicture picture = PictureOf(image);
  g_object_unref(image);
  return picture;
}

}  // namespace playdock::testing
