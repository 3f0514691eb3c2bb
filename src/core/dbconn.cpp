/*
 * Keeps the one connection to the account-set file that windows share, with its holders counted in
 * AisOpenCount. OpenAisDB opens it on AisDbPath() or adds a holder, CloseAisDB takes one away and
 * closes at zero, and AisLease wraps the pair so that each lease gives back at most once. A change
 * of G().AisDbName since the last successful open forces a close and a fresh open.
 * CloseAisConnection and ResetAisConnection advance aisRound so that leases taken earlier give
 * back nothing. The file also builds the connection text from DbSettings, opens and closes other
 * database files, and turns Null into typed empty values.
 */
#include "core/dbconn.h"

#include "core/aisfilehold.h"
#include "core/dberrortext.h"
#include "core/globals.h"
#include "platform/db/datatype.h"
#include "platform/db/recordset.h"

#include <QCoreApplication>
#include <utility>

qint32 AisOpenCount = 0;
QString TransState;

namespace {

// The account-set file name with which AisConnection was last opened successfully.
QString AisOpenDbName;

// The upgrade is a function-local static, so it exists at its first use whatever the order of
// static initialisation.
AccountSetUpgrade& accountSetUpgrade()
{
    static AccountSetUpgrade upgrade;
    return upgrade;
}

// Opens `conn` on `file` with the connection text; "" or the error's description.
QString openWithConnectionText(db::Connection& conn, const QString& file)
{
    if (conn.Open(ConnectionText(file)))
        return QString();
    // The SQLite code and text go through DbErrorDescription together with the file, so a missing
    // or unreadable file is named in the message.
    return DbErrorDescription(conn.LastError().SqliteCode, conn.LastError().Description, file);
}

} // namespace

QString ProgramFolder()
{
    QString folder = DbSettings().ProgramFolder;
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    // Trailing separators are dropped but a lone "/" is kept, so "C:/app//" becomes "C:/app" and
    // ConnectionText can append "/system.mdw".
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

DatabaseSettings& DbSettings()
{
    static DatabaseSettings settings;
    return settings;
}

QString ConnectionText(const QString& file)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file
           + QStringLiteral(";Jet OLEDB:System Database=") + ProgramFolder()
           + QStringLiteral("/system.mdw;Persist Security Info=False;Jet OLEDB:Database Password=")
           + DbSettings().Password;
}

QString OpenDatabase(const QString& dialect, db::Connection& conn, const QString& file)
{
    QString error;
    if (conn.State() != db::adStateClosed) {
        conn.Close();
        // The old connection must be closed before the new file is opened; a connection that
        // stays open on the old file is a failure, not a success.
        if (conn.State() != db::adStateClosed)
            error = conn.LastError().Description;
    }
    if (error.isEmpty()) {
        // Upper-casing makes the dialect case-insensitive: "access" and "Access" both open. Any
        // other text leaves conn unopened and returns an error that names the dialect.
        if (dialect.toUpper() == u"ACCESS")
            error = openWithConnectionText(conn, file);
        else
            error = QStringLiteral("不支持的数据库类型“") + dialect + QStringLiteral("”。");
    }
    return error;
}

QString CloseDatabase(db::Connection* conn)
{
    // A null or already closed connection counts as success.
    if (!conn || conn->State() == db::adStateClosed)
        return QString();
    if (conn->Close())
        return QString();
    const QString error = conn->LastError().Description;
    return error;
}

AccountSetUpgrade RegisterAccountSetUpgrade(AccountSetUpgrade upgrade)
{
    // std::exchange installs the new upgrade and hands back the previous one, which may be empty.
    return std::exchange(accountSetUpgrade(), std::move(upgrade));
}

db::Connection& AisConnection()
{
    static db::Connection connection;
    return connection;
}

QString AisDbPath()
{
    QString folder = G().DataPath;
    // DataPath is trimmed as in ProgramFolder: DataPath "D:/data/" and AisDbName "a.mdb" give
    // "D:/data/a.mdb". An empty DataPath gives AisDbName alone.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    if (folder.isEmpty())
        return G().AisDbName;
    return folder + u'/' + G().AisDbName;
}

