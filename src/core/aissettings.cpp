/*
 * Keeps the single row of MMAisSet as one process-wide vector of name, value and type entries.
 * LoadAisSettings fills it from a connection. GetAisSet finds an entry by name in any letter case,
 * and can re-read that one column or turn Null into an empty value. SetAisSet converts a value to
 * the column's ADO type, writes it with a one-row UPDATE, and only then updates the cache.
 * Functions that use the shared connection take an AisLease first and release it afterwards. The
 * overload that takes a connection uses the caller's connection instead.
 */
#include "core/aissettings.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

namespace {


AisSettingEntry* findEntry(const QString& name)
{
    // Both sides are upper-cased, so "fcurrperiod" finds "FCurrPeriod". The first match in column
    // order wins. The returned pointer stays valid only until the cache vector is next replaced or
    // cleared.
    const QString wanted = name.toUpper();
    for (AisSettingEntry& entry : AisSettingsCache())
        if (entry.Name.toUpper() == wanted)
            return &entry;
    return nullptr;
}

// The empty value that stands for Null when the reader asks for it ("处理NULL=T").
vb::Variant emptyOfType(int adoType)
{
    // Only the listed type numbers are mapped. Any other type, adDBDate included, falls to the
    // default and yields Empty.
    switch (adoType) {
    case db::adDate: case db::adDBTime: case db::adDBTimeStamp:                                // dates and times
    case db::adChar: case db::adWChar: case db::adVarChar: case db::adLongVarChar: case db::adVarWChar: case db::adLongVarWChar: // texts
        return vb::Variant(QString());
    case db::adSmallInt: case db::adInteger: case db::adSingle: case db::adDouble: case db::adCurrency:
    case db::adUnsignedTinyInt: case db::adBigInt: case db::adNumeric:
        return vb::Variant(0);
    case db::adBoolean:
        return vb::Variant(false);
    default:
        return vb::Variant::empty();
    }
}

// The value as the column of ADO type `adoType` stores it. Throws vb::VbError (type mismatch,
// overflow) for a value the column cannot take.
vb::Variant valueForColumn(const vb::Variant& value, int adoType)
{
    // Null passes through unconverted, so SetAisSet can write Null into a column of any type.
    if (value.isNull())
        return value;
    switch (adoType) {
    case db::adDate: case db::adDBDate: case db::adDBTime: case db::adDBTimeStamp: {
        // A value that CDate cannot turn into a valid date-time becomes a type mismatch here, so
        // an invalid QDateTime never reaches the UPDATE.
        const QDateTime d = vb::CDate(value);
        if (!d.isValid())
            throw vb::VbError(vb::vbErrTypeMismatch);
        return vb::Variant(d);
    }
    case db::adSmallInt:
        // CInt, CLng, CDbl, CCur and CBool raise the VbError that SetAisSet catches when the value
        // cannot be converted or is out of range.
        return vb::Variant::integer(vb::CInt(value));
    case db::adInteger: case db::adUnsignedTinyInt: case db::adBigInt:
        return vb::Variant(vb::CLng(value));
    case db::adSingle: case db::adDouble: case db::adNumeric:
        return vb::Variant(vb::CDbl(value));
    case db::adCurrency:
        return vb::Variant(vb::CCur(value));
    case db::adBoolean:
        return vb::Variant(vb::CBool(value));
    default:
        // Every other type, the text types included, stores the value's string form.
        return vb::Variant(vb::CStr(value));
    }
}

// Reads the entry's column afresh from the table into the cache. When the table cannot be
// read the cached value stays; the reader shows no message.
void refreshEntry(AisSettingEntry& entry)
{
    AisLease ais;
    // Take returns "" on success. Any error text means the connection could not be had, and the
    // entry keeps its cached value.
    if (!ais.Take().isEmpty())
        return;
    db::Recordset rs;
    // Only the first row is read. A failed Open or an empty table leaves entry.Value unchanged.
    if (rs.Open(QStringLiteral("SELECT ") + entry.Name + QStringLiteral(" FROM MMAisSet"), AisConnection()) && !rs.Eof())
        entry.Value = rs.Fields(0).Value();
    rs.Close();
    ais.Release();
}

} // namespace

