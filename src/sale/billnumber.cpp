/*
 * Works out the next POS bill number from the last one stored for a workstation. ProposeBillNumber
 * first fills serial and number from GetBillNo. It then reads the workstation's last bill number
 * from MMPos and replaces Number with word code, POS number and the next daily sequence. Made is
 * set only when that read succeeds; otherwise Message explains why.
 */
#include "sale/billnumber.h"

#include "core/billno.h"
#include "platform/db/recordset.h"

#include <algorithm>

namespace {

QString trailingDigits(const QString& text)
{
    qsizetype i = text.size();
    // Only ASCII digits count, so a full-width digit ends the tail.
    while (i > 0 && text[i - 1].isDigit() && text[i - 1].unicode() < 128)
        --i;
    return text.mid(i);
}

} // namespace

QString NextPosSequence(const QString& last, const QString& today)
{
    const QString trimmed = last.trimmed();
    // Only the text after the last '-' is examined.
    const QString tail = trailingDigits(trimmed.mid(trimmed.lastIndexOf(u'-') + 1));
    // With today as an 8-character T, a tail T0012 gives T0013 and T9999 gives T10000. A tail of 8
    // digits or fewer, or one for another day, restarts at T0001.
    if (tail.size() <= 8 || tail.left(8) != today)
        return today + QStringLiteral("0001");
    const QString sequence = tail.mid(8);
    const qint64 next = sequence.toLongLong() + 1;
    // The sequence keeps its own width, never less than four; a longer number is not cut.
    const int width = int(std::max<qsizetype>(4, sequence.size()));
    return today + QStringLiteral("%1").arg(next, width, 10, QLatin1Char('0'));
}

QString PosBillNumber(const QString& wordCode, const QString& posNo, const QString& sequence)
{
    return wordCode + u'-' + posNo + u'-' + sequence;
}

BillNumberProposal ProposeBillNumber(db::Connection& conn, const QString& billType, const QString& word,
                                     const QString& wordCode, const QString& posNo, const QString& today)
{
    BillNumberProposal p;
    qint32 serial = 0;
    qint32 number = 0;
    QString options;
    // An empty return means GetBillNo succeeded; otherwise Serial and Number stay empty.
    if (GetBillNo(QString(), billType, word, serial, number, options).isEmpty()) {
        p.Serial = QString::number(serial);
        p.Number = QString::number(number);
    }
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("Select FBillNo From MMPos Where FPosNo= ?"), conn, {vb::Variant(posNo)})) {
        p.Message = QStringLiteral("读取POS设置表失败！");
        p.Description = rs.LastError().Description;
        return p;
    }
    if (rs.Eof()) {
        p.Message = QStringLiteral("没有找到指定工作端，本机工作端编号设置错误！");
        return p;
    }
    const vb::Variant last = rs.Fields(0).Value();
    rs.Close();
    // A NULL stored number counts as empty text, which starts today's sequence at 0001.
    p.Number = PosBillNumber(wordCode, posNo, NextPosSequence(last.isNull() ? QString() : last.toString(), today));
    p.Made = true;
    return p;
}
