// A page's download on the real main window with real hosts: asked where it goes first, nothing written
// when declined, an existing file replaced only after a question, the end told. Questions are answered by
// a script; the page comes from a loopback server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "shell/tabs/downloads.h"
#include "tests/shell/catalogue_fixture.h"
#include "tests/support/recording_server.h"

namespace playdock::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kBody = "the downloaded file";

class DownloadsTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    server_.Respond("/file", [](const RecordingServer::Seen&) {
      return RecordingServer::Reply{200,
                                    kBody,
                                    "application/octet-stream",
                                    {{"Content-Disposition", "attachment; filename=\"../../.report.txt\""}}};
    });
    server_.Serve("/page", "<title>page</title><a id=get href='/file'>get</a>", 200, "text/html");
  }

  // Starts the download in a tab of its own and waits until the person is asked, or it is over.
  void Download(std::size_t asked_before) {
    main_->Opener().OpenGame(server_.Url("/file"), "", "");
    ASSERT_TRUE(WaitFor([&] { return prompts_.SaveFileRequests().size() > asked_before; }, 20s))
        << "the person was never asked where it goes";
  }

  std::string StatusText() { return main_->StatusLine().Text(); }

  RecordingServer server_;
  TempDir folder_;
};

TEST_F(DownloadsTest, AsksWhereFirstWritesNothingWhenDeclinedAndAsksBeforeReplacing) {
  // Declined: nothing written, neither where it was proposed nor anywhere in the folder offered.
  prompts_.QueueSaveFile({false, ""});
  ASSERT_NO_FATAL_FAILURE(Download(0));
  const platform::SaveFileRequest& asked = prompts_.SaveFileRequests().at(0);
  EXPECT_EQ(asked.folder, platform::PathText(shell::DownloadFolder()));
  EXPECT_EQ(asked.name.find('/'), std::string::npos) << asked.name;
  EXPECT_NE(asked.name.front(), '.') << "a page never proposes a hidden file: " << asked.name;
  WaitFor([] { return false; }, 1s);
  EXPECT_FALSE(fs::exists(shell::DownloadFolder() / asked.name));
  EXPECT_EQ(prompts_.Requests().size(), 0u) << "a declined download says nothing more";

  // Saved: written whole, the end told in the status bar and by the offer to open its folder.
  const fs::path saved = folder_ / "saved.txt";
  prompts_.QueueSaveFile({true, saved.string()});
  ASSERT_NO_FATAL_FAILURE(Download(1));
  ASSERT_TRUE(WaitFor([&] { return !prompts_.Requests().empty(); }, 20s)) << StatusText();
  EXPECT_EQ(ReadFile(saved), kBody);
  EXPECT_EQ(prompts_.Requests().back().text, "下载完成：saved.txt\n要打开所在的文件夹吗？");
  EXPECT_EQ(StatusText(), "下载完成：saved.txt");

  // An existing file: the question first; "no" shows the dialog again, whose cancel leaves the file be.
  std::ofstream(saved) << "kept";
  prompts_.QueueSaveFile({true, saved.string()});
  prompts_.QueueAnswer(platform::MessageAnswer::kNo);
  prompts_.QueueSaveFile({false, ""});
  const std::size_t told = prompts_.Requests().size();
  ASSERT_NO_FATAL_FAILURE(Download(2));
  ASSERT_TRUE(WaitFor([&] { return prompts_.SaveFileRequests().size() == 4; }, 20s));
  EXPECT_EQ(prompts_.Requests().at(told).text, "saved.txt 已存在。\n要替换它吗？");
  EXPECT_EQ(prompts_.SaveFileRequests().back().name, "saved.txt") << "asked again with the refused name";
  WaitFor([] { return false; }, 1s);
  EXPECT_EQ(ReadFile(saved), "kept");

  // "Yes" replaces it.
  prompts_.QueueSaveFile({true, saved.string()});
  prompts_.QueueAnswer(platform::MessageAnswer::kYes);
  ASSERT_NO_FATAL_FAILURE(Download(4));
  EXPECT_TRUE(WaitFor([&] { return ReadFile(saved) == kBody; }, 20s)) << ReadFile(saved);
}

}  // namespace
}  // namespace playdock::testing
