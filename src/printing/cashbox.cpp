/*
 * Opens the cash drawer in one of two ways, chosen by the drawer mode, and adds every failure to
 * the caller's notices. OpenCashBox trims the settings text in place and then chooses. In the
 * printer mode, an empty text sends the pulse over a raw job on LPT1, and any other text sends it
 * through a print job begun from that text. In the drawer-card mode, the command line is read from
 * FDoorSet and started detached. Any other mode adds a notice naming the unknown mode.
 */
#include "printing/cashbox.h"

#include "core/aissettings.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "platform/print/rawprinter.h"
#include "platform/vbrt/vbrt.h"
#include "printing/prnjob.h"

#include <QProcess>

namespace {

void drawerFailed(WorkResult& notices, const QString& description)
{
    notices.Fail(QStringLiteral("驱动钱箱失败！\r\n") + description, QString());
}

// The pulse straight to the first parallel port.
void pulseToLpt1(WorkResult& notices)
{
    QString why;
    auto job = print::RawPrinter::Open(QStringLiteral("LPT1"), QString(), &why);
    if (!job) {
        drawerFailed(notices, why);
        return;
    }
    // Write and End are joined by ||, so End is skipped when the write fails, and the job's own
    // error text becomes the reason.
    if (!job->Write(CashDrawerPulse) || !job->End())
        drawerFailed(notices, job->Error());
}

void pulseToPrinter(const QString& setupText, WorkResult& notices)
{
    PrnJob job;
    // PrnBegin is given the same notices, so anything it reports comes before this drawer failure,
    // which carries no reason of its own.
    if (!PrnBegin(QStringLiteral("L"), job, setupText, QStringLiteral("驱动钱箱"), notices)) {
        drawerFailed(notices, QString());
        return;
    }
    // A write failure arrives as a vb::VbError, and its description becomes the reason; returning
    // here means PrnEnd is not reached for that job.
    try {
        PrnWriteBytes(job, CashDrawerPulse);
    } catch (const vb::VbError& e) {
        drawerFailed(notices, e.description());
        return;
    }
    if (!PrnEnd(QStringLiteral("L"), job, notices))
        drawerFailed(notices, QString());
}

QString drawerProgram()
{
    const QString doorSet = GetAisSet(QStringLiteral("FDoorSet"), QStringLiteral("处理NULL=T")).toString();
    return GetParaValue(doorSet, QStringLiteral("驱动程序"), QString(), QString());
}

void startDrawerProgram(WorkResult& notices)
{
    const QString commandLine = drawerProgram();
    if (commandLine.isEmpty()) {
        notices.Fail(QStringLiteral("没有指定钱箱驱动程序名字！"), G().AppTitle);
        return;
    }
    // splitCommand honours quotes, so a program path containing blanks must be quoted; a line of
    // only blanks yields no words and counts as no program named.
    QStringList args = QProcess::splitCommand(commandLine);
    if (args.isEmpty()) {
        notices.Fail(QStringLiteral("没有指定钱箱驱动程序名字！"), G().AppTitle);
        return;
    }
    QProcess p;
    p.setProgram(args.takeFirst());
    p.setArguments(args);
    if (!p.startDetached()) {
        QString why = p.errorString();
        // Some start failures leave no real reason text, so those are replaced by a message naming
        // the program that could not be started.
        if (why.isEmpty() || why == QStringLiteral("Unknown error"))
            why = QStringLiteral("无法启动程序“%1”").arg(p.program());
        drawerFailed(notices, why);
    }
}

} // namespace

void OpenCashBox(const QString& doorMode, QString& setupText, WorkResult& notices)
{
    setupText = vb::Trim(setupText);
    if (doorMode == QStringLiteral("打印机驱动")) {
        if (setupText.isEmpty())
            pulseToLpt1(notices);
        else
            pulseToPrinter(setupText, notices);
    } else if (doorMode == QStringLiteral("钱箱卡驱动")) {
        startDrawerProgram(notices);
    } else {
        notices.Fail(QStringLiteral("开钱箱方式'") + doorMode + QStringLiteral("'未知！"), QString(), NoticeIcon::None);
    }
}
