#pragma once
// The report template: a small JSON description of our own, kept under the template's file
// name. It gives the sheets in order (name, hidden), their column widths, cell texts and
// formats, page header and footer texts, the workbook's defined names and the built-in
// macros its workbooks carry. Nothing in it is ever executed.
//
//   { "sheets": [ { "name": "Zählblatt", "hidden": false,
//                   "columns": [ { "columns": "A:A", "width": 12 } ],
//                   "formats": [ { "range": "B9:F38", "numberFormat": "0", "border": true } ],
//                   "cells": [ { "ref": "A1", "value": "Zählblatt", "bold": true } ],
//                   "pageSetup": { "centerHeader": "…", "rightFooter": "…" } } ],
//     "names": [ { "name": "Spieler1", "ref": "Zählblatt!B3" } ],
//     "macros": [ "FormatGameChart" ] }
//
// A spreadsheet file under the template's name (the build writes one for the desktop) gives
// the built-in description: its content cannot be read back.

#include <QByteArray>
#include <memory>

namespace sheet {

class Workbook;

// The description of the program's own template quma.xlt.
QByteArray builtInTemplate();

// Fills an empty workbook from a description; raises 1004 for content that is no template.
void applyTemplate(Workbook& workbook, const QByteArray& description);

} // namespace sheet