QString OpenAisDB()
{
    db::Connection& conn = AisConnection();
    // AisOpenDbName changes only on a successful open. After a failed open on a new name, each
    // later call therefore takes this branch again and retries from a count of 0.
    if (G().AisDbName != AisOpenDbName) {
        // Another account set: the connection on the old file goes, the count starts again.
        if (conn.State() == db::adStateOpen && !conn.Close()) {
            const QString error = conn.LastError().Description;
            return error;
        }
        AisOpenCount = 0;
    }
    // When the connection is not closed on the same account set, only the holder count grows and
    // the upgrade does not run again.
    if (conn.State() != db::adStateClosed) {
        ++AisOpenCount;
        return QString();
    }
    QString error = openWithConnectionText(conn, AisDbPath());
    // The upgrade runs only after a fresh open. When it rejects the file, the connection is closed
    // again and neither the name nor the count changes, so the next OpenAisDB starts over.
    if (error.isEmpty() && accountSetUpgrade()) {
        error = accountSetUpgrade()(conn);
        if (!error.isEmpty())
            conn.Close();
    }
    if (!error.isEmpty())
        return error;
    AisOpenDbName = G().AisDbName;
    AisOpenCount = 1;
    return QString();
}

QString CloseAisDB()
{
    db::Connection& conn = AisConnection();
    // A connection that is not open resets the count to 0 instead of lowering it, so a stale count
    // does not outlive a close done elsewhere.
    const bool open = conn.State() == db::adStateOpen;
    if (open)
        --AisOpenCount;
    else
        AisOpenCount = 0;
    // Only the release that brings the count to exactly 0 closes the connection: a count of 2 goes
    // to 1 and stays open, and 1 goes to 0 and closes.
    if (open && AisOpenCount == 0 && !conn.Close()) {
        const QString error = conn.LastError().Description;
        return error;
    }
    return QString();
}

namespace {
// Counts the forced closes: a lease from an earlier round has nothing left to give back.
quint64 aisRound = 0;
} // namespace

QString CloseAisConnection()
{
    // Advancing the round first makes every earlier lease skip CloseAisDB. Setting the count to 1
    // makes this CloseAisDB the call that reaches 0.
    ++aisRound;
    AisOpenCount = 1;
    return CloseAisDB();
}

namespace {
// A second connection, opened straight on AisDbPath() without the connection text; AisOpenCount
// does not count it.
db::Connection& heldAisFile()
{
    static db::Connection connection;
    return connection;
}
} // namespace

QString HoldAisFile()
{
    if (heldAisFile().Open(AisDbPath()))
        return QString();
    return heldAisFile().LastError().Description;
}

void ReleaseAisFile()
{
    heldAisFile().Close();
}

bool AisFileHeld()
{
    return heldAisFile().State() == db::adStateOpen;
}

QString AisLease::Take()
{
    // A second Take on the same lease neither opens nor counts again, so one lease stands for at
    // most one holder.
    if (held_)
        return QString();
    const QString error = OpenAisDB();
    held_ = error.isEmpty();
    round_ = aisRound;
    return error;
}

QString AisLease::Release()
{
    if (!held_)
        return QString();
    held_ = false;
    // A lease from before a forced close only marks itself free. Lowering the count here would
    // take away a count that belongs to holders who opened the connection after that close.
    if (round_ != aisRound)
        return QString();
    return CloseAisDB();
}

void ResetAisConnection()
{
    ReleaseAisFile();
    AisConnection().Close();
    // The round advances after the close, so leases still alive give back nothing against the
    // fresh state.
    ++aisRound;
    AisOpenCount = 0;
    AisOpenDbName.clear();
    TransState.clear();
}

AisTransaction::AisTransaction() : db::Transaction(AisConnection(), &TransState) {}

QString SqlQuote(const QString& text)
{
    QString quoted = text;
    // For example, O'Brien becomes O''Brien; the caller still writes the surrounding quotes.
    quoted.replace(u'\'', QStringLiteral("''"));
    return quoted;
}

vb::Variant NullToEmpty(const vb::Variant& value, int adoType)
{
    if (!value.isNull())
        return value;
    // Each listed numeric type gives the integer 0, adBoolean gives false, and every other type,
    // dates included, gives the empty text.
    switch (adoType) {
    case db::adSmallInt:
    case db::adInteger:
    case db::adSingle:
    case db::adDouble:
    case db::adCurrency:
    case db::adUnsignedTinyInt:
    case db::adBigInt:
    case db::adNumeric:
        return vb::Variant(0);
    case db::adBoolean:
        return vb::Variant(false);
    default:   // dates, texts and every other type
        return vb::Variant(QString());
    }
}

vb::Variant NullToEmpty(const db::Field& field)
{
    return NullToEmpty(field.Value(), field.Type());
}
