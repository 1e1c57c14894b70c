/*
 * Builds the screenshot menu and carries out its nine commands, which pair three sources with
 * three destinations. Page pictures arrive as a file drawn by the tab's host, marked areas arrive
 * through the clipboard, and the whole screen is captured directly. From there a picture goes to a
 * file picked in the save dialog, to the clipboard, or into the scratch folder to be opened in the
 * paint program. The menu opens from a pane click or a desktop-wide key, and the key path may need
 * several tries.
 */
#include "shell/capture/capture_commands.h"

#include <glibmm/main.h>
#include <glibmm/miscutils.h>

#include <ctime>
#include <memory>

#include "platform/data_layout.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "shell/capture/capture_names.h"
#include "shell/capture/paint_program.h"
#include "shell/capture/pic.h"
#include "shell/capture/screen_capture.h"
#include "startup/accessible.h"
#include "startup/wait_with_messages.h"

namespace playdock::shell {
namespace {

// The menu that opens from the pane stands this far above it, so that it does not cover the pane.
constexpr int kMenuAbovePane = 70;

void ReportNotSaved(const std::filesystem::path& file) {
  platform::ShowMessage("图片保存失败！\n" + platform::PathText(file), "提示", platform::MessageIcon::kError);
}

// Where the save dialog starts the first time: the user's pictures folder, else the home folder.
std::string PicturesFolder() {
  // The lookup gives an empty string when no such folder is set up. The error_code form makes a
  // path that cannot be examined count as missing instead of throwing.
  std::string folder = Glib::get_user_special_dir(Glib::USER_DIRECTORY_PICTURES);
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
    folder = Glib::get_home_dir();
  }
  return folder;
}

}  // namespace

ScreenCapture::ScreenCapture(TabStrip& tabs)
    : tabs_(tabs),
      program_folder_(platform::ProgramFolder()),
      scratch_folder_(platform::ProgramLayout().scratch_folder) {
  startup::SetAccessibleId(pmPic, "pmPic");
  struct Item {
    Gtk::Menu& submenu;
    const char* id;
    const char* caption;
    void (ScreenCapture::*click)();
  };
  // Each row ties a caption to its handler, so a new command needs a row here and a method of the
  // same signature.
  const Item items[] = {
      {page_menu_, "MenuItem8", "输出到文件", &ScreenCapture::MenuItem8Click},
      {page_menu_, "MenuItem9", "输出到画图", &ScreenCapture::MenuItem9Click},
      {page_menu_, "MenuItem10", "输出到剪贴板", &ScreenCapture::MenuItem10Click},
      {area_menu_, "MenuItem12", "输出到文件", &ScreenCapture::MenuItem12Click},
      {area_menu_, "MenuItem13", "输出到画图", &ScreenCapture::MenuItem13Click},
      {area_menu_, "MenuItem14", "输出到剪贴板", &ScreenCapture::MenuItem14Click},
      {screen_menu_, "MenuItem16", "输出到文件", &ScreenCapture::MenuItem16Click},
      {screen_menu_, "MenuItem17", "输出到画图", &ScreenCapture::MenuItem17Click},
      {screen_menu_, "MenuItem18", "输出到剪贴板", &ScreenCapture::MenuItem18Click},
  };
  for (const Item& item : items) {
    auto* menu_item = Gtk::make_managed<Gtk::MenuItem>(item.caption);
    startup::SetAccessibleId(*menu_item, item.id);
    // The member pointer is copied into the lambda because `item` refers to a local array that is
    // gone by the time the signal fires.
    menu_item->signal_activate().connect([this, click = item.click] { (this->*click)(); });
    item.submenu.append(*menu_item);
  }
  for (auto [parent, submenu, id] :
       {std::tuple{&MenuItem6, &page_menu_, "MenuItem6"}, std::tuple{&MenuItem11, &area_menu_, "MenuItem11"},
        std::tuple{&MenuItem15, &screen_menu_, "MenuItem15"}}) {
    startup::SetAccessibleId(*parent, id);
    parent->set_submenu(*submenu);
    pmPic.append(*parent);
  }
  pmPic.show_all();
}

