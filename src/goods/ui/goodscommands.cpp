// The commands of the goods window: add, edit, delete and print. Add and edit open the list's
// editor (the goods editor for stocked goods, the record editor for the item lists), then
// write everything the editor handed back in one transaction: the editor's warehouse rows and
// bar codes, the uniqueness tests, the goods row and the used marks of its classes. A message
// box is shown only after the transaction has been committed or rolled back.
#include "goods/ui/dlggoods.h"

#include "core/globals.h"
#include "core/ui/reportrequest.h"
#include "core/optiontext.h"
#include "goods/ui/dlggoodsdlg.h"
#include "goods/goodsparam.h"
#include "goods/goodssave.h"
#include "goods/goodsstock.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/windowregistry.h"

#include <QComboBox>
#include <QPointer>
#include <QTableView>

namespace {

// Maps the class filter's "all classes" and "no class" entries to an empty value, so a new item is
// preset only with a real class picked in the filter boxes.
QString classBoxValue(const QString& text)
{
    return text == AllClassesItem || text == NoClassItem ? QString() : text;
}

// Finds a list column by field name, ignoring case, and returns -1 when the list has no such
// column; callers test for that before using element 5 + c.
int columnNamed(const std::vector<GoodsListColumn>& columns, const char* name)
{
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].FieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

} // namespace

// The maintenance right is the "SP-SET" code in the operator's rights. A refusal is reported here,
// so callers only return.
bool dlgGoods::CheckMaintainRight()
{
    if (HasRight(QStringLiteral("SP-SET"), G().OperatorRights))
        return true;
    MsgBox(QStringLiteral("您无“") + QStringLiteral("商品维护") + QStringLiteral("”权限！"), vbInformation,
           QStringLiteral("权限检测"));
    return false;
}

// Returns true only when the editor closed with values to save. For the goods editor, element 2
// must hold "OK" and neither "CANCEL" nor "ERROR". classUpdate is set whenever "CLASSUPDATE"
// appears, even after a cancel, so the caller refreshes the class boxes either way. The record
// editor path never sets it.
bool dlgGoods::OpenItemEditor(const QString& mode, const QString& usedFlag, bool keepCode, bool& classUpdate)
{
    GoodsDlgParam[1] = mode;
    GoodsDlgParam[2] = GoodsParam.Kind;
    GoodsDlgParam[5] = usedFlag;
    if (!def_->ItemEditor) {
        GoodsDlgParam.KeepCode = keepCode;
        // The QPointer turns null if the editor is destroyed while shown, so the delete below
        // cannot free it a second time.
        QPointer<dlgGoods_Dlg> editor = new dlgGoods_Dlg(this);
        editor->load();
        // When load() refuses to open, it leaves "ERROR" in element 2. The editor is then deleted
        // unseen, and the result is false.
        if (!GoodsDlgParam[2].contains(QStringLiteral("ERROR")))
            ShowModal(editor);
        delete editor.data();
        const QString result = GoodsDlgParam[2];
        if (result.contains(QStringLiteral("CLASSUPDATE")))
            classUpdate = true;
        return !result.contains(QStringLiteral("CANCEL")) && !result.contains(QStringLiteral("ERROR"))
               && result.contains(QStringLiteral("OK"));
    }
    // The record editor writes nothing: its values come back in SetDlgParam.
    for (int i = 5; i <= 40; ++i)
        SetDlgParam[i] = GoodsDlgParam[i];
    // These are set after the copy, so element 5 copied above is replaced by the used mark, and
    // elements 1 and 2 carry the mode and kind.
    SetDlgParam[1] = mode;
    SetDlgParam[2] = GoodsParam.Kind;
    SetDlgParam[5] = usedFlag;
    OpenRequest request;
    request.className = QStringLiteral("dlgSet_Dlg");
    request.statusElement = QStringLiteral("Kind");  // SetDlgParam[2]: "ERROR" when it refused to load
    request.test = StatusTest::IsError;
    request.show = ShowAs::ModalOwned;
    // When the record editor was not shown, nothing is copied back, and the elements keep what the
    // caller set.
    if (OpenWindow(request, this).outcome != OpenOutcome::Shown)
        return false;
    for (int i = 5; i <= 40; ++i)
        GoodsDlgParam[i] = SetDlgParam[i];
    const QString result = SetDlgParam[2];
    // Unlike the goods editor path, the result is compared whole here: any text other than exactly
    // "CANCEL" or "ERROR" counts as a save.
    return result != u"CANCEL" && result != u"ERROR";
}

