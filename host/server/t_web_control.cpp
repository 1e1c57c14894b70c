#include "host/server/t_web_control.h"

#include <cstdio>

#include "host/contract/answer_limit.h"

#include <nlohmann/json.hpp>

#include "host/contract/field_names.h"
#include "host/server/browser_engine.h"
#include "host/server/field_scripts.h"
#include "host/server/snapshot.h"
#include "platform/data_layout.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/text.h"
#include "platform/web_origin.h"

namespace playdock::host {
namespace {

std::int32_t stored_serverhandle = 0;

}  // namespace

std::int32_t StoredServerhandle() { return stored_serverhandle; }

TWebControl::TWebControl(IWebControlEvents* events, std::function<void(const std::string&)> log)
    : FEvents(events),
      log_(std::move(log)),
      downloads_([this](WebKitWebView* view) { return TabHandleOfView(view); },
                 [this]() -> IWebControlEvents& { return Events(); }) {}

TWebControl::~TWebControl() = default;

std::shared_ptr<Browser> TWebControl::CreateBrowser(std::int32_t TabHandle, WebKitWebView* related) {
  BrowserEvents events;
  events.progress = [this](Browser& browser, std::int32_t progress, std::int32_t progress_max) {
    Guarded([&] { BrowserProgressChange(browser, progress, progress_max); });
  };
  events.status_text = [this](Browser& browser, const std::string& text) {
    Guarded([&] { BrowserStatusTextChange(browser, text); });
  };
  events.document_complete = [this](Browser& browser, bool top, const std::string& url) {
    Guarded([&] { BrowserDocumentComplete(browser, top, url); });
  };
  events.responsive = [this](Browser& browser, bool responsive) {
    Guarded([&] { BrowserResponsiveChange(browser, responsive); });
  };
  events.page_ended = [this](Browser& browser, bool crashed) {
    Guarded([&] { BrowserPageEnded(browser, crashed); });
  };
  events.audio = [this](Browser& browser, bool playing) {
    Guarded([&] { Events().AudioChange(playing, TabHandleOf(browser)); });
  };
  events.new_window = [this](Browser& browser) {
    WebKitWebView* view = nullptr;
    Guarded([&] { view = BrowserNewWindow3(browser); });
    return view;
  };
  auto browser = Browser::Create(TabHandle, related, std::move(events));
  browser->SetShown(!hidden_tabs_.contains(TabHandle));
  browser->SetMuted(muted_tabs_.contains(TabHandle));
  return browser;
}

std::shared_ptr<Browser> TWebControl::FindBrowser(std::int32_t TabHandle) const {
  if (!FWebList) {
    return nullptr;
  }
  const std::string key = std::to_string(TabHandle);
  for (const auto& [text, browser] : *FWebList) {
    if (text == key) {
      return browser;
    }
  }
  return nullptr;
}

std::shared_ptr<Browser> TWebControl::RequireBrowser(std::int32_t TabHandle) const {
  auto browser = FindBrowser(TabHandle);
  if (browser == nullptr) {
    throw WebControlError("没有找到标签页 " + std::to_string(TabHandle) + " 的浏览器");
  }
  return browser;
}

std::int32_t TWebControl::TabHandleOf(const Browser& browser) const {
  if (FWebList) {
    for (const auto& [text, entry] : *FWebList) {
      if (entry.get() == &browser) {
        return std::stoi(text);
      }
    }
  }
  throw std::runtime_error("the browser is not in the list");
}

std::int32_t TWebControl::TabHandleOfView(WebKitWebView* view) const {
  if (FWebList) {
    for (const auto& [text, entry] : *FWebList) {
      if (entry->View() == view) {
        return std::stoi(text);
      }
    }
  }
  return 0;
}

IWebControlEvents& TWebControl::Events() const {
  if (FEvents == nullptr) {
    throw std::runtime_error("no event sink is connected");
  }
  return *FEvents;
}

void TWebControl::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    if (log_) {
      log_(error.what());
    }
  }
}

