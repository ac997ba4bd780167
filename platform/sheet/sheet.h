#pragma once
// An in-process spreadsheet: application, workbooks, worksheets, ranges, charts. Members
// carry the spreadsheet's own names; collections are small proxies (workbooks(),
// worksheets(), charts()). Every failure raises the runtime's error type (runtime::VbError)
// with the spreadsheet's numbers (sheet/value.h). Workbooks live in memory until the
// application saves them as .xlsx (save()) and hands the files to the desktop (handOver(),
// sheet/handover.h); releasing the application discards what was not saved.
//
// Each object has its own header; this one includes them all.

#include "sheet/application.h"
#include "sheet/chart.h"
#include "sheet/workbook.h"
#include "sheet/worksheet.h"
