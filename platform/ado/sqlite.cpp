/*
 * Connects the layer to the SQLite C API: stepping statements, binding values in their stored
 * forms, reading columns back as QVariants or as pool cells, and owning prepared statements. Any
 * failure is thrown as a runtime::VbError through raiseSqlite. The Cell overload of bind passes
 * text and other values to the QVariant overload, and ColumnReader::read falls back to
 * detail::read for every case it does not handle itself. A ColumnReader keeps state from row to
 * row of one column: a small cache of recent texts and the day of the last date it read.
 */
#include "ado/sqlite_p.h"

#include "ado/error.h"
#include "ado/values.h"
#include "runtime/datetext.h"

#include <QDateTime>
#include <QStringEncoder>
#include <cstring>
#include <limits>

namespace ado::detail {

namespace {

// Qt's seeded string hash (QHash and QSet of texts) runs AVX-512 code that leaves the upper
// halves of the vector registers in use, and the C library's string functions on such a
// CPU never clear them. Until something does, every SSE instruction of SQLite waits on
// them: a query runs at about half its speed (bench/bench_recordset, the recordset against
// plain SQLite, shows it).
void clearUpperVectorHalves()
{
#if defined(__x86_64__) && defined(__GNUC__)
    // Static, so the CPU check runs only once; vzeroupper is an AVX instruction, and the clobber
    // list tells the compiler the xmm registers do not survive it.
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        asm volatile("vzeroupper" ::
                         : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
                           "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
#endif
}

} // namespace

void raiseSqlite(sqlite3* db, int code, sqlite3_stmt* stmt)
{
    int extended = code;
    QString message;
    // The connection's extended code is used only when its low byte equals `code`; otherwise it
    // may belong to an earlier error, and the plain code is reported without a message.
    if (db && (sqlite3_extended_errcode(db) & 0xff) == (code & 0xff)) {
        extended = sqlite3_extended_errcode(db);
        message = QString::fromUtf8(sqlite3_errmsg(db));
    }
    // The statement's SQL text, when known, goes into the error text.
    const char* sql = stmt ? sqlite3_sql(stmt) : nullptr;
    throw runtime::VbError{sqliteErrorNumber(extended, message), sqliteErrorText(extended, message, sql)};
}

int step(sqlite3_stmt* stmt)
{
    // The hook is asked only for a writing statement that has not started, so a write that steps
    // several times can fail only before its first step.
    if (!sqlite3_stmt_readonly(stmt) && !sqlite3_stmt_busy(stmt)) {
        const int injected = injectedWriteFailure(sqlite3_db_handle(stmt));
        if (injected != SQLITE_OK) {
            const char* sql = sqlite3_sql(stmt);
            throw runtime::VbError{sqliteErrorNumber(injected), sqliteErrorText(injected, QString(), sql)};
        }
    }
    // Runs before every step, since Qt code may have run in between.
    clearUpperVectorHalves();
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return rc;
    // raiseSqlite never returns, so nothing follows it.
    raiseSqlite(sqlite3_db_handle(stmt), rc, stmt);
}

int execRaw(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void bind(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (isNull(value)) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool: rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0); break;
        // Reads the int straight from the variant's data, skipping a conversion.
        case QMetaType::Int: rc = sqlite3_bind_int64(stmt, index, *static_cast<const int*>(value.constData())); break;
        case QMetaType::QString: {
            // Short texts (nearly all) go through a buffer on the stack.
            const QString& text = *static_cast<const QString*>(value.constData());
            // Each UTF-16 unit takes at most 3 UTF-8 bytes (a surrogate pair makes 4 from 2
            // units), so 256 units fit in the buffer; SQLITE_TRANSIENT makes SQLite copy it before
            // the stack frame ends.
            if (text.size() <= 256) {
                char utf8[3 * 256];
                QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
                const char* end = encoder.appendToBuffer(utf8, text);
                rc = sqlite3_bind_text(stmt, index, utf8, int(end - utf8), SQLITE_TRANSIENT);
            } else {
                const QByteArray bytes = text.toUtf8();
                rc = sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            }
            break;
        }
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::LongLong: rc = sqlite3_bind_int64(stmt, index, value.toLongLong()); break;
        case QMetaType::ULong:
        case QMetaType::ULongLong: rc = sqlite3_bind_int64(stmt, index, qint64(value.toULongLong())); break;
        case QMetaType::Double:
        case QMetaType::Float: rc = sqlite3_bind_double(stmt, index, value.toDouble()); break;
        case QMetaType::QDateTime: {
            char text[32];
            const int n = storedDateTime(*static_cast<const QDateTime*>(value.constData()), text);
            // A length of 0 or less means the date-time could not be written as text: it binds as
            // NULL.
            rc = n > 0 ? sqlite3_bind_text(stmt, index, text, n, SQLITE_TRANSIENT) : sqlite3_bind_null(stmt, index);
            break;
        }
        case QMetaType::QDate: {
            const QByteArray text = storedDateTime(runtime::naiveDateTime(value.toDate())).toUtf8();
            rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        // Any other type binds as its string form.
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        raiseSqlite(sqlite3_db_handle(stmt), rc, stmt);
}

void bind(sqlite3_stmt* stmt, int index, const Cell& cell, const CellPool& pool)
{
    int rc = SQLITE_OK;
    switch (cell.kind) {
    case Cell::Empty: rc = sqlite3_bind_null(stmt, index); break;
    // All three kinds keep their value in cell.number.
    case Cell::Int:
    case Cell::LongLong:
    case Cell::Bool: rc = sqlite3_bind_int64(stmt, index, cell.number); break;
    case Cell::Double: rc = sqlite3_bind_double(stmt, index, cell.real); break;
    case Cell::DateTime: {
        char text[32];
        // A DateTime cell holds milliseconds since 1970 in UTC, as ColumnReader::read builds it.
        const int n = storedDateTime(QDateTime::fromMSecsSinceEpoch(cell.number, Qt::UTC), text);
        rc = sqlite3_bind_text(stmt, index, text, n, SQLITE_TRANSIENT);
        break;
    }
    // The QVariant overload reports its own errors, hence the return.
    case Cell::Text: bind(stmt, index, QVariant(pool.textOf(cell))); return;
    case Cell::Other: bind(stmt, index, pool.otherOf(cell)); return;
    }
    if (rc != SQLITE_OK)
        raiseSqlite(sqlite3_db_handle(stmt), rc, stmt);
}

namespace {

QVariant wholeNumber(sqlite3_int64 v, DataType type)
{
    // Only adBigInt always gets a qlonglong. With adInteger, 5 becomes int 5, but 3000000000 is
    // out of int range and becomes a qlonglong.
    if (type != adBigInt && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return QVariant(int(v));
    return QVariant(qlonglong(v));
}

QString text(sqlite3_stmt* stmt, int i)
{
    // sqlite3_column_text must come before sqlite3_column_bytes, which then counts the UTF-8 form.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt, i));
}

} // namespace

QVariant read(sqlite3_stmt* stmt, int i, DataType type)
{
    const int storage = sqlite3_column_type(stmt, i);
    if (storage == SQLITE_NULL)
        return QVariant();
    // The declared type is tried first; each break falls through to the storage-class switch
    // below.
    switch (type) {
    case adBoolean:
        // A nonzero integer or float is true; other storage classes fall through.
        if (storage == SQLITE_INTEGER)
            return sqlite3_column_int64(stmt, i) != 0;
        if (storage == SQLITE_FLOAT)
            return sqlite3_column_double(stmt, i) != 0.0;
        break;
    case adDate:
    case adDBTimeStamp:
        if (storage == SQLITE_TEXT) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            const QDateTime dt = parseStoredDateTime(p, sqlite3_column_bytes(stmt, i));
            // A text that does not parse as a date-time is returned as text by the fallback.
            if (dt.isValid())
                return dt;
        }
        break;
    case adSingle:
    case adDouble:
    case adCurrency:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return sqlite3_column_double(stmt, i);
        break;
    default:
        // Any storage class but blob is read as text, so an integer 42 in a text column reads as
        // "42".
        if (isTextType(type) && storage != SQLITE_BLOB)
            return text(stmt, i);
        if (isWholeNumberType(type) && storage == SQLITE_INTEGER)
            return wholeNumber(sqlite3_column_int64(stmt, i), type);
        break;
    }
    // The declared type does not fit what is stored (or there is none): the storage class.
    switch (storage) {
    case SQLITE_INTEGER: return wholeNumber(sqlite3_column_int64(stmt, i), type);
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT: return text(stmt, i);
    // Only SQLITE_BLOB is left here.
    default: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        return QByteArray(p, sqlite3_column_bytes(stmt, i));
    }
    }
}

Cell ColumnReader::text(const char* bytes, int size, CellPool& pool)
{
    // Shares only texts up to 64 bytes, and after 256 lookups only while at least half of them
    // hit. With 300 lookups and 140 hits, 280 < 300 stops sharing; m_lookups then no longer grows,
    // so it stays stopped.
    constexpr int Longest = 64, Trial = 256;
    const bool sharing = size <= Longest && (m_lookups < Trial || m_hits * 2 >= m_lookups);
    if (!sharing)
        return pool.text(QString::fromUtf8(bytes, size));
    ++m_lookups;
    // One slot per hash among 32: a new text whose hash picks a used slot replaces its entry.
    Seen& seen = m_seen[qHash(QByteArrayView(bytes, size)) % m_seen.size()];
    // The bytes are compared, because an equal slot does not mean an equal text.
    if (seen.used && seen.bytes.size() == size && std::memcmp(seen.bytes.constData(), bytes, size_t(size)) == 0) {
        ++m_hits;
        return seen.cell;
    }
    seen.used = true;
    // A copy is kept, because SQLite's buffer is not valid after the next step.
    seen.bytes = QByteArray(bytes, size);
    seen.cell = pool.text(QString::fromUtf8(bytes, size));
    return seen.cell;
}

Cell ColumnReader::read(sqlite3_stmt* stmt, int i, CellPool& pool)
{
    // The value itself, read through once: each column call would look it up again. A
    // connection is used by one thread at a time, which is what this needs.
    sqlite3_value* value = sqlite3_column_value(stmt, i);
    const int storage = sqlite3_value_type(value);
    if (storage == SQLITE_NULL)
        return Cell();
    // Builds the cell directly, with the same int range rule as wholeNumber.
    if (storage == SQLITE_INTEGER && isWholeNumberType(m_type)) {
        const sqlite3_int64 v = sqlite3_value_int64(value);
        Cell cell;
        cell.number = v;
        const bool small =
            m_type != adBigInt && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
        cell.kind = small ? Cell::Int : Cell::LongLong;
        return cell;
    }
    if (storage == SQLITE_TEXT) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int size = sqlite3_value_bytes(value);
        if (isTextType(m_type))
            return text(bytes, size, pool);
        DateTimeParts parts;
        if ((m_type == adDate || m_type == adDBTimeStamp) && parseStoredParts(bytes, size, &parts)) {
            // The day's start is recomputed only when this key changes, so consecutive rows of one
            // day skip the QDate work.
            const int dayKey = parts.year * 10000 + parts.month * 100 + parts.day;
            if (dayKey != m_dayKey) {
                const QDate day(parts.year, parts.month, parts.day);
                m_dayKey = dayKey;
                m_dayValid = day.isValid();
                // Days since the epoch times 86400000 milliseconds per day.
                m_dayStart = (day.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * 86400000;
            }
            if (m_dayValid) {
                Cell cell;
                cell.kind = Cell::DateTime;
                // For example, 01:02:03 adds (62 * 60 + 3) * 1000 = 3723000 ms.
                cell.number = m_dayStart + ((parts.hour * 60 + parts.minute) * 60 + parts.second) * qint64(1000);
                return cell;
            }
        }
    }
    // Every other case, an invalid day included, goes through detail::read and is stored in the
    // pool.
    return pool.cell(detail::read(stmt, i, m_type));
}

Statement::Statement(sqlite3* db, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    // `tail` points to the text after the first statement.
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        // A throwing constructor leaves no object to destroy, so the statement is finalized here.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        raiseSqlite(db, rc);
    }
    // SQL of only blanks or comments prepares without error but yields no statement.
    if (!m_stmt) // only blanks or comments
        raiseError(ErrCommandText, QStringLiteral("Die SQL-Anweisung ist leer."));
    // Only blanks and semicolons may follow: "A; ;" passes, "A; B" throws, as does a trailing
    // comment.
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            raiseError(ErrCommandText, QStringLiteral("Es ist nur eine SQL-Anweisung erlaubt."));
        }
    }
}

// sqlite3_finalize accepts a null statement.
Statement::~Statement() { sqlite3_finalize(m_stmt); }

} // namespace ado::detail
