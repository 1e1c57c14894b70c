/*
 * Builds and runs the one-line question, and provides the length limit for its edit box.
 * RunInputDialog creates the dialog, fills it from the request, runs it and reads the box
 * afterwards. The limit is a handler on the entry's insert-text signal, which trims what is being
 * inserted and leaves the text already there alone.
 */
#include "shell/window/input_dialog.h"

#include "platform/callbacks.h"
#include "startup/accessible.h"

namespace playdock::shell {
namespace {

// Runs before the entry's own insertion. With a limit of 10 and 8 characters present, a paste of 5
// is stopped and its first 2 characters are inserted instead; in a full box the bell sounds and
// nothing goes in.
void OnInsertText(GtkEditable* editable, const gchar* text, gint length, gint* position, gpointer limit) {
  platform::NoThrowCallback("insert-text", [&] {
    const glong max_length = GPOINTER_TO_INT(limit);
    const glong have = gtk_entry_get_text_length(GTK_ENTRY(editable));
    // Counted in characters, not bytes, so a Chinese character uses up one place like a Latin
    // letter.
    const glong adding = g_utf8_strlen(text, length);
    if (have + adding <= max_length) {
      return;
    }
    g_signal_stop_emission_by_name(editable, "insert-text");
    const glong room = max_length - have;
    if (room <= 0) {
      gtk_widget_error_bell(GTK_WIDGET(editable));
      return;
    }
    // The insertion below wants a length in bytes, so the character count is first turned into a
    // pointer to where the text must end.
    const gchar* end = g_utf8_offset_to_pointer(text, room);
    // The shortened insertion emits insert-text again, and the block keeps this handler out of
    // that inner round. It matches function and data together, so limit must be the value the
    // handler was connected with.
    g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(&OnInsertText), limit);
    gtk_editable_insert_text(editable, text, static_cast<gint>(end - text), position);
    g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(&OnInsertText), limit);
  });
}

}  // namespace

void LimitTypedLength(Gtk::Entry& entry, int max_length) {
  entry.set_max_length(0);
  // A limit set before is replaced (whatever number it was connected with).
  g_signal_handlers_disconnect_matched(entry.gobj(), G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                       reinterpret_cast<gpointer>(&OnInsertText), nullptr);
  // Zero or less leaves the entry without a limit, which Fill relies on while it sets the starting
  // text.
  if (max_length > 0) {
    g_signal_connect(entry.gobj(), "insert-text", G_CALLBACK(&OnInsertText), GINT_TO_POINTER(max_length));
  }
}

TFrmInput::TFrmInput(Gtk::Window* parent) : BorderlessDialog(parent, 300, 150, "TFrmInput") {
  // Stands until Fill puts the request's caption in its place.
  SetCaption("Velkor游戏盒-网页游戏专用多开浏览器");
  StyleAs(lblPrompt, "playdock-dialog-prompt");
  lblPrompt.set_xalign(0);
  lblPrompt.set_mnemonic_widget(edit);  // the box is named by its question
  startup::SetAccessibleId(lblPrompt, "lblPrompt");
  edit.set_size_request(260, -1);
  startup::SetAccessibleId(edit, "edit");
  edit.signal_activate().connect(sigc::mem_fun(*this, &TFrmInput::editKeyPress));
  SetUpOkCancel(btnOK, btnCancel);

  Place(lblCaption, 12, 7);
  Place(lblPrompt, 20, 44);
  Place(edit, 20, 68);
  Place(btnOK, 132, 110);
  Place(btnCancel, 212, 110);
  PlaceCloseButton(btnClose, "btnClose");
  show_all_children();
}

void TFrmInput::Fill(const platform::InputRequest& request) {
  SetCaption(request.caption);
  lblPrompt.set_text(request.prompt);
  if (request.password) {
    edit.set_visibility(false);
    edit.set_invisible_char('*');
  }
  // The limit comes after the starting text, which it must never cut.
  LimitTypedLength(edit, 0);
  edit.set_text(request.value);
  LimitTypedLength(edit, request.max_length);
  edit.grab_focus();
  edit.select_region(0, -1);
}

// Enter takes the same path as a press of OK, so both end the dialog alike.
void TFrmInput::editKeyPress() { btnOK.clicked(); }

platform::InputAnswer RunInputDialog(Gtk::Window* parent, const platform::InputRequest& request) {
  TFrmInput dialog(parent);
  dialog.Fill(request);
  const int response = dialog.run();
  // The text comes back whatever the response, so a caller must look at the first value before
  // using it.
  return {response == Gtk::RESPONSE_OK, dialog.edit.get_text()};
}

}  // namespace playdock::shell
