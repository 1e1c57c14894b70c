/*
 * Runs a modal GTK save dialog built from the request and returns the chosen path, or a
 * default-constructed answer when the user does not accept or no path results. Nothing is written
 * here.
 */
#include "shell/capture/save_picture_dialog.h"

#include <gtkmm/filechooserdialog.h>
#include <gtkmm/image.h>

#include "startup/accessible.h"

namespace playdock::shell {
namespace {

// The longer side of the preview in pixels; the proportions are kept, so an 800x600 picture is
// shown as 200x150.
constexpr int kPreviewSide = 200;

}  // namespace

platform::SaveFileAnswer RunSavePictureDialog(Gtk::Window* parent, const platform::SaveFileRequest& request) {
  Gtk::FileChooserDialog dlgSavePic(request.caption, Gtk::FILE_CHOOSER_ACTION_SAVE);
  if (parent != nullptr) {
    dlgSavePic.set_transient_for(*parent);
  }
  startup::SetAccessibleId(dlgSavePic, "dlgSavePic");
  Gtk::Button* cancel = dlgSavePic.add_button("取消", Gtk::RESPONSE_CANCEL);
  Gtk::Button* save = dlgSavePic.add_button("保存", Gtk::RESPONSE_ACCEPT);
  startup::SetAccessibleId(*cancel, "btnCancel");
  startup::SetAccessibleId(*save, "btnSave");
  dlgSavePic.set_default_response(Gtk::RESPONSE_ACCEPT);
  // The caller adds the extension first and asks before it replaces a file: the question has to be
  // about the name that is written.
  dlgSavePic.set_do_overwrite_confirmation(false);
  auto filter = Gtk::FileFilter::create();
  filter->set_name(request.filter_name);
  filter->add_pattern(request.filter_pattern);
  dlgSavePic.add_filter(filter);
  if (!request.folder.empty()) {
    dlgSavePic.set_current_folder(request.folder);
  }
  dlgSavePic.set_current_name(request.name);

  Gtk::Image preview;
  if (request.preview) {
    dlgSavePic.set_preview_widget(preview);
    // The handler holds references to the dialog and the preview image, both locals of this
    // function; that works because it is called while run() below is still on the stack.
    dlgSavePic.signal_update_preview().connect([&] {
      const std::string file = dlgSavePic.get_preview_filename();
      Glib::RefPtr<Gdk::Pixbuf> picture;
      try {
        if (!file.empty()) {
          picture = Gdk::Pixbuf::create_from_file(file, kPreviewSide, kPreviewSide, true);
        }
      } catch (const Glib::Error&) {
        picture.reset();  // not a picture: nothing to show
      }
      preview.set(picture);
      // Without a picture the preview area is hidden instead of staying empty beside the list.
      dlgSavePic.set_preview_widget_active(static_cast<bool>(picture));
    });
  }

  // Closing the window gives another response than the cancel button, so everything but "accept"
  // counts as cancelled.
  if (dlgSavePic.run() != Gtk::RESPONSE_ACCEPT) {
    return {};
  }
  const std::string path = dlgSavePic.get_filename();
  if (path.empty()) {
    return {};
  }
  return {true, path};
}

}  // namespace playdock::shell
