#include "platform/settings/settings_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace hs {
namespace {

namespace fs = std::filesystem;

// Stored in the `kind` column; the numbers are on disk, so never renumber them.
enum class Kind : int { Int = 1, Float = 2, String = 3 };

constexpr const char* kCreateSchema =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
    " ivalue INTEGER, fvalue REAL, svalue TEXT) WITHOUT ROWID";
constexpr std::array<std::string_view, 5> kColumns = {"key", "kind", "ivalue", "fvalue", "svalue"};
constexpr const char* kSelect = "SELECT kind, ivalue, fvalue, svalue FROM settings WHERE key = ?1";
constexpr const char* kWrite =
    "INSERT OR REPLACE INTO settings(key, kind, ivalue, fvalue, svalue)"
    " VALUES(?1, ?2, ?3, ?4, ?5)";
constexpr int kBusyTimeoutMs = 2000;

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Why a database could not be used. `fileIsBad` says the file itself is at fault (corrupt,
// foreign, unreadable), so moving it aside and starting over can help; otherwise the trouble
// lies elsewhere (a lock held too long, no memory) and the file must be left alone.
struct OpenFailure {
  std::string reason;
  bool fileIsBad = false;
};

bool meansBadFile(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
      return true;
    default:
      return rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ;
  }
}

OpenFailure failure(sqlite3* db, int rc, std::string_view doing) {
  return {std::string(doing) + ": " + sqlite3_errmsg(db), meansBadFile(rc)};
}

// sqlite3_bind_text binds NULL for a null pointer, which an empty string_view may carry.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(),
                             SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string();
}

// Runs a statement that yields at most one text row (a pragma) and returns that row.
std::optional<std::string> queryText(sqlite3* db, const char* sql, OpenFailure& failed) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Stmt stmt(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) return columnText(stmt.get(), 0);
  if (rc == SQLITE_DONE) return std::string();
  failed = failure(db, rc, sql);
  return std::nullopt;
}

bool exec(sqlite3* db, const char* sql, OpenFailure& failed) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) failed = failure(db, rc, sql);
  return rc == SQLITE_OK;
}

// Checks an existing schema, or lays one down in an empty database.
bool ensureSchema(sqlite3* db, OpenFailure& failed) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('settings') ORDER BY cid", -1,
                              &raw, nullptr);
  Stmt stmt(raw);
  size_t count = 0;
  bool matches = true;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      matches = matches && count < kColumns.size() && columnText(stmt.get(), 0) == kColumns[count];
      ++count;
    }
  }
  if (rc != SQLITE_DONE) {
    failed = failure(db, rc, "reading the schema");
    return false;
  }
  if (count > 0) {
    if (matches && count == kColumns.size()) return true;
    failed = {"its settings table has other columns", true};
    return false;
  }
  std::optional<std::string> others = queryText(db, "SELECT count(*) FROM sqlite_schema", failed);
  if (!others) return false;
  if (*others != "0") {
    failed = {"it is a database of something else", true};
    return false;
  }
  return exec(db, kCreateSchema, failed);
}

// One key's value as it is stored: the column of its kind, or nothing when that column is NULL.
struct Value {
  Kind kind = Kind::Int;
  std::optional<sqlite3_int64> ivalue;
  std::optional<double> fvalue;
  std::optional<std::string> svalue;
};

Value rowValue(sqlite3_stmt* row) {
  Value v;
  v.kind = static_cast<Kind>(sqlite3_column_int(row, 0));
  if (sqlite3_column_type(row, 1) == SQLITE_INTEGER) v.ivalue = sqlite3_column_int64(row, 1);
  if (sqlite3_column_type(row, 2) != SQLITE_NULL) v.fvalue = sqlite3_column_double(row, 2);
  if (sqlite3_column_type(row, 3) != SQLITE_NULL) v.svalue = columnText(row, 3);
  return v;
}