// Writes the editor's values for a new item (add) or for grid row row in one transaction, and
// returns the outcome that drives the caller's reopen loop. The outer loop runs a second pass only
// when the stock of an edited item changed under it. That pass leaves the stored stock as it is.
dlgGoods::SaveOutcome dlgGoods::SaveItem(bool add, int row)
{
    const GoodsListDefinition& d = *def_;
    const std::vector<GoodsListColumn>& columns = d.Columns;
    // List column c maps to parameter element 5 + c: column 0 is the used mark in element 5, and
    // column 1 is the code in element 6.
    auto element = [](int c) -> QString& { return GoodsDlgParam[5 + c]; };
    // On add, the old code is empty; before is still built, but it is not passed to the clash
    // test.
    const QString oldCode = add ? QString() : TextMatrix(row, 1);
    const GoodsKeys keys{element(1), element(d.MnemonicColumn), element(d.BarCodeColumn)};
    const GoodsKeys before{oldCode, TextMatrix(row, d.MnemonicColumn), TextMatrix(row, d.BarCodeColumn)};
    // Stock columns are written only when editing an MMGOODS item whose used mark is not "Y".
    bool withStock = !add && d.Kind == u"MMGOODS" && GoodsDlgParam[5] != u"Y";
    bool storageRows = !d.ItemEditor;
    const QString x = d.ListTitle;

    for (;;) {
        QString refusal;
        QString failure;
        bool duplicate = false;
        bool stockChanged = false;
        bool storageFailed = false;
        {
            AisTransaction trans;
            db::Connection& conn = AisConnection();
            if (!trans.Ok()) {
                stepMessage_ = add ? QStringLiteral("添加") + x + QStringLiteral("信息字段失败！")
                                   : QStringLiteral("更新") + x + QStringLiteral("信息字段失败！");
                failure = trans.LastError().Description;
            }
            // This loop serves as a block left by break: every path ends in a break. A transaction
            // that failed to start skips it entirely.
            while (failure.isEmpty()) {
                // The goods editor's rows: its warehouse stock (while the item is not used) and
                // its further bar codes.
                if (!d.ItemEditor) {
                    GoodsEditorRows rows = GoodsDlgParam.Rows;
                    // After a stock-changed retry, storageRows is false. The warehouse rows are
                    // then kept as stored, while the bar codes are still written.
                    rows.RewriteStorage = rows.RewriteStorage && storageRows;
                    const QString error = WriteGoodsEditorRows(conn, oldCode, keys.Code, rows);
                    if (!error.isEmpty()) {
                        // Comes back as Reopen, so the caller shows the editor again with the
                        // values as entered.
                        storageFailed = true;
                        failure = error;
                        break;
                    }
                }
                stepMessage_ = add ? QStringLiteral("打开［") + x + QStringLiteral("］进行新增项目商品编码唯一性检测失败!")
                                   : QStringLiteral("打开［") + x + QStringLiteral("］进行修改项目（商品编码）唯一性检测失败!");
                // On edit, the row's previous code, mnemonic and bar code are passed as before. On
                // add, there are none.
                const GoodsClashResult clash = FindGoodsClash(conn, keys, oneCodeManyGoods_, add ? nullptr : &before);
                if (!clash.Error.isEmpty()) {
                    // Each test reports a failed query under its own step.
                    if (clash.Failed == GoodsClash::Mnemonic)
                        stepMessage_ = QStringLiteral("打开［") + x + QStringLiteral("］进行新增项目（助记码）唯一性检测失败!");
                    else if (clash.Failed == GoodsClash::BarCode)
                        stepMessage_ = QStringLiteral("打开［") + x + QStringLiteral("］进行新增项目（条形码）唯一性检测失败!");
                    failure = clash.Error;
                    break;
                }
                // A clash is a refusal, not a failure: the transaction is rolled back and the
                // editor is reopened.
                if (clash.Clash == GoodsClash::Code)
                    refusal = add ? QStringLiteral("新增项目编码已经重复！") : QStringLiteral("新增项目（商品编码）已经重复！");
                else if (clash.Clash == GoodsClash::Mnemonic)
                    refusal = QStringLiteral("新增项目（助记码）已经重复！");
                else if (clash.Clash == GoodsClash::BarCode)
                    refusal = QStringLiteral("新增项目（条形码）已经重复！");
                if (!refusal.isEmpty())
                    break;

                if (add) {
                    QStringList names;
                    QStringList marks;
                    db::Params values;
                    for (std::size_t c = 0; c < columns.size(); ++c) {
                        if (columns[c].ValueType == u"NOUPDATE")
                            continue;
                        names << columns[c].FieldName;
                        marks << QStringLiteral("?");
                        // Column 0 of a new row is written as "N", the unused mark. NOUPDATE
                        // columns are left out of the insert.
                        values.push_back(c == 0 ? vb::Variant(QStringLiteral("N"))
                                                : GoodsColumnValue(columns[c].ValueType, element(int(c))));
                    }
                    stepMessage_ = QStringLiteral("添加") + x + QStringLiteral("信息字段失败！");
                    if (!conn.Execute(QStringLiteral("Insert into ICGoods_Stock (") + names.join(u',')
                                          + QStringLiteral(") Values (") + marks.join(u',') + u')',
                                      nullptr, values)) {
                        // A duplicate key raised by the database itself gets its own message and
                        // outcome, apart from other errors.
                        duplicate = conn.LastError().Category == db::ErrorCategory::DuplicateKey;
                        failure = conn.LastError().Description;
                        break;
                    }
                } else {
                    QStringList main;
                    QStringList stock;
                    db::Params mainValues;
                    db::Params stockValues;
                    // Column 0 is skipped, so an edit never rewrites the used mark. Stock columns
                    // of MMGOODS go into a separate update whatever their value type. When
                    // withStock is false, they are written nowhere.
                    for (std::size_t c = 1; c < columns.size(); ++c) {
                        if (d.Kind == u"MMGOODS" && IsGoodsStockColumn(columns[c].FieldName)) {
                            stock << columns[c].FieldName + QStringLiteral("=?");
                            stockValues.push_back(GoodsColumnValue(QStringLiteral("N"), element(int(c))));
                        } else if (columns[c].ValueType != u"NOUPDATE") {
                            main << columns[c].FieldName + QStringLiteral("=?");
                            mainValues.push_back(GoodsColumnValue(columns[c].ValueType, element(int(c))));
                        }
                    }
                    if (withStock && !stock.isEmpty()) {
                        stepMessage_ = QStringLiteral("更新库存数据失败！");
                        stockValues.push_back(vb::Variant(oldCode));
                        qint64 n = 0;
                        // The FFlag <> 'Y' guard makes this update hit no row once the item is
                        // marked used.
                        if (!conn.Execute(QStringLiteral("UPDATE ICGoods_Stock SET ") + stock.join(u',')
                                              + QStringLiteral(" WHERE FIncode=? AND FFlag <> 'Y'"),
                                          &n, stockValues)) {
                            failure = conn.LastError().Description;
                            break;
                        }
                        // Zero rows updated means no unused row with the old code exists now. The
                        // whole transaction is rolled back, and the save is retried without stock.
                        if (n == 0) {
                            stockChanged = true;
                            break;
                        }
                    }
                    stepMessage_ = QStringLiteral("更新") + x + QStringLiteral("信息字段失败！");
                    mainValues.push_back(vb::Variant(oldCode));
                    // The code column is among the SET columns, so an edit can change the code;
                    // the row is found by the code it had before.
                    if (!conn.Execute(QStringLiteral("UPDATE ICGoods_Stock SET ") + main.join(u',')
                                          + QStringLiteral(" Where FIncode=?"),
                                      nullptr, mainValues)) {
                        duplicate = conn.LastError().Category == db::ErrorCategory::DuplicateKey;
                        failure = conn.LastError().Description;
                        break;
                    }
                }
                // Marks the item's class 1, and its class 1/class 2 pair, as used. A missing
                // column gives an empty class value. Rows already 'Y' are left alone.
                const int c1 = columnNamed(columns, "FClass1");
                const int c2 = columnNamed(columns, "FClass2");
                const QString class1 = c1 < 0 ? QString() : element(c1);
                const QString class2 = c2 < 0 ? QString() : element(c2);
                if (!conn.Execute(QStringLiteral("UPDATE MMClass1 SET FFlag='Y' WHERE FClass1=? AND FFlag <> 'Y'"), nullptr,
                                  db::Params{class1})
                    || !conn.Execute(QStringLiteral("UPDATE MMClass2 SET FFlag='Y' WHERE FClass1=? AND FClass2=? AND FFlag <> 'Y'"),
                                     nullptr, db::Params{class1, class2})) {
                    failure = conn.LastError().Description;
                    break;
                }
                if (!trans.Commit())
                    failure = trans.LastError().Description;
                // Reached after a commit and after a failed commit alike, so the block never runs
                // twice.
                break;
            }
        }   // not committed: rolled back here, before any message
        // Messages come only after the transaction scope has closed. The grid row's stock values
        // replace the edited ones, and the retry writes neither the stock columns nor the
        // warehouse rows.
        if (stockChanged) {
            MsgBox(QStringLiteral("本商品库存数据已经发生改变，对库存数据的修改将被忽略。"), vbInformation, QStringLiteral("提示"));
            for (std::size_t c = 1; c < columns.size(); ++c)
                if (IsGoodsStockColumn(columns[c].FieldName))
                    element(int(c)) = TextMatrix(row, int(c));
            withStock = false;
            storageRows = false;
            continue;
        }
        if (!refusal.isEmpty()) {
            MsgBox(refusal, vbInformation);
            return SaveOutcome::Refused;
        }
        // Checked before failure, which also holds the database text in this case.
        if (duplicate) {
            MsgBox(QStringLiteral("编码已经存在!"), vbInformation);
            return SaveOutcome::Duplicate;
        }
        if (storageFailed) {
            MsgBox(QStringLiteral("更新仓库库存失败！\r\n") + failure, vbCritical, windowTitle());
            return SaveOutcome::Reopen;
        }
        // stepMessage_ names the last step begun, so the message tells where the write stopped.
        if (!failure.isEmpty()) {
            MsgBox(stepMessage_ + QStringLiteral("\r\n") + failure, vbCritical, windowTitle());
            return SaveOutcome::Failed;
        }
        stepMessage_.clear();
        return SaveOutcome::Saved;
    }
}

