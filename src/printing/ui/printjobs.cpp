/*
 * Wraps each print routine that reports through a WorkResult in a same-named overload without that
 * argument, for windows to call. Every wrapper hands its arguments to shownPrintRoutine. That
 * helper creates an empty WorkResult, runs the routine with it, shows what was collected and then
 * passes back the routine's return value, if there is one. Each call gets its own WorkResult, so
 * notices never carry over from one print call to the next.
 */
#include "printing/ui/printjobs.h"

#include "core/ui/workresultbox.h"

#include <type_traits>

namespace {
// Runs `routine` with a fresh WorkResult, shows what it reported and passes its result on.
template <class Routine>
auto shownPrintRoutine(Routine&& routine)
{
    WorkResult notices;
    // This is chosen at compile time from the routine's return type. A void routine takes this
    // branch, so auto deduces void. Any other routine takes the else branch and returns its
    // result.
    if constexpr (std::is_void_v<decltype(routine(notices))>) {
        routine(notices);
        ShowWorkResult(notices);
    } else {
        // The result is held in a local so that ShowWorkResult runs before the return. Writing
        // return routine(notices) would leave the function before the notices were shown.
        auto result = routine(notices);
        ShowWorkResult(notices);
        return result;
    }
}
} // namespace

bool PrnBegin(const QString& mode, PrnJob& job, const QString& setupText, const QString& title)
{
    // The inner call has one more argument than this function, so overload resolution picks the
    // routine that takes a WorkResult rather than this wrapper. The same holds for every wrapper
    // below; dropping that argument would make the call recurse.
    return shownPrintRoutine([&](WorkResult& n) { return PrnBegin(mode, job, setupText, title, n); });
}

bool PrnEnd(const QString& mode, PrnJob& job)
{
    return shownPrintRoutine([&](WorkResult& n) { return PrnEnd(mode, job, n); });
}

void PrnMove(const QString& mode, PrnJob& job, const QString& direction, double distanceMm)
{
    // The lambda has no return statement, so it is void and shownPrintRoutine takes its void
    // branch.
    shownPrintRoutine([&](WorkResult& n) { PrnMove(mode, job, direction, distanceMm, n); });
}

bool PrnSetPaper(qint16 orientation, qint16 paperCode, qint32 widthTenths, qint32 heightTenths,
                 QString& printerName)
{
    // printerName is captured by reference, so the routine is given the caller's own string, not a
    // copy kept in the lambda.
    return shownPrintRoutine([&](WorkResult& n) {
        return PrnSetPaper(orientation, paperCode, widthTenths, heightTenths, printerName, n);
    });
}

bool PrnSetPaperFromSetup(const QString& setupText)
{
    return shownPrintRoutine([&](WorkResult& n) { return PrnSetPaperFromSetup(setupText, n); });
}

void ShowPrintFailure(const QString& stepText, const QString& description)
{
    // Unlike the other wrappers, this one forwards to a routine of another name, PrintFailure. Its
    // messages are shown the same way as any other print notice.
    shownPrintRoutine([&](WorkResult& n) { PrintFailure(stepText, description, n); });
}

void OpenCashBox(const QString& doorMode, QString& setupText)
{
    // setupText is a non-const reference, and the lambda captures it by reference, so the routine
    // receives the caller's variable.
    shownPrintRoutine([&](WorkResult& n) { OpenCashBox(doorMode, setupText, n); });
}

void PrintBillPage(const QString& billName, qint32 serialNum, const QString& setupText)
{
    shownPrintRoutine([&](WorkResult& n) { PrintBillPage(billName, serialNum, setupText, n); });
}

void PrintCardAddPage(qint32 serialNum, const QString& setupText)
{
    shownPrintRoutine([&](WorkResult& n) { PrintCardAddPage(serialNum, setupText, n); });
}

void PrintCardMarkPage(qint32 serialNum, const QString& setupText)
{
    shownPrintRoutine([&](WorkResult& n) { PrintCardMarkPage(serialNum, setupText, n); });
}

void PrintCardSendPage(qint32 serialNum, const QString& setupText)
{
    shownPrintRoutine([&](WorkResult& n) { PrintCardSendPage(serialNum, setupText, n); });
}

void PrintGatherPage(qint32 serialNum, const QString& setupText)
{
    shownPrintRoutine([&](WorkResult& n) { PrintGatherPage(serialNum, setupText, n); });
}

void PrintPaymentPage(qint32 serialNum, const QString& setupText)
{
    shownPrintRoutine([&](WorkResult& n) { PrintPaymentPage(serialNum, setupText, n); });
}

void PrintCardAddSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString& style)
{
    shownPrintRoutine([&](WorkResult& n) { PrintCardAddSlip(serialNum, setupText, deviceMode, style, n); });
}

void PrintCardMarkSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString& style)
{
    shownPrintRoutine([&](WorkResult& n) { PrintCardMarkSlip(serialNum, setupText, deviceMode, style, n); });
}

void PrintCardSendSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString& style)
{
    shownPrintRoutine([&](WorkResult& n) { PrintCardSendSlip(serialNum, setupText, deviceMode, style, n); });
}

void PrintGLBillPage(const QString& billType, qint32 serialNum, const QString& setupText)
{
    shownPrintRoutine([&](WorkResult& n) { PrintGLBillPage(billType, serialNum, setupText, n); });
}

void PrintGLBillSlip(const QString& billType, qint32 serialNum, const QString& setupText, const QString& deviceMode,
                     const QString& style)
{
    shownPrintRoutine([&](WorkResult& n) { PrintGLBillSlip(billType, serialNum, setupText, deviceMode, style, n); });
}

void PrintFilmPage(qint32 serialNum, const QString& setupText)
{
    shownPrintRoutine([&](WorkResult& n) { PrintFilmPage(serialNum, setupText, n); });
}

void PrintFilmSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString& style)
{
    shownPrintRoutine([&](WorkResult& n) { PrintFilmSlip(serialNum, setupText, deviceMode, style, n); });
}

void PrintGatherSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString& style)
{
    shownPrintRoutine([&](WorkResult& n) { PrintGatherSlip(serialNum, setupText, deviceMode, style, n); });
}

void PrintPaymentSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString& style)
{
    shownPrintRoutine([&](WorkResult& n) { PrintPaymentSlip(serialNum, setupText, deviceMode, style, n); });
}

void PrintCardCntAddSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString& style)
{
    shownPrintRoutine([&](WorkResult& n) { PrintCardCntAddSlip(serialNum, setupText, deviceMode, style, n); });
}

void PrintSalesSlip(const QString& billName, const QString& serialNum, const QString& setupText,
                    const vb::Variant& extra, const QString& deviceMode, const QString& style)
{
    shownPrintRoutine(
        [&](WorkResult& n) { PrintSalesSlip(billName, serialNum, setupText, extra, deviceMode, style, n); });
}