int bindValue(sqlite3_stmt* stmt, const Value& v) {
  switch (v.kind) {
    case Kind::Int:
      return sqlite3_bind_int64(stmt, 3, v.ivalue.value_or(0));
    case Kind::Float:
      return v.fvalue ? sqlite3_bind_double(stmt, 4, *v.fvalue) : sqlite3_bind_null(stmt, 4);
    case Kind::String:
      return bindText(stmt, 5, v.svalue ? std::string_view(*v.svalue) : std::string_view());
  }
  return SQLITE_MISUSE;
}

}  // namespace

struct SettingsStore::Impl {
  Db db;
  Stmt selectStmt;
  Stmt writeStmt;
  ProblemHandler report;
  // Set when nothing written here can reach the disk (the file could not be had at all); the
  // reason was reported once, when the store was opened.
  std::string notKept;
  // Values whose save failed (a full disk, a read-only file): reads see them, and they are
  // saved again once a write succeeds.
  std::map<std::string, Value, std::less<>> unsaved;
  std::string lastProblem;
  mutable std::mutex mutex;

  // Opens and checks the database named `name`; null with `failed` filled in if it is unusable.
  static std::unique_ptr<Impl> open(const std::string& name, int mode, OpenFailure& failed);

  std::optional<Value> lookup(std::string_view key);
  bool write(std::string_view key, Value value);
  // Saves the row for `key`; false (nothing changed on disk) if the database refused.
  bool save(std::string_view key, const Value& value);
  void saveUnsaved();
  void problem(std::string_view doing, std::string_view key);
};

namespace {

enum OpenMode : int {
  kInMemory,
  kReadWrite,
  kReadOnly,
  // Reads the main file as it stands; for a read-only folder where the write-ahead log's
  // index cannot be made.
  kImmutable,
};

// A file name as an SQLite URI: the characters a URI gives meaning to are escaped.
std::string fileUri(const std::string& path) {
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7f) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

}  // namespace

