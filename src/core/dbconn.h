#pragma once
// Database connections, transactions and SQL values.
//
// Every database file of the system is opened through one connection text (OpenDatabase,
// CloseDatabase). The windows that work in the account set share one connection,
// AisConnection(), which they take with OpenAisDB when they load and give back with
// CloseAisDB when they unload; an open count keeps it open while anyone holds it. TransState
// tells an error path whether a rollback is due. SqlQuote and NullToEmpty carry values between
// SQL text and the program.
//
// The routines return "" on success and otherwise the error's description; they show nothing
// (a window shows the error through core/ui/dbconnbox.h). Everything runs on the one GUI
// thread.
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/variant.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace db { class Field; }

// The password that the connection text names unless the installation sets another one.
// The database files are plain SQLite files protected by the permissions of their folder;
// the password is carried in the connection text and encrypts nothing.
inline const QString DefaultDatabasePassword = QStringLiteral("kx19930417");

// The settings behind the connection text.
struct DatabaseSettings {
    // The folder named for the workgroup file; empty: the folder of the running program.
    QString ProgramFolder;
    QString Password = DefaultDatabasePassword;
};
DatabaseSettings& DbSettings();

// The program folder (the program's home): DbSettings().ProgramFolder, else the folder of the
// running program; without a trailing separator.
QString ProgramFolder();

// The connection text of the database file `file` (a full path, taken as given).
QString ConnectionText(const QString& file);

// Opens `conn` on `file` (an open connection is closed first). `dialect` is "ACCESS" in every
// caller. A window shows the error titled "打开数据库".
QString OpenDatabase(const QString& dialect, db::Connection& conn, const QString& file);

// Closes `conn`; nothing to do for a null or closed connection. A window shows the error
// titled "关闭数据库".
QString CloseDatabase(db::Connection* conn);

// The shared connection to the account set's file DataPath/AisDbName. It exists from its
// first use to the end of the program.
db::Connection& AisConnection();

// How many users hold AisConnection; 0 at start. A caller that must close the connection
// whatever the count sets it to 1 and calls CloseAisDB.
extern qint32 AisOpenCount;

// "" at start, then "BEGIN" after BeginTrans, "COMMIT" after CommitTrans, "ROLL" after a
// rollback. An error path rolls back only when it reads "BEGIN". Kept by AisTransaction; no
// routine sets it by hand.
extern QString TransState;

// The transaction guard of a save on the shared connection: keeps TransState.
class AisTransaction : public db::Transaction {
public:
    AisTransaction();
};

// The file of the account set in use: DataPath and AisDbName joined.
QString AisDbPath();

// Takes the shared connection: counts when it is open on the current account set, else
// (re)opens it on AisDbPath() with the count 1. A failed open leaves the count as it was.
// A window shows the error titled "打开帐套数据库".
QString OpenAisDB();

// The account-set upgrade: run on the shared connection right after OpenAisDB opened a file,
// it returns "" or the reason the file cannot be used (the connection is then closed again and
// OpenAisDB fails with it). The program registers it at start, beside its windows, since the
// upgrade lives in the schema, which builds on this library; none registered: nothing is checked.
using AccountSetUpgrade = std::function<QString(db::Connection& conn)>;
// Registers the upgrade; returns the one it replaces (so that a test can put it back).
AccountSetUpgrade RegisterAccountSetUpgrade(AccountSetUpgrade upgrade);

// Gives the shared connection back; the call that brings the count to 0 closes it. A window
// shows the error titled "关闭数据库".
QString CloseAisDB();

// Closes the shared connection whatever its count, for leaving the account set: the count
// goes to 0. "" or the description of a failed close (a window shows it titled "关闭数据库").
// Leases taken before give back nothing afterwards, so that they cannot close a connection
// taken anew since.
QString CloseAisConnection();

// A hold on the shared connection for as long as the lease lives: Take() opens it (or counts
// one more holder), Release() or the end of the lease gives it back, once. A window keeps one
// as a member and takes it in its load step; nobody sets the count by hand.
class AisLease {
public:
    AisLease() = default;
    ~AisLease() { Release(); }
    AisLease(const AisLease&) = delete;
    AisLease& operator=(const AisLease&) = delete;

    // "" when the connection is held (also when it was already); else the error's description
    // (a window shows it titled "打开帐套数据库") and nothing is held.
    QString Take();
    // Gives the connection back when this lease holds it; "" or the description of a failed
    // close (a window shows it titled "关闭数据库").
    QString Release();
    bool Held() const { return held_; }

private:
    bool held_ = false;
    quint64 round_ = 0;   // the connection's round when taken: see CloseAisConnection
};

// Closes the shared connection and puts the count, the remembered file name and TransState
// back to their state at start (for tests, and for nothing else).
void ResetAisConnection();

// The text with every single quote doubled, for use inside '…' in SQL text.
QString SqlQuote(const QString& text);

// The field's value; for a Null value an empty value by the field's ADO type: "" for dates
// and texts, the integer 0 for numbers, False for yes/no, "" for any other type.
vb::Variant NullToEmpty(const db::Field& field);
vb::Variant NullToEmpty(const vb::Variant& value, int adoType);
