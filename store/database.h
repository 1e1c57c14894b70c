#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace playdock::store {

class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// One prepared statement, finalised when it goes out of scope: statements live only for one use.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are positional and 1-based. Text is bound as UTF-8; an empty text stays an empty text,
  // never NULL.
  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, std::int32_t value);

  // True while a row is available.
  bool Step();
  // Steps until the statement is done (for statements that return no rows).
  void Run();
  // Makes the statement ready to run again with new parameters.
  void Reset();

  int ColumnCount() const;
  // The column as text; NULL reads as empty text.
  std::string ColumnText(int column) const;

  // Steps through every row, each read into a `Row` from its first `Columns` columns as text, in order
  // (later fields of the row keep their defaults).
  template <typename Row, int Columns>
  std::vector<Row> TextRows() {
    std::vector<Row> rows;
    while (Step()) {
      rows.push_back(TextRow<Row>(std::make_integer_sequence<int, Columns>{}));
    }
    return rows;
  }

 private:
  template <typename Row, int... Column>
  Row TextRow(std::integer_sequence<int, Column...>) const {
    return Row{ColumnText(Column)...};
  }

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// The connection to the database file. Opening never creates a file: the file is delivered with the
// program, and a missing one is an error.
class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing database file for reading and writing. A relative name is looked up in the
  // current directory. Opening an open connection does nothing. Throws DatabaseError when the file is
  // missing, cannot be opened or is not a database.
  void Open(const std::filesystem::path& file);
  bool IsOpen() const { return db_ != nullptr; }

  // Throws DatabaseError when the connection is closed or the text does not compile.
  Statement Prepare(std::string_view sql);
  // Runs plain SQL text (one or more statements) that carries no outside values.
  void ExecutePlain(std::string_view sql);

  // Counted nested transactions: only the first start begins a deferred transaction, and only the
  // commit or rollback that brings the count back to zero ends it. Commit and rollback with no open
  // transaction do nothing.
  void StartTransaction();
  void Commit();
  void Rollback();
  // Rolls back until no transaction is open.
  void RollbackAll();
  int TransactionDepth() const { return transaction_depth_; }

  sqlite3* Handle() const { return db_; }

 private:
  friend class SchemaBuilder;
  void OpenWithFlags(const std::filesystem::path& file, int flags);
  sqlite3* RequireOpen() const;

  sqlite3* db_ = nullptr;
  int transaction_depth_ = 0;
};

// Rolls back on scope exit unless committed: the failure path of a multi-statement change.
class TransactionScope {
 public:
  explicit TransactionScope(Database& database) : database_(database) { database_.StartTransaction(); }
  ~TransactionScope();
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;

  void Commit();

 private:
  Database& database_;
  bool done_ = false;
};

}  // namespace playdock::store
