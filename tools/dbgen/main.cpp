// quma-dbgen OUTPUT SCRIPT...
// Builds a database file from SQL scripts at build time: the master quma.mdb and the
// situation fallback quma_ss.mdb. The scripts run in one transaction with foreign keys on;
// the result must pass the foreign-key and integrity checks. The file appears under its
// name only when everything succeeded; on any error the tool says why and exits non-zero,
// leaving no output, so the build cannot go on with a half-made database.
//
// The tool is plain SQLite, without the program's collation and functions, as any other
// SQLite tool: a script that names the program's collation fails here.

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string errorOf(sqlite3* db) { return sqlite3_errmsg(db); }

void removeIfPresent(const fs::path& path)
{
    std::error_code ec;
    fs::remove(path, ec);
    if (ec)
        throw Failure("cannot remove " + path.string() + ": " + ec.message());
}

std::string readScript(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Failure("cannot read " + path.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Failure("cannot read " + path.string());
    return text;
}

// The line a statement starts on, past the blanks and comments before it.
int lineOf(const std::string& text, size_t offset)
{
    for (;;) {
        while (offset < text.size() && std::isspace(static_cast<unsigned char>(text[offset])))
            ++offset;
        if (text.compare(offset, 2, "--") != 0)
            break;
        offset = text.find('\n', offset);
        if (offset == std::string::npos)
            offset = text.size();
    }
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        line += text[i] == '\n';
    return line;
}

// Runs every statement of a script in turn, so an error names its line.
void runScript(sqlite3* db, const fs::path& path)
{
    const std::string text = readScript(path);
    const char* begin = text.c_str();
    const char* next = begin;
    while (*next) {
        const char* start = next;
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(db, start, -1, &stmt, &next);
        auto where = [&] { return path.string() + ":" + std::to_string(lineOf(text, size_t(start - begin))) + ": "; };
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            throw Failure(where() + errorOf(db));
        }
        if (!stmt) // only blanks or comments left
            continue;
        int step;
        while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        sqlite3_finalize(stmt);
        if (step != SQLITE_DONE)
            throw Failure(where() + errorOf(db));
    }
}

void exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : errorOf(db);
        sqlite3_free(message);
        throw Failure(std::string(sql) + ": " + text);
    }
}

// All rows of a statement, each as its columns' texts joined by blanks.
std::vector<std::string> rowsOf(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw Failure(std::string(sql) + ": " + errorOf(db));
    }
    std::vector<std::string> rows;
    int step;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            if (i > 0)
                row += ' ';
            row += value ? value : "NULL";
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    if (step != SQLITE_DONE)
        throw Failure(std::string(sql) + ": " + errorOf(db));
    return rows;
}

void generate(const fs::path& file, const std::vector<fs::path>& scripts)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    try {
        if (rc != SQLITE_OK)
            throw Failure("cannot create " + file.string() + ": " + (db ? errorOf(db) : sqlite3_errstr(rc)));
        exec(db, "PRAGMA foreign_keys = ON");
        exec(db, "BEGIN");
        for (const fs::path& script : scripts)
            runScript(db, script);
        exec(db, "COMMIT");

        // Copies of the master must be single files: no write-ahead log.
        const auto mode = rowsOf(db, "PRAGMA journal_mode = DELETE");
        if (mode.size() != 1 || mode.front() != "delete")
            throw Failure("cannot set journal_mode DELETE");

        const auto orphans = rowsOf(db, "PRAGMA foreign_key_check");
        if (!orphans.empty()) {
            std::string text = "foreign key check failed (table rowid parent index):";
            for (const std::string& row : orphans)
                text += "\n  " + row;
            throw Failure(text);
        }
        const auto integrity = rowsOf(db, "PRAGMA integrity_check");
        if (integrity.size() != 1 || integrity.front() != "ok") {
            std::string text = "integrity check failed:";
            for (const std::string& row : integrity)
                text += "\n  " + row;
            throw Failure(text);
        }
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    if (sqlite3_close(db) != SQLITE_OK)
        throw Failure("cannot close " + file.string() + ": " + errorOf(db));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: quma-dbgen OUTPUT SCRIPT...\n");
        return 2;
    }
    const fs::path output = argv[1];
    const fs::path temp = output.string() + ".tmp";
    const std::vector<fs::path> scripts(argv + 2, argv + argc);
    try {
        // A build that fails half-way must not leave an older file that looks current.
        removeIfPresent(output);
        removeIfPresent(temp);
        removeIfPresent(temp.string() + "-journal");
        generate(temp, scripts);
        std::error_code ec;
        fs::rename(temp, output, ec);
        if (ec)
            throw Failure("cannot rename " + temp.string() + " to " + output.string() + ": " + ec.message());
    } catch (const std::exception& failure) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        fs::remove(temp.string() + "-journal", ignored);
        std::fprintf(stderr, "quma-dbgen: %s\n", failure.what());
        return 1;
    }
    return 0;
}
