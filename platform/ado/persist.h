#pragma once
// A recordset saved to a file of its own: the field list and all rows, as the running-match
// backup and every other saved recordset use it.
//
// The file (all numbers little-endian):
//   magic "QUMA-RS\n" (8 bytes), format version (u32, currently 1), body length (u64),
//   body, SHA-256 of everything before it (32 bytes).
// The body: field count (u32); per field its name (u32 byte count + UTF-8), type,
// defined size and attributes (i32 each); row count (u32); per row one value per field,
// each a kind byte (0 = Null) followed by the value: text as u32 byte count + UTF-8,
// whole numbers as i32 or i64, doubles as their IEEE-754 bits (u64), Yes/No as one byte,
// date-times as calendar fields (year i32, month, day, hour, minute, second u8 each),
// dates as year, month, day. Date-times are naive local values: a change of time zone
// between saving and loading does not shift them.
//
// Saving replaces the file atomically; a failed save leaves the old file as it was. A new
// file is created readable and writable by its owner only (0600).
// Loading takes a file whole or not at all.

#include "ado/types.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace ado {

// Raised by loadImage for a file that is torn, truncated, damaged or not a saved recordset.
inline constexpr int ErrBadImageFile = 321;

struct RecordsetImage {
    QList<FieldDef> fields;
    QList<QVariantList> rows;
};

// Values: an invalid QVariant (Null), QString, int, qlonglong, double, bool, QDateTime
// (whole seconds; milliseconds are dropped; UTC or offset date-times are turned into local time)
// and QDate. Each row holds exactly one value per field.
// Throws runtime::VbError: 13 for a value of another type, 5 for a row of the wrong
// length, 75 when the file cannot be written (the old file then stays as it was).
void saveImage(const RecordsetImage& image, const QString& path);

// Throws runtime::VbError: 53 for a missing file, 75 for one that cannot be read,
// ErrBadImageFile for a torn, damaged or foreign file.
RecordsetImage loadImage(const QString& path);

} // namespace ado
