// The sale's line grid and the line editor under it: grid rows 1..LineCount are the lines
// (line index row − 1 in Lines); the rows below them are blank.
#include "sale/ui/frmsales.h"

#include <QStyle>

#include "core/aissettings.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/vbrt/vbrt.h"
#include "sale/salemoney.h"
#include "sale/salepricing.h"
#include "sale/salesparam.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <cmath>

namespace sale_lines {

QString lineSetting(const char* name)
{
    return vb::CStr(GetAisSet(QString::fromUtf8(name), QStringLiteral("处理NULL=T")));
}

// Column headings of columns 0–7 per bill kind: a leading "^" centres, "<" left-aligns; the
// column is as wide as its text, trailing blanks included.
const char* const SaleHeadings[] = {"^标记", "<编码      ", "<名称                       ", "^计量单位",
                                    "单价       ", "数量       ", "金额         ", "<备注                     "};
const char* const ExchangeHeadings[] = {"^标记", "<编码            ", "<名称                                 ",
                                        "^计量单位", "", "数量            ", "", "<备注                     "};

// The editor box each column is loaded into: {column, box}; box < 100 is txtDetail(box),
// 400 + k is txtGoods(k).
constexpr int EditorOfColumn[][2] = {{0, 9}, {1, 0}, {2, 400}, {3, 401}, {4, 1}, {5, 2}, {7, 3},
                                     {8, 402}, {9, 4}, {10, 5}, {11, 6}, {12, 7}, {13, 8}, {16, 10},
                                     {17, 11}, {18, 13}, {19, 14}, {20, 15}, {22, 16}, {23, 403}, {24, 404}};

constexpr int CostMethodColumn = 23;
constexpr int CostDeductionColumn = 24;

// The cost of a line by its item's cost method: 售价扣点法 takes the deduction off the unit
// price (an amount, or a per cent with "%"), rounded to the cost decimals; any other method
// keeps the cost price the look-up gave.
QString LineCost(const QString& method, const QString& deduction, const QString& price, const QString& costPrice,
                 int costDecimals)
{
    if (method != u"售价扣点法")
        return costPrice;
    const QString d = deduction.trimmed();
    const double cost = d.contains(u'%') ? vb::Val(price) * (1 - vb::Val(d) / 100) : vb::Val(price) - vb::Val(d);
    return vb::RoundStoredText(cost, costDecimals);
}

} // namespace sale_lines

using namespace sale_lines;

std::vector<BillColumn> FrmSales::SaleColumns()
{
    const Qt::Alignment centre = Qt::AlignHCenter, left = Qt::AlignLeft, right = Qt::AlignRight;
    std::vector<BillColumn> c = {
        {QStringLiteral("标记"), QStringLiteral("标记"), 500},
        {QStringLiteral("FIncode"), QStringLiteral("编码"), 1100},
        {QStringLiteral("FName"), QStringLiteral("名称"), 2000},
        {QStringLiteral("FUnit"), QStringLiteral("计量单位"), 800},
        {QStringLiteral("FSnprc"), QStringLiteral("单价"), 1000},
        {QStringLiteral("FQty"), QStringLiteral("数量"), 900},
        {QStringLiteral("FIamt"), QStringLiteral("金额"), 1100},
        {QStringLiteral("FNote"), QStringLiteral("备注"), 2100},
    };
    const Qt::Alignment aligned[] = {centre, left, left, centre, right, right, right, left};
    for (int i = 0; i < 8; ++i)
        c[std::size_t(i)].alignment = aligned[i];
    const char* hiddenNames[] = {"FFlag", "FInprc", "FSnprcList", "FSnprcCard", "FSnprcLow", "FStockFlag",
                                 "FRebateRate", "FSnprcRebate", "FMarkExp", "FMark", "FRebateExp",
                                 "FRebateLowSet", "FCntLimit", "FStorageNo", "FRebateFlag", "FCostMethod",
                                 "FCostDeduction"};
    for (const char* n : hiddenNames)
        c.push_back(BillColumn{QString::fromLatin1(n), QString(), 0});
    // Shown only by the discount layout (per-line discount; points display), under these headings.
    c[14].caption = QStringLiteral("折扣(%)");
    c[17].caption = QStringLiteral("积分");
    return c;
}

