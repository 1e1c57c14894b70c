/*
 * Checks the text form of the ids that store::NewRecordId makes, and that a long run of them holds
 * no duplicate.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "store/record_id.h"

namespace playdock {
namespace {

TEST(RecordId, IsABracedUpperCaseGuidInRegistryForm) {
  const std::regex form(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})");
  const std::string id = store::NewRecordId();
  // 32 hex digits, four hyphens and two braces.
  EXPECT_EQ(id.size(), 38u);
  EXPECT_TRUE(std::regex_match(id, form)) << id;
}

TEST(RecordId, IsNewEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 10000; ++i) {
    EXPECT_TRUE(seen.insert(store::NewRecordId()).second);
  }
}

}  // namespace
}  // namespace playdock