std::unique_ptr<SettingsStore::Impl> SettingsStore::Impl::open(const std::string& name, int mode,
                                                               OpenFailure& failed) {
  const bool onDisk = mode != kInMemory;
  const bool writable = mode == kInMemory || mode == kReadWrite;
  sqlite3* raw = nullptr;
  const std::string target = mode == kImmutable ? fileUri(name) + "?immutable=1" : name;
  const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                             : SQLITE_OPEN_READONLY | (mode == kImmutable ? SQLITE_OPEN_URI : 0);
  int rc = sqlite3_open_v2(target.c_str(), &raw, flags, nullptr);
  Db db(raw);
  if (!db) {
    failed = {"out of memory", false};
    return nullptr;
  }
  if (rc != SQLITE_OK) {
    failed = failure(db.get(), rc, "opening");
    return nullptr;
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  if (onDisk) {
    // The first read of the file: this is where a file that is not a database shows itself.
    std::optional<std::string> check = queryText(db.get(), "PRAGMA quick_check(3)", failed);
    if (!check) return nullptr;
    if (*check != "ok") {
      std::replace(check->begin(), check->end(), '\n', ' ');
      failed = {"it failed its quick check: " + *check, true};
      return nullptr;
    }
    if (writable && sqlite3_db_readonly(db.get(), "main") == 1) {
      // Not the file's fault: it is still read, read-only.
      failed = {"it cannot be written", false};
      return nullptr;
    }
  }
  if (!ensureSchema(db.get(), failed)) return nullptr;
  if (onDisk && writable) {
    std::optional<std::string> journal = queryText(db.get(), "PRAGMA journal_mode=WAL", failed);
    if (!journal) return nullptr;
    if (*journal != "wal") {
      failed = {"it would not switch to write-ahead logging (mode " + *journal + ")", false};
      return nullptr;
    }
    if (!exec(db.get(), "PRAGMA synchronous=FULL", failed)) return nullptr;
  }

  auto impl = std::make_unique<Impl>();
  for (auto [sql, stmt] :
       {std::pair{kSelect, &impl->selectStmt}, std::pair{kWrite, &impl->writeStmt}}) {
    sqlite3_stmt* prepared = nullptr;
    rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    stmt->reset(prepared);
    if (rc != SQLITE_OK) {
      failed = failure(db.get(), rc, "preparing statements");
      return nullptr;
    }
  }
  impl->db = std::move(db);
  return impl;
}

void SettingsStore::Impl::problem(std::string_view doing, std::string_view key) {
  report("Settings: could not " + std::string(doing) + " \"" + std::string(key) +
         "\": " + sqlite3_errmsg(db.get()));
}

std::optional<Value> SettingsStore::Impl::lookup(std::string_view key) {
  std::lock_guard lock(mutex);
  if (auto it = unsaved.find(key); it != unsaved.end()) return it->second;
  sqlite3_stmt* stmt = selectStmt.get();
  std::optional<Value> found;
  int rc = bindText(stmt, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    found = rowValue(stmt);
  } else if (rc != SQLITE_DONE) {
    problem("read", key);
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return found;
}

bool SettingsStore::Impl::save(std::string_view key, const Value& value) {
  sqlite3_stmt* stmt = writeStmt.get();
  int rc = bindText(stmt, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, static_cast<int>(value.kind));
  if (rc == SQLITE_OK) rc = bindValue(stmt, value);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE;
}

void SettingsStore::Impl::saveUnsaved() {
  for (auto it = unsaved.begin(); it != unsaved.end();) {
    if (!save(it->first, it->second)) return;
    it = unsaved.erase(it);
  }
  lastProblem.clear();
}

bool SettingsStore::Impl::write(std::string_view key, Value value) {
  std::lock_guard lock(mutex);
  if (!save(key, value)) {
    lastProblem = "could not save \"" + std::string(key) + "\": " + sqlite3_errmsg(db.get());
    report("Settings: " + lastProblem + "; the new value holds for this session only");
    unsaved.insert_or_assign(std::string(key), std::move(value));
    return false;
  }
  unsaved.erase(std::string(key));
  // The disk takes writes again: what it refused before goes after.
  if (unsaved.empty())
    lastProblem.clear();
  else
    saveUnsaved();
  if (!notKept.empty()) {
    lastProblem = notKept;
    return false;
  }
  return true;
}

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SettingsStore::~SettingsStore() = default;

namespace {

SettingsStore::ProblemHandler orGameLog(SettingsStore::ProblemHandler onProblem) {
  if (onProblem) return onProblem;
  return [](const std::string& message) { Log::warning(message); };
}

// "<path>.corrupt-<YYYYMMDD-HHMMSS>", numbered on if that is already taken.
fs::path asideName(const fs::path& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  fs::path base = path;
  base += ".corrupt-";
  base += stamp;
  fs::path candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) {
    candidate = base;
    candidate += '-';
    candidate += std::to_string(n);
  }
  return candidate;
}

// Whether this process may change the file and make the files SQLite keeps beside it.
bool writableHere(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  return ::access(path.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
}

// The files SQLite keeps beside a database. A stale log left behind would be replayed into the
// fresh database, so they travel with the bad file.
constexpr std::array<const char*, 3> kSidecars = {"-wal", "-shm", "-journal"};

fs::path withSuffix(fs::path path, const char* suffix) {
  path += suffix;
  return path;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::openInMemory() {
  OpenFailure failed;
  std::unique_ptr<Impl> impl = Impl::open(":memory:", kInMemory, failed);
  if (!impl) {
    // Nothing sensible is left to fall back on.
    Log::error("Settings: could not create an in-memory store: " + failed.reason);
    std::abort();
  }
  impl->report = orGameLog({});
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::unique_ptr<SettingsStore> SettingsStore::openFile(const fs::path& path,
                                                       ProblemHandler onProblem) {
  ProblemHandler report = orGameLog(std::move(onProblem));
  auto inMemory = [&](const std::string& why) {
    const std::string message = "Settings file \"" + path.string() + "\" " + why +
                                "; settings will not be kept this session";
    report(message);
    std::unique_ptr<SettingsStore> store = openInMemory();
    store->impl_->report = report;
    store->impl_->notKept = message;
    return store;
  };
  auto finish = [&](std::unique_ptr<Impl> impl) {
    impl->report = report;
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
  };
  // A file that reads soundly but cannot be written (a read-only folder or file) still holds
  // the player's progress: it is read as it is, and changes hold for the session.
  auto readOnly = [&](const std::string& why) -> std::unique_ptr<SettingsStore> {
    OpenFailure ignored;
    for (const int mode : {kReadOnly, kImmutable}) {
      if (std::unique_ptr<Impl> impl = Impl::open(path.string(), mode, ignored)) {
        report("Settings file \"" + path.string() + "\" " + why +
               "; it is read as it is and changes are kept this session only");
        return finish(std::move(impl));
      }
    }
    return nullptr;
  };

  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

  OpenFailure failed;
  if (std::unique_ptr<Impl> impl = Impl::open(path.string(), kReadWrite, failed)) {
    return finish(std::move(impl));
  }
  if (!fs::exists(fs::symlink_status(path, ec))) {
    return inMemory("could not be opened (" + failed.reason + ")");
  }
  if (!writableHere(path)) {
    if (auto store = readOnly("cannot be written (" + failed.reason + ")")) return store;
  }
  if (!failed.fileIsBad) {
    return inMemory("could not be opened (" + failed.reason + ")");
  }

  fs::path aside = asideName(path);
  fs::rename(path, aside, ec);
  if (ec) {
    return inMemory("is unusable (" + failed.reason + ") and could not be moved aside to \"" +
                    aside.string() + "\" (" + ec.message() + ")");
  }
  for (const char* suffix : kSidecars) {
    fs::path sidecar = withSuffix(path, suffix);
    if (!fs::exists(fs::symlink_status(sidecar, ec))) continue;
    fs::rename(sidecar, withSuffix(aside, suffix), ec);
    if (ec) {
      return inMemory("was moved aside to \"" + aside.string() + "\" but \"" + sidecar.string() +
                      "\" could not be (" + ec.message() + ")");
    }
  }
  report("Settings file \"" + path.string() + "\" was unusable (" + failed.reason +
         "); moved it aside to \"" + aside.string() + "\" and started fresh settings");

  OpenFailure again;
  if (std::unique_ptr<Impl> impl = Impl::open(path.string(), kReadWrite, again)) {
    return finish(std::move(impl));
  }
  return inMemory("could not be created afresh (" + again.reason + ")");
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
  const std::optional<Value> v = impl_->lookup(key);
  if (!v || v->kind != Kind::Int || !v->ivalue) return fallback;
  return *v->ivalue >= INT_MIN && *v->ivalue <= INT_MAX ? static_cast<int>(*v->ivalue) : fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
  const std::optional<Value> v = impl_->lookup(key);
  if (!v || v->kind != Kind::Float) return fallback;
  // SQLite keeps NaN as NULL.
  return v->fvalue ? static_cast<float>(*v->fvalue) : std::numeric_limits<float>::quiet_NaN();
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
  std::optional<Value> v = impl_->lookup(key);
  if (!v || v->kind != Kind::String || !v->svalue) return std::string(fallback);
  return std::move(*v->svalue);
}

bool SettingsStore::hasKey(std::string_view key) const {
  return impl_->lookup(key).has_value();
}

bool SettingsStore::setInt(std::string_view key, int value) {
  Value v;
  v.kind = Kind::Int;
  v.ivalue = value;
  return impl_->write(key, std::move(v));
}

bool SettingsStore::setFloat(std::string_view key, float value) {
  Value v;
  v.kind = Kind::Float;
  if (!std::isnan(value)) v.fvalue = value;
  return impl_->write(key, std::move(v));
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
  Value v;
  v.kind = Kind::String;
  v.svalue = std::string(value);
  return impl_->write(key, std::move(v));
}

std::string SettingsStore::lastProblem() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->lastProblem;
}

bool SettingsStore::flush() {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->unsaved.empty()) {
    impl_->saveUnsaved();
    if (!impl_->unsaved.empty()) {
      impl_->report("Settings: " + std::to_string(impl_->unsaved.size()) +
                    " values could not be saved yet: " + impl_->lastProblem);
      return false;
    }
  }
  // A store in memory has no log: SQLite answers OK and folds nothing.
  if (sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                nullptr) == SQLITE_OK)
    return true;
  impl_->report(std::string("Settings: could not flush the write-ahead log: ") +
                sqlite3_errmsg(impl_->db.get()));
  return false;
}

}  // namespace hs
