/*
 * Builds the catalogue of account-set objects by creating a throwaway account set and reading its
 * SQLite master table, then mirrors that list into the workstation file's MMCreateObject table.
 * AccountSetObjects computes the list once and caches it. RefreshObjectCatalog creates the
 * catalogue table when it is absent, compares the stored rows with the cached list in FSN order,
 * and rewrites all of them inside one transaction only when any row differs.
 */
#include "schema/objectcatalog.h"

#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "schema/accountset.h"
#include "schema/workstation.h"

#include <QTemporaryDir>

const std::vector<CatalogObject>& AccountSetObjects()
{
    // Initialised on the first call only; a failure leaves the empty list cached for the rest of
    // the run, so every later call also gets an empty list.
    static const std::vector<CatalogObject> objects = [] {
        std::vector<CatalogObject> all;
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("catalog.ais"));
        // CreateAccountSet reports success with an empty string. The connection and recordset are
        // declared after the folder, so they are destroyed, and the file closed, before the
        // temporary folder is removed.
        if (!folder.isValid() || !CreateAccountSet(file, AccountSetInfo{QStringLiteral("POS"), {}, {}}).isEmpty())
            return all;
        db::Connection conn;
        db::Recordset rs;
        // The LIKE escape is needed because an unescaped underscore matches any character. The
        // subquery counts columns named FPeriod, so a table with one gets a count of 1, and
        // ordering by rowid keeps the order of creation.
        if (!conn.OpenReadOnly(file)
            || !rs.Open(QStringLiteral(
                            "SELECT m.type, m.name, m.sql, (SELECT COUNT(*) FROM pragma_table_info(m.name) p "
                            "WHERE p.name = 'FPeriod') FROM sqlite_master m WHERE m.type IN ('table', 'view') "
                            "AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY m.rowid"),
                        conn))
            return all;
        for (; !rs.Eof(); rs.MoveNext()) {
            CatalogObject o;
            const bool table = rs.Fields(0).Value().toString() == QStringLiteral("table");
            o.Type = table ? QStringLiteral("表") : QStringLiteral("视图");
            o.Name = rs.Fields(1).Value().toString();
            o.Jet = rs.Fields(2).Value().toString();
            o.Property = table && rs.Fields(3).Value().toLong() > 0 ? QStringLiteral("帐务") : QString();
            // The first object read gets SN 1, the second 2, and so on.
            o.SN = int(all.size()) + 1;
            all.push_back(o);
        }
        return all;
    }();
    return objects;
}

QString RefreshObjectCatalog(db::Connection& workstation)
{
    const std::vector<CatalogObject>& objects = AccountSetObjects();
    if (objects.empty())
        return QStringLiteral("无法生成帐套对象目录");
    {
        db::Recordset rs;
        // The table is created only when it is missing, and the structure version is raised but
        // never lowered.
        if (rs.Open(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'MMCreateObject'"),
                    workstation)
            && rs.Eof()) {
            rs.Close();
            for (const SchemaStep& step : ObjectCatalogSteps())
                if (!workstation.Execute(step.Sql))
                    return workstation.LastError().Description;
            if (workstation.StructureVersion() < WorkstationStructureVersion)
                workstation.SetStructureVersion(WorkstationStructureVersion);
        }
    }
    // The rows as they stand: nothing to do when they are the objects of this program.
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT FObjectName, FObjectType, FProperty, FSN, FJET FROM MMCreateObject ORDER BY FSN"),
                 workstation))
        return rs.LastError().Description;
    // A differing row count fails at once; otherwise the rows are compared pairwise in FSN order,
    // so index i must hold the object with SN i+1.
    bool same = rs.RecordCount() == qint64(objects.size());
    for (size_t i = 0; same && !rs.Eof(); rs.MoveNext(), ++i) {
        const CatalogObject& o = objects[i];
        same = rs.Fields(0).Value().toString() == o.Name && rs.Fields(1).Value().toString() == o.Type
               && rs.Fields(2).Value().toString() == o.Property && rs.Fields(3).Value().toLong() == o.SN
               && rs.Fields(4).Value().toString() == o.Jet;
    }
    rs.Close();
    if (same)
        return QString();
    db::Transaction trans(workstation);
    if (!trans.Ok())
        return trans.LastError().Description;
    // Every row is deleted and the full list written again, with FSQL left empty.
    if (!workstation.Execute(QStringLiteral("DELETE FROM MMCreateObject")))
        return workstation.LastError().Description;
    for (const CatalogObject& o : objects)
        if (!workstation.Execute(QStringLiteral("INSERT INTO MMCreateObject (FObjectName, FObjectType, FProperty, FSN, FJET, "
                                                "FSQL) VALUES (?, ?, ?, ?, ?, '')"),
                                 {o.Name, o.Type, o.Property, o.SN, o.Jet}))
            return workstation.LastError().Description;
    if (!trans.Commit())
        return trans.LastError().Description;
    return QString();
}
