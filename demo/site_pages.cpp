#include "demo/site_pages.h"

#include <atomic>
#include <cstdint>
#include <regex>

#include "demo/catalogue.h"
#include "platform/text.h"

namespace playdock::demo {
namespace {

std::string GameLinks(const Request& request, std::string_view target) {
  std::string links = "<ul>";
  for (const auto& game : DemoGames()) {
    for (const auto& address : game.addresses) {
      links += "<li><a href=\"" + request.base + address.path + "\"";
      if (!target.empty()) {
        links += " target=\"" + std::string(target) + "\"";
      }
      links +=
          ">" + platform::HtmlEscape(game.name) + " · " + platform::HtmlEscape(address.name) + "</a></li>";
    }
  }
  return links + "</ul>";
}

// The start page remembers the visit in a cookie of the shell's own browsing, which clearing the
// browsing data removes.
Response StartPage(const Request& request) {
  Response response = Response::Html(
      Page("Velkor游戏盒", "<h1>Velkor游戏盒</h1><p>网页游戏专用多开浏览器。</p>" + GameLinks(request, {})));
  // Max-Age is in seconds: 2592000 / 86400 = 30 days. This makes the cookie outlive the browser
  // session, and Path=/ sends it with requests for the whole site.
  response.headers.emplace_back("Set-Cookie", "velkor_visit=1; Path=/; Max-Age=2592000");
  return response;
}

Response News(const Request& request) {
  std::string body = "<h1>Velkor新闻</h1>";
  body += "<div class=\"box\"><h2>星辰战纪二区“烈焰”今日开放</h2><p>新区开放，首周双倍经验。</p></div>";
  body += "<div class=\"box\"><h2>龙城霸业双线一区维护公告</h2><p>维护已完成，感谢耐心等待。</p></div>";
  body += "<h2>热门游戏</h2>" + GameLinks(request, {});
  return Response::Html(Page("Velkor新闻", body));
}

Response Thread(std::string_view number, std::string_view subject) {
  std::string body = "<h1>" + platform::HtmlEscape(subject) + "</h1>";
  body += "<div class=\"box\">帖子 " + std::string(number) + "：" + platform::HtmlEscape(subject) + "</div>";
  return Response::Html(Page(subject, body));
}

Response MiniGames(std::string_view heading) {
  std::string body = "<h1>" + platform::HtmlEscape(heading) + "</h1><ul>";
  for (int i = 1; i <= 6; ++i) {
    body += "<li>小游戏 " + std::to_string(i) + "</li>";
  }
  return Response::Html(Page(heading, body + "</ul>"));
}

// A status board whose title counts its loads, so that a page that refreshes by itself can be seen to.
Response StatusBoard() {
  static std::atomic<int> loads{0};
  const std::string title = "服务器状态 第" + std::to_string(++loads) + "次";
  return Response::Html(
      Page(title, "<h1>" + platform::HtmlEscape(title) + "</h1><p>所有服务器运行正常。</p>"));
}

// The mini window's page: every link asks for a new window, which the shell turns into a tab.
Response MiniWindowPage(const Request& request) {
  std::string body = "<div style=\"width:551px;height:371px;overflow:hidden\"><h1>迷你主页</h1>";
  body += GameLinks(request, "_blank");
  body += "<p><a id=\"news\" href=\"" + request.base + "/news/\" target=\"_blank\">最新新闻</a></p>";
  // A link to no web page: the shell must not open it.
  body += "<p><a id=\"local\" href=\"file:///etc/hostname\" target=\"_blank\">本机文件</a></p></div>";
  return Response::Html(Page("迷你主页", body));
}

Response Search(const Request& request, std::string_view heading, const std::string& text) {
  std::string body = "<h1>" + platform::HtmlEscape(heading) + "</h1>";
  body += "<p>搜索：<span id=\"keyword\">" + platform::HtmlEscape(text) + "</span></p><ul>";
  for (const auto& game : DemoGames()) {
    if (!text.empty() && std::string_view(game.name).find(text) != std::string_view::npos) {
      body += "<li><a href=\"" + request.base + game.addresses.front().path + "\">" +
              platform::HtmlEscape(game.name) + "</a></li>";
    }
  }
  return Response::Html(Page(std::string(heading) + "：" + text, body + "</ul>"));
}

// A second of a 440 Hz tone, 8 kHz, 8-bit mono, as a WAV file: the music of the "背景音乐" page.
std::string ToneWav() {
  constexpr std::uint32_t kSamples = 8000;
  std::string wav = "RIFF";
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      wav.push_back(static_cast<char>((value >> (8 * i)) & 0xffU));
    }
  };
  put(36 + kSamples, 4);
  wav += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(8000, 4);
  put(8000, 4);
  put(1, 2);
  put(8, 2);
  wav += "data";
  put(kSamples, 4);
  for (std::uint32_t i = 0; i < kSamples; ++i) {
    // A square wave: loud enough to hear, and no floating point needed.
    wav.push_back(static_cast<char>((i / 9) % 2 == 0 ? 200 : 56));
  }
  return wav;
}

}  // namespace

std::optional<Response> SitePage(const Request& request) {
  const std::string& path = request.path;
  if (path == "/explorer/u_1.0.html") {
    return StartPage(request);
  }
  if (path == "/news/" || path == "/news") {
    return News(request);
  }
  if (path == "/thread-42296-1-1.html") {
    return Thread("42296", "打开游戏慢，不会多开，看这里");
  }
  if (path == "/thread-8791-1-1.html") {
    return Thread("8791", "问题提交");
  }
  if (path == "/ee/top.htm") {
    return MiniGames("排行榜");
  }
  static const std::regex kSortPage(R"(/down/sort/(\d{1,6})/(\d{1,6})_1\.htm)");
  if (std::smatch match; std::regex_match(path, match, kSortPage) && match[1] == match[2]) {
    return MiniGames("小游戏分类 " + match[1].str());
  }
  if (path == "/status") {
    return StatusBoard();
  }
  // A page that plays music over and over from the moment it opens, as many games do.
  if (path == "/music") {
    return Response::Html(
        Page("背景音乐", "<h1>背景音乐</h1><audio src=\"/music/tone.wav\" loop autoplay controls></audio>"));
  }
  if (path == "/music/tone.wav") {
    static const std::string tone = ToneWav();
    return Response::Bytes("audio/wav", tone);
  }
  if (path == "/zt/webgame_open/index.php") {
    return MiniWindowPage(request);
  }
  if (path == "/addtion/search.php") {
    return Search(request, "站内搜索", request.Form("keyword"));
  }
  if (path == "/search.aspx") {
    return Search(request, "游戏搜索", request.Query("wd"));
  }
  if (path == "/s") {
    return Search(request, "网页搜索", request.Query("wd"));
  }
  if (path == "/") {
    return Response::Html(
        Page("Velkor",
             "<h1>Velkor</h1><p><a href=\"/news/\">新闻</a> | <a href=\"/ee/top.htm\">小游戏排行榜</a></p>" +
                 GameLinks(request, {})));
  }
  return std::nullopt;
}

}  // namespace playdock::demo