void FrmSales::buildTotalsBar()
{
    for (int i = 0; i < 8; ++i) {
        auto* label = new QLabel(Pic[0]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setGeometry(0, FG->y() + FG->height(), Twips(500), Twips(360));
        label->lower();
        LabHJ_Bar.push_back(label);
    }
    LabHJ_Bar[2]->setText(QStringLiteral("合    计"));
    LabHJ_Bar[2]->setAlignment(Qt::AlignCenter);
    // The totals are computed, never typed.
    for (QLineEdit* total : {txtField[33], txtField[18]}) {
        VbForm::SetLocked(total, true);
        VbForm::SetTabStop(total, false);
    }
    // The totals and the points box lie flat in the sunken bar.
    for (QLineEdit* box : {txtField[33], txtField[18], txtField[21]})
        box->setFrame(false);
    // The bar follows its columns, and a total that outgrows its column widens it.
    const auto relayOut = [this]() {
        if (!layingOutTotals_ && !LabHJ_Bar.empty())
            InitGrid(QString());
    };
    connect(FG->horizontalHeader(), &QHeaderView::sectionResized, this, [relayOut](int column) {
        if (column < 7)
            relayOut();
    });
    for (QLineEdit* total : {txtField[33], txtField[18]})
        connect(total, &QLineEdit::textChanged, this, [relayOut, total]() {
            if (total->fontMetrics().horizontalAdvance(total->text()) + 4 > total->width())
                relayOut();
        });
}

void FrmSales::setGridRows(int rows)
{
    st.GridRows = std::max(rows, 0);
    FG->SetFillerRows(st.GridRows);
}

void FrmSales::InitGrid(const QString& mode)
{
    const int gridHeight = ToTwips(FG->height());
    st.VisibleRows = std::max(1, gridHeight / st.NominalRowHeight - 1);
    const int rowHeight = std::max(1, Twips(int(std::lround(double(gridHeight) / (1 + st.VisibleRows)))));
    FG->verticalHeader()->setMinimumSectionSize(std::min(rowHeight, FG->verticalHeader()->minimumSectionSize()));
    FG->verticalHeader()->setDefaultSectionSize(rowHeight);
    FG->horizontalHeader()->setFixedHeight(rowHeight);
    const bool exchange = txtField[2]->text() == u"兑";

    if (mode == u"INIT") {
        st.LineCount = 0;
        Lines.Clear();
        FG->SetAppendsLines(false);
        const QFontMetrics fm(FG->font());
        const char* const* headings = exchange ? ExchangeHeadings : SaleHeadings;
        for (int c = 0; c < Lines.ColumnCount(); ++c) {
            int width = 0;
            if (c < 8) {
                QString text = QString::fromUtf8(headings[c]);
                if (text.startsWith(u'^') || text.startsWith(u'<'))
                    text.remove(0, 1);
                if (!text.isEmpty())
                    width = fm.horizontalAdvance(text) + 8;
                if (ToTwips(width) < 100)
                    width = 0;
            }
            FG->setColumnHidden(c, width == 0);
            if (width > 0)
                FG->setColumnWidth(c, width);
        }
    }
    if (st.LineCount < st.VisibleRows)
        setGridRows(st.VisibleRows + 1);

    // The totals bar under columns 0–7; column 7 takes up what is left of the grid's width.
    const QScopedValueRollback<bool> laying(layingOutTotals_, true);
    // A total wider than its column widens the column, so that it reads whole inside its bar.
    for (const auto& [box, column] : {std::pair{txtField[33], 5}, std::pair{txtField[18], 6}}) {
        const int need = box->fontMetrics().horizontalAdvance(box->text()) + 4 + Twips(150);
        if (!FG->isColumnHidden(column) && FG->columnWidth(column) < need)
            FG->setColumnWidth(column, need);
    }
    const auto columnWidth = [&](int c) { return FG->isColumnHidden(c) ? 0 : FG->columnWidth(c); };
    const int top = LabHJ_Bar[0]->y();
    const int height = LabHJ_Bar[0]->height();
    // The bars' sunken edges stand on the grid lines: each starts 8 twips left of its column and
    // ends where the next one starts.
    int left = FG->x() + FG->frameWidth() - Twips(8);
    for (int i = 0; i < 8; ++i) {
        LabHJ_Bar[std::size_t(i)]->setGeometry(left, top, columnWidth(i), height);
        left += columnWidth(i);
    }
    // The width inside the grid's frame and beside its scroll bar (the viewport has its size only
    // once the grid is shown).
    const int scrollBar = FG->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                              ? 0
                              : FG->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FG);
    // Column 7 is sized in pixels, so that the columns meet the grid's right edge exactly.
    int used = 0;
    for (int i = 0; i < 7; ++i)
        used += columnWidth(i);
    const int last = std::max(0, FG->width() - 2 * FG->frameWidth() - scrollBar - used);
    FG->setColumnHidden(7, last == 0);
    if (last > 0)
        FG->setColumnWidth(7, last);
    QLabel* bar7 = LabHJ_Bar[7];
    bar7->setGeometry(bar7->x(), top, columnWidth(7) + Twips(8), height);

    // The totals stand inside their bars: 60 twips below the top, 75 right of the left, and as
    // far from the bottom and the right end.
    const int boxHeight = std::max(0, height - 2 * Twips(60));
    const auto onBar = [&](QLineEdit* box, int i) {
        const QLabel* bar = LabHJ_Bar[std::size_t(i)];
        box->setGeometry(bar->x() + Twips(75), bar->y() + Twips(60), std::max(0, bar->width() - Twips(150)), boxHeight);
        box->raise();
    };
    onBar(txtField[33], 5);
    onBar(txtField[18], 6);
    if (!exchange) {
        LabCurrMark->adjustSize();
        LabCurrMark->move(bar7->x() + Twips(75), bar7->y() + std::max(0, (height - LabCurrMark->height()) / 2));
        LabCurrMark->raise();
        txtField[21]->raise();
        // Lays out the note, discount and points columns, and places the points box in bar 7.
        ToolBar_ButtonClick(QStringLiteral("积分显示"));
    }
}