// Adds items one after another until the editor is cancelled or a save fails.
void dlgGoods::CmdAdd_Click()
{
    if (!def_ || !CheckMaintainRight())
        return;
    HoldListRows();
    // Both parameter sets are cleared, since either editor may be opened, depending on the list.
    for (int i = 5; i <= 40; ++i) {
        GoodsDlgParam[i].clear();
        SetDlgParam[i].clear();
    }
    const int c1 = columnNamed(def_->Columns, "FClass1");
    const int c2 = columnNamed(def_->Columns, "FClass2");
    // A new item starts in the classes the filter boxes show.
    if (c1 >= 0)
        GoodsDlgParam[5 + c1] = classBoxValue(Cbo[0]->currentText());
    if (c2 >= 0)
        GoodsDlgParam[5 + c2] = classBoxValue(Cbo[1]->currentText());

    bool classUpdate = false;
    bool keepCode = false;
    for (;;) {
        if (!OpenItemEditor(QStringLiteral("增加"), QStringLiteral("N"), keepCode, classUpdate))
            break;
        // keepCode holds for one reopening only.
        keepCode = false;
        const SaveOutcome outcome = SaveItem(true, 0);
        if (outcome == SaveOutcome::Failed)
            break;
        if (outcome == SaveOutcome::Refused || outcome == SaveOutcome::Reopen) {
            // The editor shows the code as typed: the goods editor takes it unchanged, the record
            // editor raises the trailing number it is given, so that number is lowered first.
            if (def_->ItemEditor) {
                GoodsDlgParam[6] = LowerTrailingNumber(GoodsDlgParam[6]);
            } else {
                keepCode = true;
            }
            continue;
        }
        // A duplicate key reopens without keepCode and without lowering the code. The goods editor
        // then raises the refused code instead of showing it as it is.
        if (outcome == SaveOutcome::Duplicate)
            continue;
        // The new grid row is built from the saved elements, element 5 giving its column 0.
        QStringList texts;
        for (int c = 0; c < Cols(); ++c)
            texts << GoodsDlgParam[5 + c];
        AppendGridRow(texts);
        // The next item starts from this one.
        GoodsDlgParam[5].clear();
        // Elements 6 to 10, and 16, 31, 32 and 33, are kept for the next item. Element 5 and the
        // rest are cleared.
        for (int i = 11; i <= 40; ++i)
            if (i != 16 && i != 31 && i != 32 && i != 33)
                GoodsDlgParam[i].clear();
    }
    HFG->setFocus();
    // Runs once after the loop, if any opening of the editor changed a class list.
    if (classUpdate)
        ClassRefresh();
}

