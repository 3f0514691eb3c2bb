/*
 * Builds the request without opening anything. Every element is written on each call, so the
 * record holds only this opener's values. Mode carries both the opening mode and the status that
 * the opener tests with IsError.
 */
#include "core/ui/reportrequest.h"

OpenRequest ReportWindowRequest(const QString& reportId, const QString& table, const QString& extraWhere,
                                const QString& special, const QString& specialArg)
{
    OpenRequest request;
    request.className = QStringLiteral("FrmReportClone");
    request.writes = {{QStringLiteral("Mode"), QStringLiteral("BROWSER")},
                      {QStringLiteral("ReportId"), reportId},
                      {QStringLiteral("Table1"), table},
                      {QStringLiteral("Table2"), table},
                      {QStringLiteral("ExtraWhere"), extraWhere},
                      {QStringLiteral("Special"), special},
                      {QStringLiteral("SpecialArg"), specialArg}};
    request.statusElement = QStringLiteral("Mode");
    request.test = StatusTest::IsError;
    request.show = ShowAs::ModalOwned;
    return request;
}
