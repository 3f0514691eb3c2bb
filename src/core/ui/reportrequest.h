#pragma once
// The request that opens the modal report window (FrmReportClone, by its registered name) on
// report `reportId` (the number as text; the window trims it), with `table` as both designer
// tables and `extraWhere` as the fixed condition. `special` "选择单据" with its `specialArg`
// opens it to pick a bill; both are written empty otherwise, so that a list is never a picker
// whatever the last opener left in the record. Shown modally over its opener unless the caller
// chooses otherwise; the window writes "ERROR" into Mode when it cannot load and is then never
// shown.
#include "platform/ui/windowregistry.h"

OpenRequest ReportWindowRequest(const QString& reportId, const QString& table = QString(),
                                const QString& extraWhere = QString(), const QString& special = QString(),
                                const QString& specialArg = QString());