void ScreenCapture::spMenuClick(Gtk::Widget& pane) { Popup(pane, nullptr); }

void ScreenCapture::Popup(Gtk::Widget& pane, const GdkEvent* trigger) {
  if (!pane.get_mapped()) {
    // Alt+B while the window is in the tray: the menu comes where the mouse is.
    pmPic.popup_at_pointer(trigger);
    return;
  }
  // Both anchors are the north-west corner, so the menu's top left lands on this point: with the
  // pane at y 600, the menu's top is at 530.
  const Gdk::Rectangle at(pane.get_allocation().get_x(), pane.get_allocation().get_y() - kMenuAbovePane, 1,
                          1);
  pmPic.popup_at_rect(pane.get_window(), at, Gdk::GRAVITY_NORTH_WEST, Gdk::GRAVITY_NORTH_WEST, trigger);
}

void ScreenCapture::spMenuKey(Gtk::Widget& pane, std::uint32_t key_time) {
  // A new key press drops the retries of the previous one, so two timers never compete for the
  // menu.
  key_retry_.disconnect();
  // Shared, because the timer holds a copy of `show` and must go on counting from the direct call:
  // that is try 1, and the timer makes tries 2 to 10 at 100 ms steps.
  auto attempts = std::make_shared<int>(0);
  // Returning true asks the timer for another round, false ends it. The lambda holds `this` and
  // the pane by reference, so both must outlive the retries; the destructor disconnects the timer
  // for that reason.
  auto show = [this, &pane, key_time, attempts] {
    if (pmPic.get_visible() || ++*attempts > 10) {
      return false;
    }
    GdkDisplay* display = gdk_display_get_default();
    GdkWindow* window = pane.get_mapped() ? pane.get_window()->gobj() : gdk_get_default_root_window();
    GdkEvent* trigger = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free releases the event's window, so the event needs a reference of its own;
    // without it the pane's window would lose one it still counts on.
    trigger->key.window = GDK_WINDOW(g_object_ref(window));
    trigger->key.time = key_time;
    gdk_event_set_device(trigger, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    Popup(pane, trigger);
    gdk_event_free(trigger);
    return !pmPic.get_visible();
  };
  if (show()) {
    key_retry_ = Glib::signal_timeout().connect(show, 100);
  }
}

std::filesystem::path ScreenCapture::PagePicture() {
  N_TRzTabSheet* tab = tabs_.Active();
  if (tab == nullptr) {
    return {};
  }
  const std::int32_t handle = tab->TabHandle();
  const std::filesystem::path picture = scratch_folder_ / kCaptureFolder / std::to_string(handle);
  // A picture left from an earlier capture must not pass for this one when the host cannot draw it.
  std::error_code error;
  std::filesystem::remove(picture, error);
  // Removing a file that does not exist is no error, so this stops only when an old picture may
  // still be there.
  if (error) {
    return {};
  }
  tab->WebControl().SaveWebToPic(handle);
  // Looked for straight after the call, so the host's picture has to be on disk by the time
  // SaveWebToPic returns.
  return std::filesystem::exists(picture, error) ? picture : std::filesystem::path{};
}

std::filesystem::path ScreenCapture::NewCaptureFile() const {
  const std::filesystem::path folder = scratch_folder_ / kCaptureFolder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);  // made at the start; gone only if removed by hand
  return TimeStampedPicture(folder, std::time(nullptr));
}

