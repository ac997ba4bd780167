#pragma once
// The constants of the old data-access API, with their old values: callers pass them
// as they always did.

#include <QList>
#include <QString>
#include <QVariant>

namespace ado {

enum ObjectState : int {
    adStateClosed = 0,
    adStateOpen = 1,
    adStateConnecting = 2,
    adStateExecuting = 4,
    adStateFetching = 8
};

enum CursorLocation : int { adUseServer = 2, adUseClient = 3 };

enum CursorType : int {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3
};

enum LockType : int {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum CommandType : int {
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdUnknown = 8,
    adCmdFile = 256,
    adCmdTableDirect = 512,
};

enum ConnectMode : int { adModeUnknown = 0, adModeRead = 1, adModeWrite = 2, adModeReadWrite = 3 };

enum AffectEnum : int { adAffectCurrent = 1, adAffectGroup = 2, adAffectAll = 3, adAffectAllChapters = 4 };

enum ResyncEnum : int { adResyncUnderlyingValues = 1, adResyncAllValues = 2 };

enum SearchDirection : int { adSearchBackward = -1, adSearchForward = 1 };

enum PositionEnum : int { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

enum FilterGroup : int { adFilterNone = 0 };

// The status a handler of a Will... event sets to refuse the operation.
enum EventStatus : int {
    adStatusOK = 1,
    adStatusErrorsOccurred = 2,
    adStatusCantDeny = 3,
    adStatusCancel = 4,
    adStatusUnwantedEvent = 5
};

enum EditMode : int { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };

enum EventReason : int {
    adRsnAddNew = 1,
    adRsnDelete = 2,
    adRsnUpdate = 3,
    adRsnUndoUpdate = 4,
    adRsnUndoAddNew = 5,
    adRsnUndoDelete = 6,
    adRsnRequery = 7,
    adRsnResynch = 8,
    adRsnClose = 9,
    adRsnMove = 10,
    adRsnFirstChange = 11,
    adRsnMoveFirst = 12,
    adRsnMoveNext = 13,
    adRsnMovePrevious = 14,
    adRsnMoveLast = 15,
};

enum DataType : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adVariant = 12,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adChar = 129,
    adWChar = 130,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
};

enum FieldAttribute : int {
    adFldUpdatable = 0x4,
    adFldUnknownUpdatable = 0x8,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldRowID = 0x100,
    adFldKeyColumn = 0x8000,
};

// The definition of one field of a recordset.
struct FieldDef {
    QString name;
    DataType type = adVariant;
    int definedSize = 0;
    int attributes = 0;

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

// A column that a saved file carries after a recordset's own fields, which the recordset
// does not hold: the same value in every row, or in the last row only (null in the others).
struct SavedColumn {
    FieldDef field;
    QVariant value;
    bool lastRowOnly = false;
};

// Values of a field travel as QVariant: an invalid QVariant is Null; text is QString;
// whole numbers int or qlonglong; floating point double; Yes/No bool; dates and times
// naive local values in whole seconds (runtime/datetext.h: a QDateTime in Qt::UTC; one of
// another kind given in counts by its wall-clock date and time).

} // namespace ado