void FrmSales::placePointsBox()
{
    // Beside its label, as high as the totals, and ending as they do inside their bar: 75 twips
    // short of bar 7's right end, and never nearer the grid's right edge than 270 twips.
    const QLabel* bar7 = LabHJ_Bar[7];
    const int left = LabCurrMark->x() + LabCurrMark->width() + Twips(60);
    const int right = std::min(bar7->x() + bar7->width() - Twips(75), FG->x() + FG->width() - Twips(270));
    txtField[21]->setGeometry(left, bar7->y() + Twips(60), std::max(0, right - left),
                              std::max(0, bar7->height() - 2 * Twips(60)));
}

bool FrmSales::LoadRowToEditor(int row)
{
    const int rows = FG->model()->rowCount();
    if (row < 1 || row > rows) {
        for (auto* v : {&txtGoods, &txtDetail})
            for (QLineEdit* box : *v)
                box->clear();
        return false;
    }
    const int index = row - 1;
    const int top = FG->rowAt(0);
    if (top >= 0 && index < top)
        FG->verticalScrollBar()->setValue(index);
    else if (top >= 0 && index > top + st.VisibleRows - 1)
        FG->verticalScrollBar()->setValue(index - st.VisibleRows + 1);
    const QModelIndex current = FG->model()->index(index, 0);
    FG->setCurrentIndex(current);
    FG->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    for (const auto& [column, box] : EditorOfColumn) {
        QLineEdit* to = box >= 400 ? txtGoods[std::size_t(box - 400)] : txtDetail[std::size_t(box)];
        to->setText(Lines.Text(index, column));
    }
    txtDetail[12]->setText(vb::CStr(vb::Val(Lines.Text(index, 14).remove(u'%'))));
    return true;
}

bool FrmSales::BeginAddRow()
{
    st.RowMode = QStringLiteral("增加");
    const int row = std::max(st.LineCount, 1);
    const QModelIndex current = FG->model()->index(row - 1, 0);
    FG->setCurrentIndex(current);
    FG->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (auto* v : {&txtGoods, &txtDetail})
        for (QLineEdit* box : *v)
            box->clear();
    txtDetail[2]->setText(QStringLiteral("1"));
    LockDetail(false);
    UpdateToolbar();
    return true;
}

bool FrmSales::BeginEditRow()
{
    st.RowMode = QStringLiteral("修改");
    LockDetail(false);
    form.SetFocusByCode(100);
    UpdateToolbar();
    return true;
}

void FrmSales::EndRowEdit()
{
    st.RowMode = QStringLiteral("浏览");
    LockDetail(true);
    UpdateToolbar();
    if (isVisible())
        FG->setFocus();
}

void FrmSales::CancelRowEdit()
{
    EndRowEdit();
}

bool FrmSales::DeleteDetailRow()
{
    if (SalesParam.Mode != SaleModeNew)
        return false;
    const int row = FG->currentIndex().isValid() ? FG->currentIndex().row() + 1 : 0;
    if (row < 1 || row > st.LineCount)
        return false;
    if (!CommitDetailRow(QStringLiteral("删除")))
        return false;
    LoadRowToEditor(row > st.LineCount ? st.LineCount : row);
    if (isVisible())
        FG->setFocus();
    UpdateToolbar();
    return true;
}

