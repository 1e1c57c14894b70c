/*
 * Shows the real upgrade window on a display and runs the main loop by hand, so that its handlers
 * get to work between the checks. One test goes through the two ways of starting, without a
 * version and with one, and through closing; the other reads what assistive tools see of the
 * controls.
 */
#include "updater/frm_uplift.h"

#include <gtest/gtest.h>

#include "platform/main_loop.h"
#include "platform/prompts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::updater {
namespace {

TEST(FrmUplift, ClosesOnlyThroughItsButtonAndStartsByItselfOnlyWithAVersion) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "this test needs a display; run it under Xvfb";
  platform::ScriptedPrompter prompter;
  platform::SetPrompter(&prompter);
  testing::TempDir folder;
  store::Database db;
  db.Open(testing::MakeDeliveredDatabase(folder.Path()));
  UpliftEnvironment environment;
  environment.folder = folder.Path();
  environment.base = "http://127.0.0.1:9";  // nobody listens: the manifest cannot be had
  environment.db = &db;

  TFrmUplift manual(environment, "");
  manual.show();
  platform::IterateUntil([&] { return manual.btnUpgrade.get_sensitive(); }, std::chrono::seconds(5));
  EXPECT_TRUE(manual.btnUpgrade.get_sensitive()) << "without a version the user starts the run";
  EXPECT_EQ(manual.lblAnimator.get_text(), "正在处理请稍后......");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Temp"));
  manual.close();
  // The condition never holds, so the loop runs for the full 300 ms and a close that was wrongly
  // accepted would have time to hide the window.
  platform::IterateUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(manual.get_visible()) << "closing by any other way than its button is refused";

  TFrmUplift automatic(environment, "1.0.0.0");
  automatic.show();
  // A usable btnCancel is taken as the end of the failed run; the label and btnUpgrade are read
  // after that.
  platform::IterateUntil([&] { return automatic.btnCancel.get_sensitive(); }, std::chrono::seconds(20));
  EXPECT_EQ(automatic.lblAnimator.get_text(), "获取升级信息失败...请点击“升级”按钮重试");
  EXPECT_TRUE(automatic.btnUpgrade.get_sensitive());
  automatic.btnCancel.clicked();
  EXPECT_TRUE(platform::IterateUntil([&] { return !automatic.get_visible(); }, std::chrono::seconds(2)));
  // The prompter is a local variable, so its registration must be cleared before the test returns.
  platform::SetPrompter(nullptr);
}

TEST(FrmUplift, ControlsAreNamedByWhatTheyShowAndCarryTheirControlNamesAsIds) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "this test needs a display; run it under Xvfb";
  UpliftEnvironment environment;
  TFrmUplift form(environment, "");
  // The label's accessible name is expected to follow its text, so a known status is set first.
  form.Status("检查是否存在更新...");
  auto accessible = [](Gtk::Widget& widget) { return gtk_widget_get_accessible(widget.gobj()); };
  struct Case {
    Gtk::Widget& widget;
    const char* name;
    const char* id;
  };
  const Case cases[] = {{form, "客户端升级", "TFrmUplift"},
                        {form.lblAnimator, "检查是否存在更新...", "lblAnimator"},
                        {form.btnUpgrade, "升级", "btnUpgrade"},
                        {form.btnCancel, "关闭", "btnCancel"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(atk_object_get_name(accessible(c.widget)), c.name) << c.id;
    EXPECT_STREQ(atk_object_get_accessible_id(accessible(c.widget)), c.id) << c.name;
  }
}

}  // namespace
}  // namespace playdock::updater
