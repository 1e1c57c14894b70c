#include "demo/game_pages.h"

#include <chrono>
#include <string_view>

#include "platform/text.h"

namespace playdock::demo {
namespace {

// The views point at string literals in kSites, so they stay valid for the whole run. A new row
// needs its own slug, since the root path and the cookie name are both derived from it.
struct GameSite {
  std::string_view slug;
  std::string_view title;
  std::string_view user_field;
  std::string_view password_field;
  std::string_view hidden_field;  // carries the zone or server through the login
  bool persistent_cookie;         // false: a session cookie that ends with the browser
  std::string_view background;    // each game has its own colour, so pictures show which game is which
};

constexpr GameSite kSites[] = {
    {"stellar", "星辰战纪", "user", "pwd", "zone", true, "#dce8f8"},
    {"dragon", "龙城霸业", "user", "pwd", "server", false, "#f8dcdc"},
    {"plaza", "Velkor玩家社区", "account", "passwd", "board", true, "#e0f2e0"},
};

std::string Themed(const GameSite& site, std::string_view title, std::string_view body) {
  return Page(title, body, "<style>body{background:" + std::string(site.background) + "}</style>");
}

std::string CookieName(const GameSite& site) { return std::string(site.slug) + "_user"; }
// Ends with a slash: callers append page names directly, and GamePage removes that last character
// to recognise the bare address.
std::string Root(const GameSite& site) { return "/games/" + std::string(site.slug) + "/"; }

std::string Nav(const GameSite& site) {
  const std::string root = Root(site);
  return "<p class=\"nav\"><a href=\"" + root + "\">首页</a> | <a href=\"" + root +
         "popup\">弹出窗口</a> | <a href=\"" + root + "frames\">框架页</a> | <a href=\"" + root +
         "long\">长页面</a> | <a href=\"" + root + "clock\">刷新测试</a> | <a href=\"" + root +
         "logout\">退出</a></p>";
}

Response LoginForm(const GameSite& site, const Request& request, std::string_view error) {
  const std::string hidden = request.Query(std::string(site.hidden_field));
  std::string body = "<h1>" + platform::HtmlEscape(site.title) + "</h1>";
  if (!error.empty()) {
    body += "<p class=\"error\">" + platform::HtmlEscape(error) + "</p>";
  }
  body += "<form class=\"box\" method=\"post\" action=\"" + Root(site) + "login\">";
  body += "<p>账号：<input type=\"text\" name=\"" + std::string(site.user_field) + "\"></p>";
  body += "<p>密码：<input type=\"password\" name=\"" + std::string(site.password_field) + "\"></p>";
  body += "<input type=\"hidden\" name=\"" + std::string(site.hidden_field) + "\" value=\"" +
          platform::HtmlEscape(hidden) + "\">";
  body += "<p><input type=\"submit\" value=\"登录\"></p></form>";
  return Response::Html(Themed(site, std::string(site.title) + " - 登录", body));
}

// The game's portal: news around a login in a frame of another origin (the same server under the name
// "localhost"), as game portals embed their account service's form. The form takes an e-mail address and
// follows its fields through their events: its button stays disabled until both have been typed into.
// It logs in the whole page (the portal's own login, so its cookie is the portal's).
Response Portal(const GameSite& site, const Request& request) {
  const std::string hidden = request.Query(std::string(site.hidden_field));
  std::string frame_base = request.base;
  if (const auto at = frame_base.find("127.0.0.1"); at != std::string::npos) {
    frame_base.replace(at, 9, "localhost");
  }
  std::string body = "<h1>" + platform::HtmlEscape(site.title) + " 门户</h1>";
  body += "<p class=\"box\">新服开启，登录后即可进入游戏。</p>";
  body += "<iframe id=\"login\" width=\"420\" height=\"180\" src=\"" + platform::HtmlEscape(frame_base) +
          Root(site) + "login-frame?" + std::string(site.hidden_field) + "=" +
          platform::EncodeUriComponent(hidden) + "&amp;portal=" + platform::EncodeUriComponent(request.base) +
          "\"></iframe>";
  return Response::Html(Themed(site, std::string(site.title) + " - 门户", body));
}

Response PortalLoginFrame(const GameSite& site, const Request& request) {
  const std::string hidden = request.Query(std::string(site.hidden_field));
  // The form logs in at the portal that embeds it; only an address of this server is taken.
  std::string portal = request.Query("portal");
  if (portal.rfind("http://127.0.0.1:", 0) != 0 && portal.rfind("http://localhost:", 0) != 0) {
    portal = request.base;
  }
  std::string body = "<form method=\"post\" target=\"_top\" action=\"" + platform::HtmlEscape(portal) +
                     Root(site) + "login\">";
  body += "<p>邮箱：<input type=\"email\" id=\"mail\" name=\"" + std::string(site.user_field) + "\"></p>";
  body +=
      "<p>密码：<input type=\"password\" id=\"pwd\" name=\"" + std::string(site.password_field) + "\"></p>";
  body += "<input type=\"hidden\" name=\"" + std::string(site.hidden_field) + "\" value=\"" +
          platform::HtmlEscape(hidden) + "\">";
  body +=
      "<p><input type=\"submit\" id=\"go\" value=\"登录\" disabled></p></form><script>"
      "const typed = {mail: '', pwd: ''};"
      "for (const id of ['mail', 'pwd']) document.getElementById(id).addEventListener('input', e => {"
      "  typed[id] = e.target.value;"
      "  document.getElementById('go').disabled = !(typed.mail && typed.pwd);"
      "});</script>";
  return Response::Html(Themed(site, "登录", body));
}

Response LoggedIn(const GameSite& site, const Request& request, const std::string& user) {
  const std::string title = "logged in as " + user;
  std::string body = "<h1 id=\"who\">" + platform::HtmlEscape(title) + "</h1>";
  body += "<div class=\"box\">欢迎回到" + platform::HtmlEscape(site.title);
  const std::string hidden = request.Query(std::string(site.hidden_field));
  if (!hidden.empty()) {
    body += "，当前：" + platform::HtmlEscape(hidden);
  }
  body += "</div>" + Nav(site);
  return Response::Html(Themed(site, title, body));
}

Response Login(const GameSite& site, const Request& request) {
  if (request.method != "POST") {
    return Response::Redirect(Root(site));
  }
  const std::string user = request.Form(std::string(site.user_field));
  const std::string password = request.Form(std::string(site.password_field));
  if (user.empty() || password.empty()) {
    return LoginForm(site, request, "请输入账号和密码");
  }
  Response response =
      Response::Redirect(Root(site) + "?" + std::string(site.hidden_field) + "=" +
                         platform::EncodeUriComponent(request.Form(std::string(site.hidden_field))));
  std::string cookie =
      CookieName(site) + "=" + platform::EncodeUriComponent(user) + "; Path=" + Root(site) + "; HttpOnly";
  if (site.persistent_cookie) {
    cookie += "; Max-Age=2592000";
  }
  response.headers.emplace_back("Set-Cookie", cookie);
  return response;
}

// Name and path must match those set in Login, or the browser would treat this as a different
// cookie and keep the login. Max-Age=0 expires it at once.
Response Logout(const GameSite& site) {
  Response response = Response::Redirect(Root(site));
  response.headers.emplace_back("Set-Cookie", CookieName(site) + "=; Path=" + Root(site) + "; Max-Age=0");
  return response;
}

std::string Who(const std::string& user) { return user.empty() ? std::string("anonymous") : user; }

// Offers three ways to open the same child page: by script on load when the query has auto=1, by a
// link, and by a button's script. Each passes its own via value, which Child displays.
Response Popup(const GameSite& site, const Request& request, const std::string& user) {
  const std::string root = Root(site);
  std::string body = "<h1>弹出窗口</h1><p class=\"box\">";
  if (request.Query("auto") == "1") {
    // Games often open their client window by script as soon as the page is there.
    body += "<script>window.addEventListener('load', () => window.open('" + root +
            "child?via=auto', '_blank'));</script>";
  }
  body += "<a id=\"link\" href=\"" + root + "child?via=link\" target=\"_blank\">在新窗口打开（链接）</a></p>";
  body += "<p class=\"box\"><button id=\"script\" onclick=\"window.open('" + root +
          "child?via=script', '_blank')\">在新窗口打开（脚本）</button></p>";
  body += Nav(site);
  return Response::Html(Themed(site, "popups of " + Who(user), body));
}

Response Child(const GameSite& site, const Request& request, const std::string& user) {
  const std::string title = "child window of " + Who(user);
  return Response::Html(Themed(site, title,
                               "<h1 id=\"who\">" + platform::HtmlEscape(title) + "</h1><p>via " +
                                   platform::HtmlEscape(request.Query("via")) + "</p>" + Nav(site)));
}

Response Frames(const GameSite& site) {
  const std::string root = Root(site);
  std::string body = "<h1>框架页</h1>";
  body += "<iframe id=\"f1\" src=\"" + root + "frame?n=1\" width=\"400\" height=\"150\"></iframe>";
  body += "<iframe id=\"f2\" src=\"" + root + "frame?n=2\" width=\"400\" height=\"150\"></iframe>";
  return Response::Html(Themed(site, "frames", body + Nav(site)));
}

Response Frame(const Request& request) {
  const std::string n = request.Query("n");
  return Response::Html(Page("frame " + n, "<p>frame " + platform::HtmlEscape(n) + "</p>"));
}

// Exactly 1000 x 5000 CSS pixels of document, for whole-page pictures.
Response Long() {
  // The browser's default body margin would add to the page size, so it is set to zero.
  const std::string head = "<style>html,body{margin:0;padding:0}body{width:1000px}</style>";
  std::string body =
      "<div id=\"page\" style=\"width:1000px;height:5000px;background:linear-gradient(#1a5fb4,#e5a50a);"
      "position:relative\">";
  // Ten labels, from 0 to 4500, each show their own offset from the top, so a picture reveals
  // missing or shifted parts. Being absolutely positioned, they don't add to the height.
  for (int y = 0; y < 5000; y += 500) {
    body += "<div style=\"position:absolute;left:20px;top:" + std::to_string(y) +
            "px;font-size:40px;color:#fff\">" + std::to_string(y) + "</div>";
  }
  body += "</div>";
  return Response::Html("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>long page</title>" +
                        head + "</head><body>" + body + "</body></html>\n");
}

// The load time in milliseconds is in both the title and the text, so a real reload can be told
// from a page that merely stayed open.
Response Clock(const GameSite& site) {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::string loaded = std::to_string(now);
  Response response = Response::Html(
      Page("loaded at " + loaded, "<h1>页面载入时间</h1><p id=\"loaded\">" + loaded + "</p>" + Nav(site)));
  // Without this the browser could show a stored copy with the old time.
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

}  // namespace

std::optional<Response> GamePage(const Request& request) {
  for (const auto& site : kSites) {
    const std::string root = Root(site);
    if (request.path.rfind(root, 0) != 0) {
      if (request.path == root.substr(0, root.size() - 1)) {
        return Response::Redirect(root);
      }
      continue;
    }
    const std::string page = request.path.substr(root.size());
    const std::string user = platform::FormUrlDecode(request.Cookie(CookieName(site)));
    if (page.empty()) {
      return user.empty() ? LoginForm(site, request, {}) : LoggedIn(site, request, user);
    }
    if (page == "login") {
      return Login(site, request);
    }
    if (page == "portal") {
      return user.empty() ? Portal(site, request) : LoggedIn(site, request, user);
    }
    if (page == "login-frame") {
      return PortalLoginFrame(site, request);
    }
    if (page == "logout") {
      return Logout(site);
    }
    if (page == "popup") {
      return Popup(site, request, user);
    }
    if (page == "child") {
      return Child(site, request, user);
    }
    if (page == "frames") {
      return Frames(site);
    }
    if (page == "frame") {
      return Frame(request);
    }
    if (page == "long") {
      return Long();
    }
    if (page == "clock") {
      return Clock(site);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace playdock::demo