void ScreenCapture::SavePictureAs(const std::function<void(const std::filesystem::path&)>& write) {
  if (save_folder_.empty()) {
    save_folder_ = PicturesFolder();
  }
  std::tm local{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &local);
  platform::SaveFileRequest request{
      "另存为", "Bitmaps (*.bmp)", "*.bmp", TimeStampText(local) + ".bmp", save_folder_, true};
  const std::optional<std::filesystem::path> chosen = platform::AskFileToSave(
      request, [](const std::string& path) { return WithDefaultExtension(path, ".bmp"); });
  // Taken before the check for a cancelled dialog, so the folder left in the request is kept even
  // when no file was chosen.
  save_folder_ = request.folder;
  if (!chosen) {
    return;
  }
  const std::filesystem::path file = *chosen;
  // Whatever `write` throws ends here as a message, so the menu handlers need no handling of their
  // own.
  try {
    write(file);
  } catch (const std::exception&) {
    ReportNotSaved(file);
  }
}

void ScreenCapture::SaveAndPaint(const Glib::RefPtr<Gdk::Pixbuf>& picture) {
  const std::filesystem::path file = NewCaptureFile();
  try {
    TPic::SavePic(file, picture, TSaveType::stBitMap, 100);
  } catch (const std::exception&) {
    ReportNotSaved(file);
    return;
  }
  OpenInPaint(file);
}

// The handlers that go on to use the picture stop when this returns false, so an abandoned marking
// does not pick up what the clipboard held before.
bool ScreenCapture::MarkArea() {
  // Lets the menu leave the screen before the screen is frozen for the marking.
  startup::WaitWithMessages(100);
  return area_capture_ ? area_capture_() : AreaCapture(program_folder_);
}

void ScreenCapture::MenuItem8Click() {
  const std::filesystem::path page = PagePicture();
  if (!page.empty()) {
    // The host's picture is a 24-bit BMP already; a copy spares loading a page that may be huge.
    SavePictureAs([&](const std::filesystem::path& file) { CopyPicture(page, file); });
  }
}

// The paint program gets the scratch file itself, not a copy; the next page capture of the same
// tab removes and redraws that file.
void ScreenCapture::MenuItem9Click() {
  const std::filesystem::path page = PagePicture();
  if (!page.empty()) {
    OpenInPaint(page);
  }
}

void ScreenCapture::MenuItem10Click() {
  const std::filesystem::path page = PagePicture();
  if (page.empty()) {
    return;
  }
  // An unreadable picture loads as null, and the clipboard then keeps what it had.
  if (const auto picture = LoadBitmap(page)) {
    PutOnClipboard(picture);
  }
}

void ScreenCapture::MenuItem12Click() {
  if (!MarkArea()) {
    return;
  }
  // The marked area is taken back from the clipboard, so saving it to a file also replaces what
  // the user had copied.
  if (const auto picture = ClipboardPicture()) {
    SavePictureAs(
        [&](const std::filesystem::path& file) { TPic::SavePic(file, picture, TSaveType::stBitMap, 100); });
  }
}

void ScreenCapture::MenuItem13Click() {
  if (!MarkArea()) {
    return;
  }
  if (const auto picture = ClipboardPicture()) {
    SaveAndPaint(picture);
  }
}

void ScreenCapture::MenuItem14Click() {
  // The library leaves the picture on the clipboard.
  MarkArea();
}

void ScreenCapture::MenuItem16Click() {
  // Captured before the save dialog opens, so the dialog is not in the picture.
  if (const auto picture = CaptureToBitmap(CaptureKind::kScreen, false)) {
    SavePictureAs(
        [&](const std::filesystem::path& file) { TPic::SavePic(file, picture, TSaveType::stBitMap, 100); });
  }
}

void ScreenCapture::MenuItem17Click() {
  const std::filesystem::path file = NewCaptureFile();
  // This one shows the mouse cursor, as the paint program is for marking things up.
  if (CaptureToFile(file, CaptureKind::kScreen, TSaveType::stBitMap, true)) {
    OpenInPaint(file);
  } else {
    ReportNotSaved(file);
  }
}

void ScreenCapture::MenuItem18Click() { CaptureToClipboard(CaptureKind::kScreen, false); }

}  // namespace playdock::shell