void TWebControl::Navigate(std::int32_t TabHandle, const std::string& Url, const std::string& PostData) {
  // The shell checks what it hands over; the host holds the line once more, since a page opened at a
  // local file or a script address would run where no login or file of the user's is safe.
  if (!platform::IsPageAddress(Url)) {
    throw WebControlError(platform::kRefusedAddressText + Url);
  }
  const auto browser = RequireBrowser(TabHandle);
  if (PostData.empty()) {
    browser->Navigate(Url);
  } else {
    browser->NavigatePost(Url, PostData);
  }
}

std::int32_t TWebControl::CreateWeb(std::int32_t TabHandle) {
  if (!FWebList) {
    FWebList.emplace();
  }
  auto browser = CreateBrowser(TabHandle, nullptr);
  downloads_.Watch(BrowserEngine::ForProcess().Context());
  const auto handle = static_cast<std::int32_t>(browser->WindowHandle());
  FWebList->emplace_back(std::to_string(TabHandle), std::move(browser));
  return handle;
}

namespace {

// The origins a login saved on `origin` may go into: that one, and for a site on http the same host on
// https. Nothing for no origin: the login goes nowhere.
std::vector<std::string> AllowedOrigins(const std::string& origin) {
  std::vector<std::string> allowed;
  if (origin.empty()) {
    return allowed;
  }
  allowed.push_back(origin);
  if (origin.starts_with("http://")) {
    const std::string https = "https://" + origin.substr(7);
    if (platform::LoginOriginMatches(origin, https)) {
      allowed.push_back(https);
    }
  }
  return allowed;
}

// The origin part of a frame key ("http://host:port" of "http://host:port/path").
std::string FrameOrigin(const std::string& frame_key) {
  const auto scheme_end = frame_key.find("://");
  if (scheme_end == std::string::npos) {
    return {};
  }
  return frame_key.substr(0, frame_key.find('/', scheme_end + 3));
}

nlohmann::json OriginList(const std::vector<std::string>& origins) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& origin : origins) {
    list.push_back(origin);
  }
  return list;
}

// The engine hands a script no string arrays: the origins go as one text, a space between each (an
// origin holds no space).
GVariant* AllowedArgument(const std::vector<std::string>& allowed) {
  std::string text;
  for (const auto& origin : allowed) {
    text += (text.empty() ? "" : " ") + origin;
  }
  return g_variant_new_string(text.c_str());
}

}  // namespace

void TWebControl::LoginWeb(const std::string& Name, const std::string& Value, std::int32_t TabHandle) {
  if (Name.empty()) {
    return;
  }
  // Bound to nothing but the tab: the top page's own origin, and only a web page's.
  const auto browser = RequireBrowser(TabHandle);
  const char* uri = webkit_web_view_get_uri(browser->View());
  const std::optional<std::string> origin = platform::WebOrigin(uri != nullptr ? uri : "");
  const LoginOutcome outcome = FillLogin(*browser, Name, Value, origin.value_or(""));
  if (outcome == LoginOutcome::kFieldMissing) {
    throw WebControlError("页面中没有名为“" + SplitFieldName(Name).name + "”的输入框");
  }
}

std::int32_t TWebControl::LoginWebAt(const std::string& Name, const std::string& Value,
                                     const std::string& Origin, std::int32_t TabHandle) {
  if (Name.empty()) {
    return static_cast<std::int32_t>(LoginOutcome::kFieldMissing);
  }
  const auto browser = RequireBrowser(TabHandle);
  return static_cast<std::int32_t>(FillLogin(*browser, Name, Value, Origin));
}

