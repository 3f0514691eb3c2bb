#include "core/aissettings.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"
#include "platform/vbrt/vbrt.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

AisSettingEntry* findEntry(const QString& name)
{
    const QString wanted = name.toUpper();
    for (AisSettingEntry& entry : AisSettingsCache())
        if (entry.Name.toUpper() == wanted)
            return &entry;
    return nullptr;
}

// The empty value that stands for Null when the reader asks for it ("处理NULL=T").
vb::Variant emptyOfType(int adoType)
{
    switch (adoType) {
    case 7: case 134: case 135:                                // dates and times
    case 129: case 130: case 200: case 201: case 202: case 203: // texts
        return vb::Variant(QString());
    case 2: case 3: case 4: case 5: case 6: case 17: case 20: case 131:
        return vb::Variant(0);
    case 11:
        return vb::Variant(false);
    default:
        return vb::Variant::empty();
    }
}

// The value as the column of ADO type `adoType` stores it. Throws vb::VbError (type mismatch,
// overflow) for a value the column cannot take.
vb::Variant valueForColumn(const vb::Variant& value, int adoType)
{
    if (value.isNull())
        return value;
    switch (adoType) {
    case 7: case 133: case 134: case 135: {
        const QDateTime d = vb::CDate(value);
        if (!d.isValid())
            throw vb::VbError(vb::vbErrTypeMismatch);
        return vb::Variant(d);
    }
    case 2:
        return vb::Variant::integer(vb::CInt(value));
    case 3: case 17: case 20:
        return vb::Variant(vb::CLng(value));
    case 4: case 5: case 131:
        return vb::Variant(vb::CDbl(value));
    case 6:
        return vb::Variant(vb::CCur(value));
    case 11:
        return vb::Variant(vb::CBool(value));
    default:
        return vb::Variant(vb::CStr(value));
    }
}

// Reads the entry's column afresh from the table into the cache. When the table cannot be
// read the cached value stays; the reader shows no message.
void refreshEntry(AisSettingEntry& entry)
{
    AisLease ais;
    if (!ais.Take(false).isEmpty())
        return;
    db::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT ") + entry.Name + QStringLiteral(" FROM MMAisSet"), AisConnection()) && !rs.Eof())
        entry.Value = rs.Fields(0).Value();
    rs.Close();
    ais.Release(false);
}

} // namespace

std::vector<AisSettingEntry>& AisSettingsCache()
{
    static std::vector<AisSettingEntry> cache;
    return cache;
}

void ResetAisSettingsCache()
{
    AisSettingsCache().clear();
}

bool LoadAisSettings()
{
    AisLease ais;
    if (!ais.Take(true).isEmpty())
        return false;

    QString message;
    std::vector<AisSettingEntry> loaded;
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("MMAisSet"), AisConnection())) {
        message = QStringLiteral("打开帐套信息设置表失败！");
    } else if (rs.Eof() || rs.Bof()) {
        message = QStringLiteral("访问帐套信息设置表记录失败！");
    } else {
        rs.MoveFirst();
        loaded.reserve(std::size_t(rs.FieldCount()));
        for (int i = 0; i < rs.FieldCount(); ++i) {
            db::Field f = rs.Fields(i);
            loaded.push_back(AisSettingEntry{f.Name(), f.Value(), f.Type()});
        }
    }
    rs.Close();

    const bool ok = message.isEmpty();
    if (ok)
        AisSettingsCache() = std::move(loaded);
    else
        MsgBox(message, vbCritical, G().AppTitle);
    ais.Release(false);
    return ok;
}

vb::Variant GetAisSet(const QString& name, const QString& options)
{
    const QString comma = QStringLiteral(",");
    AisSettingEntry* entry = findEntry(name);
    if (!entry)
        return vb::Variant::null();
    if (GetParamValue(options, QStringLiteral("刷新"), QString(), comma) == u"T")
        refreshEntry(*entry);
    if (entry->Value.isNull() && GetParamValue(options, QStringLiteral("处理NULL"), QString(), comma) == u"T")
        return emptyOfType(entry->Type);
    return entry->Value;
}

bool SetAisSet(const QString& name, const vb::Variant& value)
{
    AisLease ais;
    if (!ais.Take(true).isEmpty())
        return false;

    const QString step = QStringLiteral("更新帐套设置表失败！");
    bool ok = false;
    AisSettingEntry* entry = findEntry(name);
    if (!entry) {
        MsgBox(QStringLiteral("帐套信息字段'") + name + QStringLiteral("'不存在！") + CrLf, vbCritical,
               G().AppTitle);
    } else {
        bool failed = false;
        QString description;
        vb::Variant stored;
        try {
            stored = valueForColumn(value, entry->Type);
        } catch (const vb::VbError& e) {
            failed = true;
            description = e.description();
        }
        if (!failed) {
            // The table has one row; the value goes in as a bound parameter of the column's type.
            // No settings row to write into: the value did not reach the database.
            if (!db::ExecuteOneRow(AisConnection(), QStringLiteral("UPDATE MMAisSet SET ") + entry->Name + QStringLiteral("= ?"),
                                   db::Params{stored})) {
                failed = true;
                description = AisConnection().LastError().Description;
            }
        }
        if (failed) {
            MsgBox(step + CrLf + description, vbCritical, G().AppTitle);
        } else {
            entry->Value = stored;
            ok = true;
        }
    }
    ais.Release(true);
    return ok;
}
