#include "store/session_queries.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

#include "platform/web_origin.h"
#include "store/statements.h"

namespace playdock::store {
namespace {

constexpr const char* kSessionActive = "SESSIONACTIVE";
constexpr const char* kSessionRunning = "SESSIONRUNNING";
constexpr const char* kRestoreSession = "RESTORESESSION";
constexpr const char* kActiveSoundOnly = "ACTIVESOUNDONLY";

std::optional<std::string> ReadBase(Database& db, const char* name) {
  auto statement = db.Prepare(sql::kSelectBaseValue);
  statement.Bind(1, name);
  if (!statement.Step()) {
    return std::nullopt;
  }
  return statement.ColumnText(0);
}

void WriteBase(Database& db, std::string_view name, std::string_view value) {
  db.Prepare(sql::kWriteBaseValue).Bind(1, name).Bind(2, value).Run();
}

bool ReadFlag(Database& db, const char* name, bool missing) {
  const auto value = ReadBase(db, name);
  return value ? *value == "1" : missing;
}

// Read back in order: by the length of the name, then by the name.
std::string RowName(std::size_t index) {
  const std::string number = std::to_string(index);
  const std::string zeros(number.size() < 4 ? 4 - number.size() : 0, '0');
  return std::string(sql::kSessionTabPrefix) + zeros + number;
}

std::string Encode(const SessionTab& tab) {
  return nlohmann::json{{"url", tab.url},
                        {"address", tab.address_id},
                        {"account", tab.account_id},
                        {"caption", tab.caption},
                        {"fixed", tab.caption_fixed},
                        {"locked", tab.locked},
                        {"password", tab.password_hash},
                        {"refresh", tab.refresh_ms},
                        {"muted", tab.muted}}
      .dump();
}

// What the programs write as record ids: a GUID in registry form, "0" for no address, or a catalogue id
// of the maker's; never spaces, quotes or control characters.
bool IsRecordIdText(std::string_view text) {
  return !text.empty() && text.size() <= 64 && std::ranges::all_of(text, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '{' ||
           c == '}' || c == '-' || c == '_';
  });
}

std::optional<SessionTab> Decode(const std::string& text) {
  const nlohmann::json row = nlohmann::json::parse(text, nullptr, false);
  if (!row.is_object() || !row.contains("url") || !row["url"].is_string()) {
    return std::nullopt;
  }
  SessionTab tab;
  const auto text_of = [&](const char* key) {
    return row.contains(key) && row[key].is_string() ? row[key].get<std::string>() : std::string();
  };
  const auto flag_of = [&](const char* key) {
    return row.contains(key) && row[key].is_boolean() && row[key].get<bool>();
  };
  tab.url = text_of("url");
  tab.address_id = text_of("address");
  if (tab.address_id.empty()) {
    tab.address_id = std::string(1, '0');  // no catalogue address
  }
  tab.account_id = text_of("account");
  tab.caption = text_of("caption");
  tab.caption_fixed = flag_of("fixed");
  tab.locked = flag_of("locked");
  tab.password_hash = text_of("password");
  if (row.contains("refresh") && row["refresh"].is_number_integer() &&
      row["refresh"].get<std::int64_t>() > 0) {
    tab.refresh_ms = std::clamp(row["refresh"].get<std::int64_t>(), kShortestRefreshMs, kLongestRefreshMs);
  }
  if (!IsRecordIdText(tab.address_id) || (!tab.account_id.empty() && !IsRecordIdText(tab.account_id))) {
    tab.address_id = std::string(1, '0');
    tab.account_id.clear();
  }
  tab.muted = flag_of("muted");
  return tab;
}

}  // namespace

void WriteSession(Database& db, const Session& session) {
  TransactionScope transaction(db);
  db.Prepare(sql::kDeleteSessionTabs).Run();
  for (std::size_t i = 0; i < session.tabs.size(); ++i) {
    WriteBase(db, RowName(i), Encode(session.tabs[i]));
  }
  WriteBase(db, kSessionActive, std::to_string(session.active));
  transaction.Commit();
}

Session ReadSession(Database& db) {
  Session session;
  auto statement = db.Prepare(sql::kSelectSessionTabs);
  int stored_active = -1;
  if (const auto active = ReadBase(db, kSessionActive)) {
    try {
      stored_active = std::stoi(*active);
    } catch (const std::exception&) {
      stored_active = -1;
    }
  }
  int row = 0;
  while (statement.Step()) {
    if (auto tab = Decode(statement.ColumnText(1))) {
      if (!platform::IsPageAddress(tab->url)) {
        session.refused_urls.push_back(tab->url);
        ++row;
        continue;
      }
      if (row == stored_active) {
        session.active = static_cast<int>(session.tabs.size());
      }
      session.tabs.push_back(std::move(*tab));
    }
    ++row;
  }
  return session;
}

bool ReadSessionRunning(Database& db) { return ReadFlag(db, kSessionRunning, false); }
void WriteSessionRunning(Database& db, bool running) { WriteBase(db, kSessionRunning, running ? "1" : "0"); }

bool ReadRestoreSession(Database& db) { return ReadFlag(db, kRestoreSession, true); }
void WriteRestoreSession(Database& db, bool restore) { WriteBase(db, kRestoreSession, restore ? "1" : "0"); }

bool ReadActiveSoundOnly(Database& db) { return ReadFlag(db, kActiveSoundOnly, false); }
void WriteActiveSoundOnly(Database& db, bool only_active) {
  WriteBase(db, kActiveSoundOnly, only_active ? "1" : "0");
}

}  // namespace playdock::store