LoginOutcome TWebControl::FillLogin(Browser& browser, const std::string& Name, const std::string& Value,
                                    const std::string& origin) {
  const auto holder = browser.shared_from_this();  // the waits below serve the shell, which may free it
  const std::vector<std::string> top_allowed = AllowedOrigins(origin);
  if (top_allowed.empty()) {
    return LoginOutcome::kOtherOrigin;
  }
  const FieldAddress field = SplitFieldName(Name);
  if (!field.frame.empty()) {
    // A field of a frame: the agents of the frames with that key are asked in turn, the newest first.
    // Each checks its own document's origin and the top page's before it types anything.
    const nlohmann::json command = {{"op", "fill"},
                                    {"name", field.name},
                                    {"value", platform::ToValidUtf8(Value)},
                                    {"allowed", OriginList(AllowedOrigins(FrameOrigin(field.frame)))},
                                    {"top", OriginList(top_allowed)}};
    bool other_origin = false;
    const auto answer = browser.Agents().AskFirstOf(
        field.frame, command,
        [&](const nlohmann::json& heard) {
          other_origin = other_origin || heard.value("origin", false);
          return heard.value("found", false);
        },
        std::chrono::steady_clock::now() + kPageScriptLimit);
    if (answer) {
      browser.SetLoginFrame(field.frame);
      return LoginOutcome::kFilled;
    }
    return other_origin ? LoginOutcome::kOtherOrigin : LoginOutcome::kFieldMissing;
  }
  // The names are handed to the page as arguments, never as script text. Login forms name their fields
  // rather than giving them ids, so an element with that name counts as well.
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "name", "s", field.name.c_str());
  g_variant_dict_insert(&arguments, "value", "s", Value.c_str());
  g_variant_dict_insert_value(&arguments, "allowed", AllowedArgument(top_allowed));
  const std::optional<std::string> done =
      browser.CallScript(kFillTopScript, g_variant_dict_end(&arguments), kPageScriptLimit);
  browser.SetLoginFrame("");
  if (!done) {
    return LoginOutcome::kFilled;  // the page is busy: the fill runs, checked the same way, once it is free
  }
  if (*done == "\"filled\"") {
    return LoginOutcome::kFilled;
  }
  return *done == "\"missing\"" ? LoginOutcome::kFieldMissing : LoginOutcome::kOtherOrigin;
}

bool TWebControl::SubmitWebLogin(const std::string& Origin, std::int32_t TabHandle) {
  const auto browser = RequireBrowser(TabHandle);
  const std::vector<std::string> top_allowed = AllowedOrigins(Origin);
  if (top_allowed.empty()) {
    return false;
  }
  const std::string frame = browser->LoginFrame();
  if (!frame.empty()) {
    const nlohmann::json command = {{"op", "submit"},
                                    {"allowed", OriginList(AllowedOrigins(FrameOrigin(frame)))},
                                    {"top", OriginList(top_allowed)}};
    const auto answer = browser->Agents().AskFirstOf(
        frame, command, [](const nlohmann::json& heard) { return heard.value("submitted", false); },
        std::chrono::steady_clock::now() + kPageScriptLimit);
    return answer.has_value();
  }
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert_value(&arguments, "allowed", AllowedArgument(top_allowed));
  const std::optional<std::string> sent =
      browser->CallScript(kSubmitTopScript, g_variant_dict_end(&arguments), kPageScriptLimit);
  return sent && *sent == "true";
}

std::int32_t TWebControl::WebHandle(std::int32_t TabHandle) {
  try {
    const auto browser = FindBrowser(TabHandle);
    return browser != nullptr ? static_cast<std::int32_t>(browser->WindowHandle()) : 0;
  } catch (...) {
    return 0;
  }
}

void TWebControl::WebRefresh(std::int32_t TabHandle) {
  if (const auto browser = FindBrowser(TabHandle)) {
    webkit_web_view_reload(browser->View());
  }
}

void TWebControl::WebForward(std::int32_t TabHandle) {
  if (const auto browser = FindBrowser(TabHandle);
      browser != nullptr && webkit_web_view_can_go_forward(browser->View())) {
    webkit_web_view_go_forward(browser->View());
  }
}

void TWebControl::WebBack(std::int32_t TabHandle) {
  if (const auto browser = FindBrowser(TabHandle);
      browser != nullptr && webkit_web_view_can_go_back(browser->View())) {
    webkit_web_view_go_back(browser->View());
  }
}

std::string TWebControl::WebUrl(std::int32_t TabHandle) {
  const char* uri = webkit_web_view_get_uri(RequireBrowser(TabHandle)->View());
  return uri != nullptr ? uri : "";
}

std::string TWebControl::WebTitle(std::int32_t TabHandle) {
  WebKitWebView* view = RequireBrowser(TabHandle)->View();
  if (webkit_web_view_get_uri(view) == nullptr) {
    throw WebControlError("浏览器中没有文档");
  }
  const char* title = webkit_web_view_get_title(view);
  return title != nullptr ? title : "";
}

