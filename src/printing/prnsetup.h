#pragma once
// The rules of the print settings dialog (dlgPrnSetup) without its widgets: the parameter
// record, the keys it edits in their order with their first values, the print styles it
// offers, the merge of its values into the settings text, the paper by size, and the save.
#include "core/workresult.h"
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

// The record the openers fill before opening dlgPrnSetup and read after it has closed.
struct PrnSetupParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Tag MEMBER Tag)
    Q_PROPERTY(QString Result MEMBER Result)
    Q_PROPERTY(QString StartTab MEMBER StartTab)
    Q_PROPERTY(QString SetupText MEMBER SetupText)
    Q_PROPERTY(QString Target MEMBER Target)
public:
    QString Tag;        // element 1: not read
    QString Result;     // "OK" after 确定, "CANCEL" after 取消, "ERROR" when it did not open
    QString StartTab;   // the tab shown first, 1 to 4 (anything else: 1)
    QString SetupText;  // in: the window's settings text; out: the edited text
    QString Target;     // a bill type, or a report ID written as digits (report mode)
};
extern PrnSetupParamRecord PrnSetupParam;

// The keys the dialog holds a value for, in the order in which missing keys are appended.
const QStringList& PrnSetupKeys();
enum PrnSetupKey {
    KeyPRN = 0, KeyFROM, KeyTO, KeyW, KeyH, KeyT, KeyB, KeyL, KeyR, KeyO, KeyP, KeySCOPE,
    KeyBT1, KeyBT2, KeyBT3, KeyYBT1, KeyYBT2, KeyYBT3, KeyXJ1, KeyXJ2, KeyXJ3, KeyDR, KeyCOPIES,
    KeyPL, KeyKHS, KeyMRPRN, KeyBGX, KeyBZDW, KeyYM, KeyCZY, KeyDYSJ, KeySAVEPRINT, KeyLanguage,
    KeyCurrency, PrnSetupKeyCount
};
// The value a key starts with when the text does not hold it ("" for most; P, W and H come
// from the printer).
QString PrnSetupInitialValue(int key);

// Report mode: the target is a number.
bool PrnSetupReportMode(const QString& target);
// The styles offered for the target.
QStringList PrnSetupStyles(const QString& target);
// The tab shown first: the number StartTab begins with, 1 when it is not 1 to 4.
int PrnSetupStartTab(const QString& startTab);

// Each value that differs from the text's own (a missing key reading as "") is set with
// SetLineValue; every other line stays as it was.
QString MergePrintSetupValues(const QString& setupText, const std::vector<QString>& values);

// The paper row (0-based index into PaperList()) of a size in millimetres, rounded half to
// even: the first row of that size; none: the user's own row, which then takes the size
// (customWidth, customHeight receive it).
int PaperRowForSize(double widthMm, double heightMm, double& customWidth, double& customHeight);

// Writes the text to the target's store (the bill type's rows or the report's "打印" row) on
// the shared connection, held for the save. "" on success, else the message of
// the failure as the dialog shows it. A failed close of the connection is added to
// `connection`, which the dialog shows first.
QString SavePrintSetupToTarget(const QString& target, const QString& setupText, WorkResult& connection);