std::vector<AisSettingEntry>& AisSettingsCache()
{
    // This function-local static is built on the first call and shared by every caller.
    static std::vector<AisSettingEntry> cache;
    return cache;
}

void ResetAisSettingsCache()
{
    AisSettingsCache().clear();
}

WorkResult LoadAisSettings()
{
    WorkResult result;
    AisLease ais;
    // A failed take returns at once, with the open-database step as the failure's caption, and
    // AisConnection is never touched.
    if (const QString error = ais.Take(); !error.isEmpty()) {
        result.Fail(error, QStringLiteral("打开帐套数据库"));
        return result;
    }
    result = LoadAisSettings(AisConnection());
    ais.Release();
    return result;
}

WorkResult LoadAisSettings(db::Connection& conn)
{
    WorkResult result;
    QString message;
    std::vector<AisSettingEntry> loaded;
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("MMAisSet"), conn)) {
        message = QStringLiteral("打开帐套信息设置表失败！");
    } else if (rs.Eof() || rs.Bof()) {
        message = QStringLiteral("访问帐套信息设置表记录失败！");
    } else {
        rs.MoveFirst();
        loaded.reserve(std::size_t(rs.FieldCount()));
        for (int i = 0; i < rs.FieldCount(); ++i) {
            db::Field f = rs.Fields(i);
            // One entry per field, in the recordset's column order, holding the field's name, its
            // current value and its ADO type number.
            loaded.push_back(AisSettingEntry{f.Name(), f.Value(), f.Type()});
        }
    }
    rs.Close();

    // The new entries replace the cache only when no message was set, so a failed open or an empty
    // table leaves the previous cache in place.
    if (message.isEmpty())
        AisSettingsCache() = std::move(loaded);
    else
        result.Fail(message, G().AppTitle);
    return result;
}

vb::Variant GetAisSet(const QString& name, const QString& options)
{
    const QString comma = QStringLiteral(",");
    AisSettingEntry* entry = findEntry(name);
    if (!entry)
        return vb::Variant::null();
    // An option missing from `options` reads as "", which counts as off; only an exact "T" turns
    // it on. For example, "刷新=T,处理NULL=T" refreshes first and then maps Null.
    if (GetParamValue(options, QStringLiteral("刷新"), QString(), comma) == u"T")
        refreshEntry(*entry);
    // The Null test runs after any refresh, so it sees the freshly read value.
    if (entry->Value.isNull() && GetParamValue(options, QStringLiteral("处理NULL"), QString(), comma) == u"T")
        return emptyOfType(entry->Type);
    return entry->Value;
}

WorkResult SetAisSet(const QString& name, const vb::Variant& value)
{
    WorkResult result;
    AisLease ais;
    if (const QString error = ais.Take(); !error.isEmpty()) {
        result.Fail(error, QStringLiteral("打开帐套数据库"));
        return result;
    }

    const QString step = QStringLiteral("更新帐套设置表失败！");
    AisSettingEntry* entry = findEntry(name);
    if (!entry) {
        result.Fail(QStringLiteral("帐套信息字段'") + name + QStringLiteral("'不存在！") + vb::vbCrLf, G().AppTitle);
    } else {
        bool failed = false;
        QString description;
        vb::Variant stored;
        try {
            // Conversion runs before any write, so a value the column cannot take is reported
            // without touching the table.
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
        if (failed)
            result.Fail(step + vb::vbCrLf + description, G().AppTitle);
        else
            entry->Value = stored;
    }
    // Release runs on every path after a successful Take. Its error is added rather than replacing
    // the result, so a successful write can still report a failed close.
    if (const QString error = ais.Release(); !error.isEmpty())
        result.Add(error, QStringLiteral("关闭数据库"));
    return result;
}