void TWebControl::Serverhandle(std::int32_t Value) { stored_serverhandle = Value; }

void TWebControl::FreeWeb(std::int32_t TabHandle) {
  if (!FWebList) {
    return;
  }
  const std::string key = std::to_string(TabHandle);
  for (auto it = FWebList->begin(); it != FWebList->end(); ++it) {
    if (it->first == key) {
      // Out of the list at once; the browser itself goes once nothing that is running still uses it.
      auto browser = std::move(it->second);
      FWebList->erase(it);
      hidden_tabs_.erase(TabHandle);
      muted_tabs_.erase(TabHandle);
      return;
    }
  }
}

std::int32_t TWebControl::WebCount() {
  if (!FWebList) {
    throw WebControlError("浏览器列表还没有建立");
  }
  return static_cast<std::int32_t>(FWebList->size());
}

void TWebControl::SetFoucseWeb(std::int32_t TabHandle) {
  if (const auto browser = FindBrowser(TabHandle)) {
    gtk_widget_grab_focus(GTK_WIDGET(browser->View()));
  }
}

void TWebControl::SetParent(std::int32_t TabHandle) {
  if (const auto browser = FindBrowser(TabHandle)) {
    browser->AttachToTab();
  }
}

std::string TWebControl::TakeWebPicture(
    std::int32_t TabHandle, const char* folder,
    const std::function<void(const std::filesystem::path&, Browser&)>& draw) {
  const auto browser = RequireBrowser(TabHandle);  // held across the snapshot's waits
  const std::filesystem::path path =
      platform::ProgramLayout().scratch_folder / folder / std::to_string(TabHandle);
  std::string failure;
  try {
    // Made by the shell at its start in its own folder; gone since, or a host registered from another
    // program folder: made again rather than every picture failing.
    platform::CreatePrivateFolders(path.parent_path());
    browser->WithFreshFrame([&] { draw(path, *browser); }, kFreshFrameLimit);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  browser->AttachToTab();
  return failure;
}

std::string TWebControl::TakePagePicture(std::int32_t TabHandle, const char* folder, bool limited) {
  return TakeWebPicture(TabHandle, folder, [limited](const std::filesystem::path& path, Browser& browser) {
    DrawPageToFile(path, browser, limited);
  });
}

void TWebControl::SaveWebPicture(std::int32_t TabHandle, const char* folder, bool limited) {
  if (const std::string failure = TakePagePicture(TabHandle, folder, limited); !failure.empty()) {
    platform::ShowMessage(failure, "", platform::MessageIcon::kNone);
  }
}

void TWebControl::SaveWebToPic(std::int32_t TabHandle) {
  SaveWebPicture(TabHandle, kPagePictureFolder, false);
}

void TWebControl::SaveWebToPicSmall(std::int32_t TabHandle) {
  SaveWebPicture(TabHandle, kThumbnailFolder, true);
}

void TWebControl::SaveWebToPicCell(std::int32_t TabHandle, std::int32_t Width, std::int32_t Height) {
  // A cell is a few hundred pixels; a larger ask would only cost the host memory.
  constexpr std::int32_t kLargestCell = 2048;
  if (Width < 1 || Height < 1 || Width > kLargestCell || Height > kLargestCell) {
    throw WebControlError("the cell size is out of range");
  }
  const std::string failure =
      TakeWebPicture(TabHandle, kCellPictureFolder, [&](const std::filesystem::path& path, Browser& browser) {
        DrawVisibleToFile(path, browser, Width, Height);
      });
  if (!failure.empty()) {
    throw WebControlError(failure);
  }
}

std::vector<WebInput> TWebControl::WebInputs(std::int32_t TabHandle) {
  const auto deadline = std::chrono::steady_clock::now() + kPageFieldsLimit;
  const auto browser = RequireBrowser(TabHandle);
  const std::optional<std::string> answer = browser->CallScript(kReadTopScript, nullptr, kPageFieldsLimit);
  if (!answer) {
    throw WebControlError(kPageBusyText);
  }
  const auto top = nlohmann::json::parse(*answer);
  std::vector<WebInput> inputs;
  const auto add = [&](const nlohmann::json& list, const std::string& frame) {
    for (const auto& entry : list) {
      inputs.push_back({entry.at(0).get<std::string>(), entry.at(1).get<std::string>(),
                        entry.at(2).get<std::string>(), frame});
    }
  };
  add(top.at("inputs"), "");
  // Then every frame's, in the order of the frames; a frame whose agent does not answer in time (still
  // loading, or busy) has nothing to offer.
  const auto paths = top.at("frames").get<std::vector<std::string>>();
  for (const auto& heard : browser->Agents().AskAt(paths, {{"op", "read"}}, deadline)) {
    if (heard.contains("inputs")) {
      add(heard["inputs"], FrameKey(heard.value("place", "")));
    }
  }
  return inputs;
}

void TWebControl::SetNetworkProxy(const std::string& Uri, const std::string& User,
                                  const std::string& Password) {
  BrowserEngine::SetNetworkProxy(Uri, User, Password);
}

void TWebControl::EndPage(std::int32_t TabHandle) { RequireBrowser(TabHandle)->EndPage(); }

void TWebControl::SetWebShown(std::int32_t TabHandle, bool Shown) {
  // Told before its browser exists (a page's new window, whose tab the shell made while the host waited
  // for it), it is kept for the browser to come.
  if (Shown) {
    hidden_tabs_.erase(TabHandle);
  } else {
    hidden_tabs_.insert(TabHandle);
  }
  if (const auto browser = FindBrowser(TabHandle)) {
    browser->SetShown(Shown);
  }
}

void TWebControl::SetWebMuted(std::int32_t TabHandle, bool Muted) {
  if (Muted) {
    muted_tabs_.insert(TabHandle);
  } else {
    muted_tabs_.erase(TabHandle);
  }
  if (const auto browser = FindBrowser(TabHandle)) {
    browser->SetMuted(Muted);
  }
}

bool TWebControl::WebMuted(std::int32_t TabHandle) { return RequireBrowser(TabHandle)->Muted(); }

bool TWebControl::WebPlayingAudio(std::int32_t TabHandle) {
  return RequireBrowser(TabHandle)->PlayingAudio();
}

void TWebControl::BrowserResponsiveChange(Browser& browser, bool responsive) {
  Events().PageResponsiveChange(responsive, TabHandleOf(browser));
}

void TWebControl::BrowserPageEnded(Browser& browser, bool crashed) {
  Events().PageEnded(crashed, TabHandleOf(browser));
}

void TWebControl::BrowserProgressChange(Browser& browser, std::int32_t Progress, std::int32_t ProgressMax) {
  Events().ProgressChange(Progress, ProgressMax, TabHandleOf(browser));
}

void TWebControl::BrowserStatusTextChange(Browser& browser, const std::string& Text) {
  Events().StatusTextChange(Text, TabHandleOf(browser));
}

WebKitWebView* TWebControl::BrowserNewWindow3(Browser& browser) {
  const auto opener = browser.shared_from_this();  // the NewTab event may free it
  std::int32_t tab = TabHandleOf(browser);
  Events().NewTab(tab, 0);
  auto popup = CreateBrowser(tab, opener->View());
  popup->AttachToTab();
  WebKitWebView* view = popup->View();
  FWebList->emplace_back(std::to_string(tab), std::move(popup));
  return view;
}

void TWebControl::BrowserDocumentComplete(Browser& browser, bool top, const std::string& Url) {
  const std::int32_t tab = TabHandleOf(browser);
  if (top) {
    BrowserEngine::PageLoaded();
    // The thumbnail is on disk before the shell hears of the load: its handler shows that file. One
    // that cannot be taken (a page that does not draw in time on a loaded machine) is no reason to hold
    // the load's news behind a box nobody asked for: the tab would say "载入中" until it was closed.
    if (const std::string failure = TakePagePicture(tab, kThumbnailFolder, true); !failure.empty()) {
      std::fprintf(stderr, "no thumbnail of tab %d: %s\n", tab, failure.c_str());
    }
  }
  Events().DocumentComplete(top, Url, tab);
}

}  // namespace playdock::host