void dlgGoods::cmdEdit_Click()
{
    // Does nothing while the edit button is disabled, even when called directly.
    if (!def_ || !cmdEdit->isEnabled() || !CheckMaintainRight())
        return;
    HoldListRows();
    const int row = Row();
    if (!IsDataRow(row))
        return;
    for (int i = 5; i <= 40; ++i)
        GoodsDlgParam[i].clear();
    // Column 0 is not copied; the used mark reaches element 5 through OpenItemEditor instead.
    for (int c = 1; c < Cols(); ++c)
        GoodsDlgParam[5 + c] = TextMatrix(row, c);
    const QString usedFlag = TextMatrix(row, 0);
    bool classUpdate = false;
    // Refused, Duplicate and Reopen outcomes reopen the editor with the values as edited, always
    // keeping the code as typed.
    for (;;) {
        if (!OpenItemEditor(QStringLiteral("修改"), usedFlag, true, classUpdate))
            break;
        const SaveOutcome outcome = SaveItem(false, row);
        if (outcome == SaveOutcome::Saved) {
            QStringList texts;
            texts << TextMatrix(row, 0);
            for (int c = 1; c < Cols(); ++c)
                texts << GoodsDlgParam[5 + c];
            // Column 0 keeps the row's used mark; the other cells take the saved values.
            SetGridRow(row, texts);
            break;
        }
        if (outcome == SaveOutcome::Failed)
            break;
    }
    if (classUpdate)
        ClassRefresh();
}

