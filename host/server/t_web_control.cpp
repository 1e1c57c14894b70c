#include "host/server/t_web_control.h"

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

void TWebControl::LoginWeb(const std::string& Name, const std::string& Value, std::int32_t TabHandle) {
  if (Name.empty()) {
    return;
  }
  const auto browser = RequireBrowser(TabHandle);
  const FieldAddress field = SplitFieldName(Name);
  const auto missing = [&] { return WebControlError("页面中没有名为“" + field.name + "”的输入框"); };
  if (!field.frame.empty()) {
    // A field of a frame: the agents of the frames with that key are asked in turn, the newest first.
    const nlohmann::json command = {
        {"op", "fill"}, {"name", field.name}, {"value", platform::ToValidUtf8(Value)}};
    const auto answer = browser->Agents().AskFirstOf(
        field.frame, command, [](const nlohmann::json& heard) { return heard.value("found", false); },
        std::chrono::steady_clock::now() + kPageScriptLimit);
    if (!answer) {
      throw missing();
    }
    return;
  }
  // The names are handed to the page as arguments, never as script text. Login forms name their fields
  // rather than giving them ids, so an element with that name counts as well.
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "name", "s", field.name.c_str());
  g_variant_dict_insert(&arguments, "value", "s", Value.c_str());
  const std::optional<std::string> found =
      browser->CallScript(kFillTopScript, g_variant_dict_end(&arguments), kPageScriptLimit);
  if (!found) {
    return;  // the page is busy: the fill runs as soon as it is free
  }
  if (*found != "true") {
    throw missing();
  }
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

void TWebControl::SaveWebPicture(std::int32_t TabHandle, const char* folder, bool limited) {
  const auto browser = RequireBrowser(TabHandle);  // held across the snapshot's waits and the box
  const std::filesystem::path path =
      platform::ProgramLayout().scratch_folder / folder / std::to_string(TabHandle);
  try {
    browser->WithFreshFrame([&] { DrawPageToFile(path, *browser, limited); }, kFreshFrameLimit);
  } catch (const std::exception& error) {
    platform::ShowMessage(error.what(), "", platform::MessageIcon::kNone);
  }
  browser->AttachToTab();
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
  const auto browser = RequireBrowser(TabHandle);
  const std::filesystem::path path =
      platform::ProgramLayout().scratch_folder / kCellPictureFolder / std::to_string(TabHandle);
  std::string failure;
  try {
    platform::CreatePrivateFolders(
        path.parent_path());  // made by the shell at its start; gone since, made again
    browser->WithFreshFrame([&] { DrawVisibleToFile(path, *browser, Width, Height); }, kFreshFrameLimit);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  browser->AttachToTab();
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
    // The thumbnail is on disk before the shell hears of the load: its handler shows that file.
    SaveWebPicture(tab, kThumbnailFolder, true);
  }
  Events().DocumentComplete(top, Url, tab);
}

}  // namespace playdock::host