bool FrmSales::CommitDetailRow(const QString& action)
{
    if (action == u"删除") {
        const int index = FG->currentIndex().isValid() ? FG->currentIndex().row() : -1;
        if (index < 0 || index >= st.LineCount || index >= Lines.Count())
            return false;
        Lines.RemoveLine(index);
        st.LineCount = Lines.Count();
        setGridRows(st.LineCount < st.VisibleRows ? st.VisibleRows : st.GridRows - 1);
        RecalcBill();
        return true;
    }

    txtDetail[0]->setText(txtDetail[0]->text().remove(u'\r').remove(u'\n'));
    if (txtField[2]->text() == u"兑")
        txtDetail[1]->setText(QStringLiteral("0"));

    const auto refuse = [&](const QString& text, int focus) {
        MsgBox(text, vbInformation, QStringLiteral("提示"));
        if (focus >= 0)
            form.SetFocusByCode(focus);
        return false;
    };
    const QString code = txtDetail[0]->text();
    if (code.trimmed().isEmpty())
        return refuse(QStringLiteral("没有指定销售项！"), 100);
    const double qty = vb::Val(txtDetail[2]->text());
    if (qty == 0)
        return refuse(QStringLiteral("数量不能为零。"), 102);
    const double price = vb::Val(txtDetail[1]->text());
    if (std::abs(qty * price) > 9e14)
        return refuse(QStringLiteral("销货金额超出范围。"), -1);
    const int currentIndex = FG->currentIndex().isValid() ? FG->currentIndex().row() : -1;
    if (txtDetail[9]->text() == u"计次") {
        double others = 0;
        for (int i = 0; i < Lines.Count() && i < st.LineCount; ++i) {
            if (st.RowMode == u"修改" && i == currentIndex)
                continue;
            if (Lines.Text(i, 1) == code && Lines.Text(i, 0) == u"计次")
                others = std::nearbyint(others + vb::Val(Lines.Text(i, 5)));
        }
        const double limit = vb::Val(txtDetail[15]->text());
        if (limit < st.BillDirection * qty + others * st.BillDirection)
            return refuse(QStringLiteral("计次品项［") + code + QStringLiteral("］消费次数超出范围［") + vb::CStr(limit)
                              + QStringLiteral("］。"),
                          102);
    }

    int index = -1;
    if (st.RowMode == u"增加") {
        // The new line goes below the last one (the lines themselves are the count).
        index = Lines.AddLine();
        st.LineCount = Lines.Count();
        if (st.LineCount > st.VisibleRows)
            setGridRows(std::max(st.GridRows, st.LineCount) + 1);
        ClientLED_Show(QStringLiteral("单价"), AmountOf(txtDetail[1]->text()));
    } else if (st.RowMode == u"修改") {
        if (currentIndex < 0 || currentIndex >= st.LineCount || currentIndex >= Lines.Count())
            return false;
        index = currentIndex;
    } else {
        return false;
    }

    const int d = st.AmountDecimals;
    const QString amount = RoundedText(RoundedProduct(txtDetail[2]->text(), txtDetail[1]->text(), d), d);
    const QString snprcType = lineSetting("FSnprcType");
    const bool cardPoints = !txtField[14]->text().trimmed().isEmpty() && txtCard[6]->text().toUpper() == u"TRUE";
    const QString cost = LineCost(txtGoods[3]->text(), txtGoods[4]->text(), txtDetail[1]->text(), txtDetail[4]->text(),
                                  int(vb::Val(lineSetting("FDecimalAvgprc"))));
    Lines.SetText(index, 0, txtDetail[9]->text());
    Lines.SetText(index, 1, code);
    Lines.SetText(index, 2, txtGoods[0]->text());
    Lines.SetText(index, 3, txtGoods[1]->text());
    if (snprcType == u"折扣" || snprcType == u"变价" || snprcType == u"变价+折扣")
        Lines.SetText(index, 4, txtDetail[1]->text());
    Lines.SetText(index, 5, txtDetail[2]->text());
    Lines.SetText(index, 6, amount);
    Lines.SetText(index, 7, txtDetail[3]->text());
    Lines.SetText(index, 8, txtGoods[2]->text());
    Lines.SetText(index, 9, cost);
    Lines.SetText(index, 10, txtDetail[5]->text());
    Lines.SetText(index, 11, txtDetail[6]->text());
    Lines.SetText(index, 12, txtDetail[7]->text());
    Lines.SetText(index, 13, txtDetail[8]->text());
    Lines.SetText(index, 14, txtDetail[12]->text());
    Lines.SetText(index, 15, txtDetail[1]->text());
    Lines.SetText(index, 16, txtDetail[10]->text());
    Lines.SetText(index, 17, cardPoints ? txtDetail[11]->text() : QString());
    Lines.SetText(index, 18, txtDetail[13]->text());
    Lines.SetText(index, 19, txtDetail[14]->text());
    Lines.SetText(index, 22, txtDetail[16]->text());
    Lines.SetText(index, 20, txtDetail[15]->text());
    Lines.SetText(index, 21, txtField[20]->text());
    // The line keeps its own item's cost method, so that a later change prices its cost by it.
    Lines.SetText(index, CostMethodColumn, txtGoods[3]->text());
    Lines.SetText(index, CostDeductionColumn, txtGoods[4]->text());
    RecalcBill();
    return true;
}