void dlgGoods::CmdDel_Click()
{
    if (!def_)
        return;
    HoldListRows();
    const int row = Row();
    if (!IsDataRow(row) || !CheckMaintainRight())
        return;
    // The code is column 1. The confirmation below names the item by column 2.
    const QString code = TextMatrix(row, 1);
    const QString used = def_->ListTitle + QStringLiteral("“") + code + QStringLiteral("”已经在本系统中被引用，不能删除。");
    // A row already marked used is refused without touching the database.
    if (TextMatrix(row, 0) == u"Y") {
        MsgBox(used, vbInformation, windowTitle());
        return;
    }
    if (MsgBox(QStringLiteral("删除") + def_->ListTitle + QStringLiteral("“") + TextMatrix(row, 2) + QStringLiteral("”吗？"),
               vbQuestion + vbYesNo, windowTitle())
        != vbYes)
        return;
    QString error;
    GoodsDeleteResult result = GoodsDeleteResult::Failed;
    {
        AisTransaction trans;
        stepMessage_ = QStringLiteral("更新") + def_->ListTitle + QStringLiteral("信息字段失败！");
        if (!trans.Ok()) {
            error = trans.LastError().Description;
        } else {
            // DeleteGoodsRows tests use again inside the transaction. Only a Deleted result is
            // committed, so Used and Failed are rolled back when trans leaves scope.
            result = DeleteGoodsRows(AisConnection(), code, &error);
            if (result == GoodsDeleteResult::Deleted && !trans.Commit()) {
                result = GoodsDeleteResult::Failed;
                error = trans.LastError().Description;
            }
        }
    }
    if (result == GoodsDeleteResult::Used) {
        // A bill used the item since the list was read.
        MsgBox(used, vbInformation, windowTitle());
    } else if (result == GoodsDeleteResult::Failed) {
        MsgBox(stepMessage_ + QStringLiteral("\r\n") + error, vbCritical, windowTitle());
    } else {
        // The grid row is removed only after a committed delete.
        RemoveGridRow(row);
    }
    stepMessage_.clear();
    HFG->setFocus();
}

void dlgGoods::cmdPrint_Click()
{
    if (!def_)
        return;
    // The report window gets the list's report id, preceded by a space, and the list kind.
    OpenWindow(ReportWindowRequest(u' ' + QString::number(def_->PrintReportId), GoodsParam.Kind), this);
}
