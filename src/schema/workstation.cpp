/*
 * Creates the workstation file. WorkstationTableSteps creates MMPosSet, MMOemSet and, through
 * ObjectCatalogSteps, the catalogue MMCreateObject. CreateWorkstationFile appends one insert for
 * each of the first two tables and hands all the steps to CreateDatabaseFile under the name
 * "workstation", with WorkstationStructureVersion.
 */
#include "schema/workstation.h"

#include "core/globals.h"
#include "core/scrambler.h"

SchemaSteps WorkstationTableSteps()
{
    SchemaSteps steps;
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMPosSet (FPosNo TEXT(10), FSQL_Server TEXT(50), FSQL_User TEXT(50), "
        "FSQL_Password TEXT(50), FSQL_Database TEXT(50), FDataPath TEXT(255), FBackupPath TEXT(255), "
        "FDBMan_Password TEXT(50))")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMOemSet (FProductName MEMO, FCorpName MEMO, FProductVer MEMO, FZConSet MEMO, "
        "FStartPicSet MEMO, FStartPic LONGBINARY, FStartSet MEMO, FNavSet MEMO, FNavPic LONGBINARY, "
        "FLogoPicSet2 MEMO, FLogoPic2 LONGBINARY, FLogoPicSet MEMO, FLogoPic LONGBINARY, FCorpInfo MEMO)")));
    // The steps are moved out of the temporary vector that ObjectCatalogSteps returns.
    for (SchemaStep& step : ObjectCatalogSteps())
        steps.push_back(std::move(step));
    return steps;
}

SchemaSteps ObjectCatalogSteps()
{
    SchemaSteps steps;
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMCreateObject (FObjectName TEXT(50), FObjectType TEXT(10), FProperty TEXT(10), FSN LONG, "
        "FJET MEMO, FSQL MEMO)")));
    return steps;
}

QString CreateWorkstationFile(const QString& path, const WorkstationPosRow& pos,
                              const WorkstationBranding& branding)
{
    // The key is read once; all eight MMOemSet texts below are scrambled with it, the fixed
    // defaults included.
    const ScrambleKeyNumbers& key = G().ScrambleKey;
    SchemaSteps steps = WorkstationTableSteps();
    // The server, user, password and backup path are written as empty text. FDBMan_Password is not
    // in the column list, and the table declares no default for it, so it stays NULL.
    steps.push_back(SqlStep(
        QStringLiteral("INSERT INTO MMPosSet (FPosNo, FSQL_Server, FSQL_User, FSQL_Password, FSQL_Database, "
                       "FDataPath, FBackupPath) VALUES (?, '', '', '', ?, ?, '')"),
        {vb::Variant(pos.PosNo), vb::Variant(pos.SqlDatabase), vb::Variant(pos.DataPath)}));
    // Only the text columns get values; the picture columns and FNavSet and FLogoPicSet2 stay
    // NULL.
    steps.push_back(SqlStep(
        QStringLiteral("INSERT INTO MMOemSet (FProductName, FCorpName, FProductVer, FZConSet, FStartPicSet, "
                       "FStartSet, FLogoPicSet, FCorpInfo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {vb::Variant(ScrambleText(branding.ProductName, key)), vb::Variant(ScrambleText(branding.CorpName, key)),
         vb::Variant(ScrambleText(branding.ProductVer, key)), vb::Variant(ScrambleText(branding.ZConSet, key)),
         vb::Variant(ScrambleText(QStringLiteral("方式=默认"), key)),
         vb::Variant(ScrambleText(QStringLiteral("宽=480,高=320"), key)),
         vb::Variant(ScrambleText(QStringLiteral("方式=默认"), key)),
         vb::Variant(ScrambleText(branding.CorpInfo, key))}));
    // Returns CreateDatabaseFile's result unchanged.
    return CreateDatabaseFile(path, {NamedSteps{QStringLiteral("workstation"), steps}}, WorkstationStructureVersion);
}
