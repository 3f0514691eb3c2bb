#pragma once
// The program-wide values of the run: constants, branding and workstation values, the open
// account set, the logged-in operator and the main windows. One instance per process, read
// and written by name through G(); tests start from a clean set with ResetGlobals().
//
// One GUI thread reads and writes these values; they carry no locks.
#include <QPointer>
#include <QString>
#include <QtGlobal>

// The main windows are held by pointer only: the values themselves use no widget.
class QWidget;

// The three numbers of the text scrambler's key: the modulus and the exponent pair that
// ScrambleText and UnscrambleText use. The modulus exceeds every character code (codes run
// from -32768 to 255) and the product of two numbers below it fits in 32 bits.
struct ScrambleKeyNumbers {
    qint32 Modulus = 0;
    qint32 ScrambleExponent = 0;    // passed to ScrambleText
    qint32 UnscrambleExponent = 0;  // passed to UnscrambleText
};

// The key every installation uses unless its settings name another one. Texts stored
// scrambled can be read back only with the key that scrambled them.
inline constexpr ScrambleKeyNumbers DefaultScrambleKey{43139, 17, 2513};

// The character that stands on both sides of the comma in DefaultListSep. It is taken from
// the Unicode private use area, so that it never occurs in text an operator types.
inline constexpr char16_t ListSepMarkChar = u'\uF8F5';

struct Globals {
    // Constants; never changed during the run.
    QString Base64Alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    QString DefaultListSep =
        QString(QChar(ListSepMarkChar)) + QLatin1Char(',') + QChar(ListSepMarkChar);
    QString ServiceItemText = QStringLiteral("服务项目");
    qint32 SqlTrue = -1;
    qint32 SqlFalse = 0;

    // The scrambler key for the branding texts of the workstation file (a setting).
    ScrambleKeyNumbers ScrambleKey = DefaultScrambleKey;

    // Branding values: defaults until the splash window reads the workstation file.
    QString AppTitle = QStringLiteral("行业管理软件");
    QString MakerLine;
    QString SeriesNo = QStringLiteral("7400");
    QString SeriesCode;
    QString DeskTerm;
    qint32 VersionMajor = 4;
    qint32 VersionMinor = 0;
    qint32 VersionRevision = 0;

    // Workstation values from MMPosSet.
    QString PosNo;
    QString StorageNo;
    QString SqlServer;
    QString SqlUser;
    QString SqlPassword;
    QString SqlDatabase;
    QString DataPath;

    // Derived values.
    QString SeriesId;     // SeriesCode followed by SeriesNo, e.g. HYK7400
    QString RegKeyPath;   // "Software\Quennard\" followed by SeriesId
    QString AisDbName;    // database file of the account set in use
    QString AisKindText;  // the account-set kind text
    // The main window has closed the account set (before a restore, or an opening that failed)
    // and opened none since: nothing that works in an account set opens until one is opened.
    bool AisClosed = false;

    // The logged-in operator.
    QString OperatorName;
    QString OperatorLevel;     // "A" for ADMIN, "B" for everyone else
    QString OperatorRights;    // the operator's rights text (key=T items joined by ",")
    QString OperatorNo;        // empty for ADMIN
    QString ShiftId;
    QString OperatorPassword;  // the stored form of the password, never the plain text

    // The main window and the navigation page; null while they do not exist. The pointers
    // clear themselves when the window is deleted.
    QPointer<QWidget> MainForm;
    QPointer<QWidget> NavForm;

    // Sets SeriesId and RegKeyPath from SeriesCode and SeriesNo.
    void UpdateSeriesValues();
};

// The one instance of the run.
Globals& G();

// Puts every value back to its initial state (for tests, and for nothing else).
void ResetGlobals();
