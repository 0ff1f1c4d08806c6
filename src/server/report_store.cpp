/*
 * Stores report bodies in an SQLite table, one row for each distinct body, with its digest as the
 * unique key that exposes a repeat. The constructor opens the database and adds up the bytes
 * already stored. Store then keeps that sum in memory and holds it against the limit, so the sum
 * is right only while no one else changes the rows.
 */
#include "server/report_store.h"

#include <sqlite3.h>

#include <stdexcept>

#include "server/content_digest.h"

namespace flickwell::server {
namespace {

// The WAL mode stays with the database file, but `synchronous` belongs to the connection and has
// to be set at each opening.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS reports ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  received_at TEXT NOT NULL,"
    "  digest TEXT NOT NULL UNIQUE,"
    "  body TEXT NOT NULL);";

// Finalizes at the end of its scope, on every return path. That matters because sqlite3_close
// refuses to close a connection that still has statements. A failed prepare leaves null, which the
// bool operator shows and sqlite3_finalize ignores.
class Statement {
 public:
  Statement(sqlite3* database, const char* sql) { sqlite3_prepare_v2(database, sql, -1, &statement, nullptr); }
  ~Statement() { sqlite3_finalize(statement); }
  sqlite3_stmt* operator*() const { return statement; }
  explicit operator bool() const { return statement != nullptr; }

 private:
  sqlite3_stmt* statement = nullptr;
};

}  // namespace

ReportStore::ReportStore(const std::filesystem::path& dataFolder, std::uint64_t maxBytes) : maxBytes(maxBytes) {
  const std::string path = (dataFolder / "reports.sqlite").string();
  if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and must be closed. The
    // destructor does not run when a constructor throws, so it is closed here, after the text is
    // copied.
    const std::string why = database ? sqlite3_errmsg(database) : "out of memory";
    sqlite3_close(database);
    throw std::runtime_error("cannot open " + path + ": " + why);
  }
  char* error = nullptr;
  if (sqlite3_exec(database, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    sqlite3_close(database);
    throw std::runtime_error("cannot prepare " + path + ": " + why);
  }
  // LENGTH of a text counts characters, of a blob bytes: "é" is 1 against 2. Store adds bytes, so
  // the cast keeps both in one unit. SUM over no rows is NULL, hence the COALESCE.
  const Statement total(database, "SELECT COALESCE(SUM(LENGTH(CAST(body AS BLOB))), 0) FROM reports");
  if (total && sqlite3_step(*total) == SQLITE_ROW)
    storedBytes = static_cast<std::uint64_t>(sqlite3_column_int64(*total, 0));
}

ReportStore::~ReportStore() { sqlite3_close(database); }

ReportStore::Outcome ReportStore::Store(std::string_view body, const std::string& receivedAt) {
  const Statement insert(database,
                         "INSERT INTO reports (received_at, digest, body) VALUES (?, ?, ?) "
                         "ON CONFLICT(digest) DO NOTHING");
  if (!insert) {
    lastError = sqlite3_errmsg(database);
    return Outcome::Failed;
  }
  const std::string digest = Sha256Hex(body);
  // A body that fills the store exactly still fits: with 90 of 100 bytes used, 10 pass and 11 do
  // not.
  if (storedBytes + body.size() > maxBytes) {
    // The same report again is still answered as stored.
    const Statement known(database, "SELECT 1 FROM reports WHERE digest = ?");
    if (known) sqlite3_bind_text(*known, 1, digest.data(), static_cast<int>(digest.size()), SQLITE_TRANSIENT);
    return known && sqlite3_step(*known) == SQLITE_ROW ? Outcome::AlreadyStored : Outcome::Full;
  }
  sqlite3_bind_text(*insert, 1, receivedAt.data(), static_cast<int>(receivedAt.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(*insert, 2, digest.data(), static_cast<int>(digest.size()), SQLITE_TRANSIENT);
  // The length is passed along because a string_view need not end in a zero byte.
  sqlite3_bind_text(*insert, 3, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
  // Outside a transaction the insert is committed, and with synchronous=FULL on disk, when it returns.
  if (sqlite3_step(*insert) != SQLITE_DONE) {
    lastError = sqlite3_errmsg(database);
    return Outcome::Failed;
  }
  // A digest conflict is no error to SQLite: the step ends as done with no row changed. Such a
  // body must not be added to the sum again.
  if (sqlite3_changes(database) == 0) return Outcome::AlreadyStored;
  storedBytes += body.size();
  return Outcome::Stored;
}

std::vector<std::string> ReportStore::Bodies() const {
  std::vector<std::string> bodies;
  const Statement select(database, "SELECT body FROM reports ORDER BY id");
  while (select && sqlite3_step(*select) == SQLITE_ROW) {
    // The text is fetched before its byte count, as the fetch may convert the value. The pointer
    // holds only until the next step, so the body is copied at once.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*select, 0));
    bodies.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(*select, 0)));
  }
  return bodies;
}

}  // namespace flickwell::server
