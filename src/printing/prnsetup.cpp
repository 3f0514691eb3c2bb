/*
 * Holds the print settings dialog's rules apart from its widgets. PrnSetupParam carries the
 * request and the result between the opener and the dialog. PrnSetupKeys and the PrnSetupKey enum
 * index the same 34 keys, so values passed as a vector line up with keys by position in
 * MergePrintSetupValues. A target made only of digits switches the styles and the save to report
 * mode. The save holds the shared connection through AisLease and releases it before turning the
 * result into the message the dialog shows.
 */
#include "printing/prnsetup.h"

#include "core/dbconn.h"
#include "core/optiontext.h"
#include "platform/vbrt/vbrt.h"
#include "printing/printsetup.h"
#include "printing/prnsetpaper.h"

#include <QRegularExpression>

// One global record shared by every opener of the dialog; it is filled before the dialog opens and
// read after it closes.
PrnSetupParamRecord PrnSetupParam;

const QStringList& PrnSetupKeys()
{
    // The position of each key must match its PrnSetupKey value (KeyPRN = 0 … KeyCurrency = 33);
    // inserting a key in one list and not in the other shifts every later value onto the wrong
    // key.
    static const QStringList keys{
        "PRN", "FROM", "TO", "W", "H", "T", "B", "L", "R", "O", "P", "SCOPE",
        "BT1", "BT2", "BT3", "YBT1", "YBT2", "YBT3", "XJ1", "XJ2", "XJ3", "DR", "COPIES", "PL",
        "KHS", "MRPRN", "BGX", "BZDW", "YM", "CZY", "DYSJ", "SAVE&PRINT", "语言", "货币"};
    return keys;
}

QString PrnSetupInitialValue(int key)
{
    // Keys without a case here, W, H and P among them, start as "".
    switch (key) {
    case KeyPRN: return DefaultPrinterName;
    case KeyFROM: return QStringLiteral("123");
    case KeyTO: return QStringLiteral("999");
    case KeyT: return QStringLiteral("15");
    case KeyB:
    case KeyL:
    case KeyR: return QStringLiteral("10");
    case KeyO: return QStringLiteral("1");
    case KeySCOPE: return QStringLiteral("ALL");
    case KeyBT1: return QStringLiteral("2");
    case KeyBT2:
    case KeyYBT2:
    case KeyXJ2: return QStringLiteral("宋体");
    case KeyBT3: return QStringLiteral("20");
    case KeyYBT1: return QStringLiteral("7");
    case KeyYBT3:
    case KeyXJ3: return QStringLiteral("12");
    case KeyXJ1: return QStringLiteral("6");
    case KeyCOPIES: return QStringLiteral("1");
    case KeyKHS: return QStringLiteral("3");
    case KeySAVEPRINT: return QStringLiteral("F");
    default: return QString();
    }
}

bool PrnSetupReportMode(const QString& target)
{
    // Digits only: "80001" is report mode; "", "-1" and " 80001" are not.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(target).hasMatch();
}

QStringList PrnSetupStyles(const QString& target)
{
    // A report offers only the plain report style, whatever its ID.
    if (PrnSetupReportMode(target))
        return {QStringLiteral("普通报表")};
    if (target == QStringLiteral("销货单"))
        return {QStringLiteral("普通"), QStringLiteral("58mm"), QStringLiteral("58mm(单品多行打印)"),
                QStringLiteral("75mm"), QStringLiteral("120mm")};
    if (target == QStringLiteral("交班单"))
        return {QStringLiteral("58mm"), QStringLiteral("75mm"), QStringLiteral("120mm"), QStringLiteral("158mm")};
    return {QStringLiteral("普通")};
}

int PrnSetupStartTab(const QString& startTab)
{
    // "2abc" → 2, "4.7" → 4 (truncated), "0.5", "" or "5" → 1.
    const double n = LeadingNumber(startTab);
    if (n < 1 || n > 4)
        return 1;
    return int(n);
}

QString MergePrintSetupValues(const QString& setupText, const std::vector<QString>& values)
{
    QString text = setupText;
    const QStringList& keys = PrnSetupKeys();
    // Only as many keys as there are values are visited; extra values are ignored.
    for (int k = 0; k < keys.size() && k < int(values.size()); ++k)
        if (GetLineValue(text, keys[k], QString()) != values[std::size_t(k)])
            text = SetLineValue(text, keys[k], values[std::size_t(k)]);
    return text;
}

int PaperRowForSize(double widthMm, double heightMm, double& customWidth, double& customHeight)
{
    // Rounded half to even before the comparison: 210.4 × 297 → 210 × 297 → row 1 (A4); 190.5
    // rounds to 190.
    const double w = vb::Round(widthMm, 0);
    const double h = vb::Round(heightMm, 0);
    const std::vector<PaperEntry>& papers = PaperList();
    for (std::size_t i = 0; i < papers.size(); ++i) {
        // The custom row is compared against the caller's current custom size rather than its
        // listed 0 × 0.
        const bool custom = papers[i].Code == 256;
        const double pw = custom ? customWidth : papers[i].WidthMm;
        const double ph = custom ? customHeight : papers[i].HeightMm;
        if (pw == w && ph == h)
            return int(i);
    }
    // No row matched: the custom row takes the rounded size, and the last index (14) is returned.
    customWidth = w;
    customHeight = h;
    return int(papers.size()) - 1;
}

QString SavePrintSetupToTarget(const QString& target, const QString& setupText, WorkResult& connection)
{
    AisLease ais;
    // A non-empty text means the connection could not be taken; it is returned as the failure
    // message and nothing is saved.
    const QString opened = ais.Take();
    if (!opened.isEmpty())
        return opened;
    QString error;
    bool saved = false;
    const bool report = PrnSetupReportMode(target);
    // The digits are read as a 64-bit number and narrowed to qint32 for the report ID.
    if (report)
        saved = SaveReportPrintSetup(AisConnection(), qint32(target.toLongLong()), setupText, &error);
    else
        saved = SaveBillPrintSetup(AisConnection(), target, setupText, &error);
    // Released before the result is judged, so a failed close is recorded even after a good save.
    if (const QString closeError = ais.Release(); !closeError.isEmpty())
        connection.Add(closeError, QStringLiteral("关闭数据库"));
    if (saved)
        return QString();
    // The dialog's message: the store's failure text, CR LF, then the reason from the save
    // routine.
    return (report ? QStringLiteral("更新报表设置表失败！") : QStringLiteral("更新单据字表失败！"))
           + QStringLiteral("\r\n") + error;
}
