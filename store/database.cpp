#include "store/database.h"

#include <utility>

namespace playdock::store {
namespace {

// Long enough for the other program's longest write (a catalogue sync), short enough that a window
// waiting on it stays usable.
constexpr int kBusyWaitMs = 2000;

[[noreturn]] void Fail(sqlite3* db, int code, const std::string& what) {
  std::string message = what;
  if (db != nullptr) {
    message += ": ";
    message += sqlite3_errmsg(db);
  } else {
    message += ": ";
    message += sqlite3_errstr(code);
  }
  throw DatabaseError(message, code);
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  const int code = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
  if (code != SQLITE_OK) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    Fail(db_, code, "cannot prepare \"" + std::string(sql) + "\"");
  }
  if (statement_ == nullptr) {
    throw DatabaseError("empty statement", SQLITE_MISUSE);
  }
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)) {}

Statement& Statement::Bind(int index, std::string_view text) {
  // A non-null pointer even for empty text, so that SQLite stores '' and not NULL.
  static const char kEmpty[] = "";
  const char* data = text.empty() ? kEmpty : text.data();
  const int code =
      sqlite3_bind_text(statement_, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT);
  if (code != SQLITE_OK) {
    Fail(db_, code, "cannot bind parameter " + std::to_string(index));
  }
  return *this;
}

Statement& Statement::Bind(int index, std::int32_t value) {
  const int code = sqlite3_bind_int(statement_, index, value);
  if (code != SQLITE_OK) {
    Fail(db_, code, "cannot bind parameter " + std::to_string(index));
  }
  return *this;
}

bool Statement::Step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) {
    return true;
  }
  if (code == SQLITE_DONE) {
    return false;
  }
  Fail(db_, code, "statement failed");
}

void Statement::Run() {
  while (Step()) {
  }
}

void Statement::Reset() {
  // The code returned repeats the last step's failure, which that step has already reported.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

int Statement::ColumnCount() const { return sqlite3_column_count(statement_); }

std::string Statement::ColumnText(int column) const {
  const auto* text = sqlite3_column_text(statement_, column);
  if (text == nullptr) {
    return {};
  }
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

Database::~Database() { sqlite3_close_v2(db_); }

void Database::Open(const std::filesystem::path& file) { OpenWithFlags(file, SQLITE_OPEN_READWRITE); }

void Database::OpenWithFlags(const std::filesystem::path& file, int flags) {
  if (db_ != nullptr) {
    return;
  }
  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  if (code != SQLITE_OK) {
    const std::string message =
        "cannot open " + file.string() + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    sqlite3_close_v2(db);
    throw DatabaseError(message, code);
  }
  sqlite3_extended_result_codes(db, 1);
  // The shell and the updater use one file at once (the updater syncs the catalogue at every start): a
  // statement that meets the other's write waits for it a moment instead of failing at once.
  sqlite3_busy_timeout(db, kBusyWaitMs);
  // SQLite reads the file lazily; touch the schema now so that a file that is not a database fails
  // here, at opening, instead of at the first statement.
  char* error = nullptr;
  const int check = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &error);
  if (check != SQLITE_OK) {
    std::string message =
        "cannot open " + file.string() + ": " + (error != nullptr ? error : sqlite3_errstr(check));
    sqlite3_free(error);
    sqlite3_close_v2(db);
    throw DatabaseError(message, check);
  }
  db_ = db;
  transaction_depth_ = 0;
}

sqlite3* Database::RequireOpen() const {
  if (db_ == nullptr) {
    throw DatabaseError("the database is not open", SQLITE_MISUSE);
  }
  return db_;
}

Statement Database::Prepare(std::string_view sql) { return Statement(RequireOpen(), sql); }

void Database::ExecutePlain(std::string_view sql) {
  sqlite3* db = RequireOpen();
  const std::string text(sql);
  char* error = nullptr;
  const int code = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    std::string message = error != nullptr ? error : sqlite3_errstr(code);
    sqlite3_free(error);
    throw DatabaseError(message, code);
  }
}

void Database::StartTransaction() {
  if (transaction_depth_ == 0) {
    ExecutePlain("BEGIN DEFERRED TRANSACTION");
  }
  ++transaction_depth_;
}

void Database::Commit() {
  if (transaction_depth_ == 0) {
    return;
  }
  if (transaction_depth_ == 1) {
    // SQLite ends a transaction by itself after some failures; then there is nothing left to commit,
    // and the caller must learn that its changes are gone.
    if (db_ == nullptr || sqlite3_get_autocommit(db_) != 0) {
      transaction_depth_ = 0;
      throw DatabaseError("the transaction was rolled back by the database", SQLITE_ABORT);
    }
    // A failed COMMIT (for example, a lock held by the other program) leaves the transaction open so
    // that the caller can roll it back.
    ExecutePlain("COMMIT TRANSACTION");
  }
  --transaction_depth_;
}

void Database::Rollback() {
  if (transaction_depth_ == 0) {
    return;
  }
  if (--transaction_depth_ == 0 && db_ != nullptr && sqlite3_get_autocommit(db_) == 0) {
    ExecutePlain("ROLLBACK TRANSACTION");
  }
}

void Database::RollbackAll() {
  while (transaction_depth_ > 0) {
    Rollback();
  }
}

TransactionScope::~TransactionScope() {
  if (!done_) {
    try {
      database_.Rollback();
    } catch (const DatabaseError&) {
      // The failure that brought us here is the one worth reporting.
    }
  }
}

void TransactionScope::Commit() {
  database_.Commit();
  done_ = true;
}

}  // namespace playdock::store
