#include "shell/side/mini_window.h"

#include <glibmm/main.h>

#include "platform/callbacks.h"
#include "platform/text.h"
#include "shell/kit/picture_button.h"
#include "shell/kit/screen_style.h"
#include "startup/accessible.h"

namespace playdock::shell {
namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 440;

// Stands in for the window's background picture: a blue band with the title over a pale frame.
constexpr const char* kStyle = R"css(
.playdock-mini-back {
  background-image: linear-gradient(to bottom, #2b86cf, #136eb7 30px, #dcebf8 30px, #eef5fc);
  border: 1px solid #0d5a98;
}
.playdock-mini-title { color: #ffffff; font-weight: bold; }
.playdock-mini-close { min-width: 15px; min-height: 15px; padding: 0; color: #ffffff; border: none;
                       background: transparent; box-shadow: none; }
.playdock-mini-close:hover { background: #e04343; }
)css";

// The page is shown as a picture of its own: no scroll bars.
constexpr const char* kNoScrollBars = "::-webkit-scrollbar { display: none; }";

}  // namespace

TFrmMin::TFrmMin(WebKitWebContext* context) {
  set_title("迷你主页");
  set_decorated(false);
  // Exactly the picture's size. A window that cannot be resized takes its content's natural size, and the
  // browser's can be wider than the place it is given; fixed size hints keep the window as designed.
  set_default_size(kWidth, kHeight);
  Gdk::Geometry size{};
  size.min_width = size.max_width = kWidth;
  size.min_height = size.max_height = kHeight;
  set_geometry_hints(*this, size, Gdk::HINT_MIN_SIZE | Gdk::HINT_MAX_SIZE);
  startup::SetAccessibleId(*this, "TFrmMin");
  AddScreenStyle(*this, kStyle);

  imgBack.set_size_request(kWidth, kHeight);
  imgBack.get_style_context()->add_class("playdock-mini-back");
  imgBack.add_events(Gdk::BUTTON_PRESS_MASK);
  imgBack.signal_button_press_event().connect(sigc::mem_fun(*this, &TFrmMin::imgBackMouseDown));
  imgBack.add(layout_);
  add(imgBack);

  lblTitle.set_text(kMiniWindowTitle);
  lblTitle.get_style_context()->add_class("playdock-mini-title");
  startup::SetAccessibleId(lblTitle, "lblTitle");
  layout_.put(lblTitle, 10, 8);

  btnSysClose.set_label("×");
  PictureButton(btnSysClose, "btnSysClose", nullptr, "关闭");
  btnSysClose.set_focus_on_click(false);
  btnSysClose.set_size_request(15, 15);
  btnSysClose.get_style_context()->add_class("playdock-mini-close");
  btnSysClose.signal_clicked().connect(sigc::mem_fun(*this, &TFrmMin::btnSysCloseClick));
  layout_.put(btnSysClose, kWidth - 23, 7);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
      kNoScrollBars, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(content, sheet);
  webkit_user_style_sheet_unref(sheet);
  view_ = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  g_object_unref(content);
  g_object_ref_sink(view_);
  gtk_widget_set_size_request(GTK_WIDGET(view_), 551, 371);
  // No menu of the browser's own anywhere on the page.
  g_signal_connect(view_, "context-menu",
                   G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                  gpointer) -> gboolean { return TRUE; }),
                   nullptr);
  g_signal_connect(
      view_, "create",
      G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction* action, gpointer self) -> GtkWidget* {
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        platform::NoThrowCallback("a new window of the mini homepage", [&] {
          static_cast<TFrmMin*>(self)->wbAdNewWindow3(uri != nullptr ? uri : "");
        });
        return nullptr;  // no window of the browser's own
      }),
      this);
  gtk_fixed_put(layout_.gobj(), GTK_WIDGET(view_), 5, 34);
  show_all_children();
}

TFrmMin::~TFrmMin() {
  g_signal_handlers_disconnect_by_data(view_, this);
  // A page still loading would keep its engine process busy after the window has gone.
  webkit_web_view_stop_loading(view_);
  gtk_widget_destroy(GTK_WIDGET(view_));
  g_object_unref(view_);
}

void TFrmMin::Navigate(const std::string& address) { webkit_web_view_load_uri(view_, address.c_str()); }

void TFrmMin::ShowCentredOn(const Bounds& owner) {
  const Bounds placed = CentredIn(owner, kWidth, kHeight);
  move(placed.left, placed.top);
  show();
}

void TFrmMin::wbAdNewWindow3(const std::string& address) {
  // The page is the maker's, but what it asks to open must still be a web page: never a local file or a
  // script. The tab opens once the engine has finished with its request.
  if (!platform::IsWebAddress(address)) {
    return;
  }
  // Bound to the window, so that a request still pending when it goes is dropped with it.
  Glib::signal_idle().connect_once(sigc::bind(sigc::mem_fun(*this, &TFrmMin::EmitOpen), address));
}

void TFrmMin::EmitOpen(const std::string& address) { open_.emit(address); }

void TFrmMin::btnSysCloseClick() {
  hide();
  closed_.emit();
}

bool TFrmMin::imgBackMouseDown(GdkEventButton* event) {
  begin_move_drag(static_cast<int>(event->button), static_cast<int>(event->x_root),
                  static_cast<int>(event->y_root), event->time);
  return true;
}

}  // namespace playdock::shell
