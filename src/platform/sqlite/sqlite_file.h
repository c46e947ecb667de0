// The rules every SQLite file of the game follows, whoever keeps it (the
// settings store, the local services): how a file is opened and checked,
// which failures mean the bytes are bad, moving a damaged file aside for a
// fresh one, the journal mode, proving a file takes writes, and transactions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct sqlite3;

namespace tq::sqlite {

// Long enough to ride out a second copy of the game finishing a write.
inline constexpr int kBusyTimeoutMs = 2000;

// The code means the bytes on disk are bad, as opposed to the place being unusable.
bool is_damage(int rc);
// Another connection holds the file: the same may be tried again.
bool is_busy(int rc);

// sqlite3_open_v2. Each connection's page cache starts empty and grows a page
// at a time: the game's files are a few pages, and the block SQLite would
// otherwise hand every connection up front (twenty pages) would sit unused.
int open(const char* name, sqlite3** db, int flags);

// A file opened to read and write (made when missing) and checked: extended
// result codes, the busy timeout, PRAGMA quick_check and the file's
// user_version. On failure db is closed and null, damaged says whether the
// bytes are bad (rather than the place unusable) and error says why.
struct Checked {
    sqlite3* db = nullptr;
    bool damaged = false;
    int64_t version = 0;  // the file's user_version
    std::string error;
};
Checked open_checked(const std::string& file);

// Closes db and marks the attempt failed with code and why.
void fail(Checked& c, int code, std::string why);

// The file's PRAGMA quick_check: problem stays empty when it checks out.
int quick_check(sqlite3* db, std::string& problem);
// One integer from a pragma ("PRAGMA user_version").
int pragma_int(sqlite3* db, const char* sql, int64_t& out);

// WAL with synchronous=NORMAL: a commit has reached the OS when it returns, so
// it survives the game being killed. The journal mode is kept in the file, so
// it is set only when it is not yet; a file system without shared memory stays
// in its old mode, whose commits are only slower.
int use_wal(sqlite3* db);

// A write that is rolled back: proves the file takes writes (a wal file
// someone else left, a full disk) and leaves it as it was, waiting for no disk.
// why gets SQLite's words on failure.
int prove_writable(sqlite3* db, std::string& why);

// A damaged file moved aside (engine/file_aside.h) and a fresh one made in its
// place by reopen, which says whether it could (and why not). On success
// aside names where the damaged file went; otherwise failure says in one
// phrase what became of file, whose damage was `damage`.
struct Replacement {
    std::string aside;
    std::string failure;
};
Replacement replace_damaged(const std::string& file, const std::string& damage,
                            const std::function<bool(std::string& why)>& reopen);

int exec(sqlite3* db, const char* sql);
// Runs sql, a whole transaction of statements; rolled back when any fails,
// with SQLite's words in why.
int exec_transaction(sqlite3* db, const std::string& sql, std::string& why);
// BEGIN IMMEDIATE: takes the write lock now, so a busy file says so here.
int begin(sqlite3* db);
int commit(sqlite3* db);
// Rolls back the open transaction, if there is one.
void rollback(sqlite3* db);

}  // namespace tq::sqlite
