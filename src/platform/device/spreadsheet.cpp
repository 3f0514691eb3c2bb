/*
 * Writes .xlsx files with one worksheet through libxlsxwriter. Create reserves a hidden name
 * beside the target and opens a workbook on it. SetCell, SetNumber and MergeCells all pass through
 * setCell, which maps each Variant type to one libxlsxwriter write call with a cached format. Save
 * closes the workbook and renames the work file over the target. Impl's align field is set just
 * before a format lookup and reset to General right after, so format() depends on that order. Each
 * failure records a number and a description in error_ and returns false.
 */
#include "platform/device/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <sys/stat.h>
#include <utility>
#include <xlsxwriter.h>

namespace device {

namespace {

// Number formats of date cells.
const char* const DateFormat = "yyyy-mm-dd";
const char* const DateTimeFormat = "yyyy-mm-dd hh:mm:ss";
const char* const TimeFormat = "hh:mm:ss";

// Maps a libxlsxwriter error code to a message for the user. Several temporary-file and zip codes
// share one message, and any other code falls back to lxw_strerror's own text.
QString describeLxw(int e)
{
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("内存不足");
    case LXW_ERROR_CREATING_XLSX_FILE: return QStringLiteral("无法创建电子表格文件");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE: return QStringLiteral("无法使用临时文件");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return QStringLiteral("写入电子表格文件失败");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return QStringLiteral("单元格文本超过32767个字符");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE: return QStringLiteral("行或列超出工作表的范围");
    default: return QString::fromUtf8(lxw_strerror(lxw_error(e)));
    }
}

} // namespace

struct Spreadsheet::Impl {
    QString target;          // the path Save writes
    QString work;            // the file libxlsxwriter writes, beside the target
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    // Formats by (bold, number format, alignment); libxlsxwriter owns them with the workbook.
    std::map<std::tuple<bool, std::string, CellAlign>, lxw_format*> formats;
    // Alignment set per column by SetColumnAlign. setCell uses it only when the caller passes
    // CellAlign::General.
    std::map<int, CellAlign> columnAlign;
    // Mirrors the constant_memory option given to Create. MergeCells refuses to work while it is
    // true.
    bool streamed = true;
    // The alignment of the cell being written.
    CellAlign align = CellAlign::General;

    // Returns the format for (bold, numFormat, current align) and creates it on first use; a null
    // numFormat is keyed as an empty string. With nothing to set it returns nullptr, the default
    // format. Example: bold text with Left alignment creates one format with both set, and every
    // later such cell reuses it.
    lxw_format* format(bool bold, const char* numFormat)
    {
        if (!bold && !numFormat && align == CellAlign::General)
            return nullptr;
        auto& f = formats[{bold, numFormat ? std::string(numFormat) : std::string(), align}];
        if (!f) {
            f = workbook_add_format(book);
            if (bold)
                format_set_bold(f);
            if (numFormat)
                format_set_num_format(f, numFormat);
            switch (align) {
            case CellAlign::General: break;
            case CellAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
            case CellAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
            case CellAlign::Centred:
                format_set_align(f, LXW_ALIGN_CENTER);
                // Horizontal and vertical alignment are separate properties of one format, so
                // Centred sets both.
                format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
                break;
            }
        }
        return f;
    }

    // Drops the workbook without writing it.
    void discard()
    {
        if (book) {
            // libxlsxwriter frees a workbook only through close, which writes the file: let it
            // write the work file and remove that.
            workbook_close(book);
            book = nullptr;
            sheet = nullptr;
        }
        if (!work.isEmpty())
            QFile::remove(work);
        work.clear();
        // The cached format pointers belonged to the closed workbook, so the cache is emptied with
        // it.
        formats.clear();
        columnAlign.clear();
    }
};

Spreadsheet::Spreadsheet() : d_(std::make_unique<Impl>()) {}

Spreadsheet::~Spreadsheet() { d_->discard(); }

// Stores the error and returns false, so callers can write return fail(...).
bool Spreadsheet::fail(int number, const QString& description)
{
    error_.Number = number;
    error_.Description = description;
    return false;
}

bool Spreadsheet::failLxw(int lxwError) { return fail(lxwError, describeLxw(lxwError)); }

bool Spreadsheet::Create(const QString& path, const QString& sheetName, bool streamed)
{
    // Closing any workbook in progress first leaves at most one work file per object.
    d_->discard();
    error_ = SpreadsheetError();
    const QFileInfo info(path);
    // A name beside the target, reserved so that no other writer takes it.
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                           QStringLiteral(".XXXXXX"));
    // Only the unique name is wanted. The file stays on disk after close so libxlsxwriter can
    // write over it, and discard or Save removes it. Example: target /data/out.xlsx gives a name
    // such as /data/.out.xlsx.ab12Cd.
    reserve.setAutoRemove(false);
    if (!reserve.open())
        return failLxw(LXW_ERROR_CREATING_XLSX_FILE);
    d_->work = reserve.fileName();
    reserve.close();
    d_->target = info.absoluteFilePath();

    lxw_workbook_options options{};
    // constant_memory makes libxlsxwriter write each row out once a later row is started, which is
    // the streamed behaviour callers see.
    options.constant_memory = streamed ? LXW_TRUE : LXW_FALSE;
    d_->streamed = streamed;
    const QByteArray file = QFile::encodeName(d_->work);
    d_->book = workbook_new_opt(file.constData(), &options);
    const QByteArray name = sheetName.toUtf8();
    if (d_->book)
        d_->sheet = workbook_add_worksheet(d_->book, sheetName.isEmpty() ? nullptr : name.constData());
    if (!d_->book || !d_->sheet) {
        d_->discard();
        // A null workbook or worksheet is reported as a memory failure, after the work file is
        // removed.
        return failLxw(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    return true;
}

void Spreadsheet::SetColumnAlign(int column, CellAlign align) { d_->columnAlign[column] = align; }

bool Spreadsheet::MergeCells(int row, int column, int lastRow, int lastColumn, const vb::Variant& value, bool bold,
                             CellAlign align)
{
    if (!d_->sheet)
        return fail(LXW_ERROR_NULL_PARAMETER_IGNORED, QStringLiteral("没有打开的电子表格"));
    // The bounds are checked on the 1-based values. Requiring lastRow >= row and lastColumn >=
    // column means checking only the far corner against the maxima covers the whole range.
    if (row < 1 || column < 1 || lastRow < row || lastColumn < column || lastRow > LXW_ROW_MAX
        || lastColumn > LXW_COL_MAX)
        return failLxw(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    if (d_->streamed)
        return fail(LXW_ERROR_PARAMETER_VALIDATION, QStringLiteral("逐行写入的电子表格不能合并单元格"));
    // The range takes the first cell's format: written empty, then the first cell gets its value.
    d_->align = align;
    // format() reads align from Impl, so align is set for this one lookup and put back to General
    // at once.
    lxw_format* f = d_->format(bold, nullptr);
    d_->align = CellAlign::General;
    // The range is filled with an empty string in the range's format, and SetCell then writes the
    // real value into the top-left cell.
    const lxw_error e = worksheet_merge_range(d_->sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), lxw_row_t(lastRow - 1),
                                              lxw_col_t(lastColumn - 1), "", f);
    if (e != LXW_NO_ERROR)
        return failLxw(e);
    return SetCell(row, column, value, bold, align);
}

bool Spreadsheet::SetNumber(int row, int column, double value, int decimals)
{
    // Example: decimals 2 gives "0.00", and 0 or a negative count gives "0". pattern lives until
    // setCell returns, so its c_str stays valid for the format lookup.
    const std::string pattern = decimals <= 0 ? std::string("0") : "0." + std::string(size_t(decimals), '0');
    return setCell(row, column, vb::Variant(value), false, CellAlign::General, pattern.c_str());
}

bool Spreadsheet::SetCell(int row, int column, const vb::Variant& value, bool bold, CellAlign align)
{
    return setCell(row, column, value, bold, align, nullptr);
}

bool Spreadsheet::setCell(int row, int column, const vb::Variant& value, bool bold, CellAlign align,
                          const char* numberFormat)
{
    if (!d_->sheet)
        return fail(LXW_ERROR_NULL_PARAMETER_IGNORED, QStringLiteral("没有打开的电子表格"));
    if (row < 1 || column < 1 || row > LXW_ROW_MAX || column > LXW_COL_MAX)
        return failLxw(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(column - 1);
    // Only an unspecified alignment falls back to the column's setting; an explicit one wins.
    if (align == CellAlign::General) {
        const auto found = d_->columnAlign.find(column);
        if (found != d_->columnAlign.end())
            align = found->second;
    }
    d_->align = align;
    // Restore puts align back to General on every return path after this point, including failed
    // writes, so a later lookup does not inherit this cell's alignment.
    struct Restore {
        CellAlign& a;
        ~Restore() { a = CellAlign::General; }
    } restore{d_->align};

    auto text = [&](const QString& s) {
        const QByteArray utf8 = s.toUtf8();
        return worksheet_write_string(d_->sheet, r, c, utf8.constData(), d_->format(bold, nullptr));
    };
    auto number = [&](double x) {
        // Infinite values have no cell form; they are kept as their text.
        if (!std::isfinite(x))
            return text(vb::Variant(x).toString());
        return worksheet_write_number(d_->sheet, r, c, x, d_->format(bold, numberFormat));
    };

    lxw_error e = LXW_NO_ERROR;
    switch (value.type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null:
    // A cell that is not bold writes nothing and stays empty. A bold one writes a blank cell so
    // the format still applies.
    case vb::VarType::Bytes:   // a picture or other binary value has no cell form
        if (bold)
            e = worksheet_write_blank(d_->sheet, r, c, d_->format(true, nullptr));
        break;
    case vb::VarType::Boolean:
        e = worksheet_write_boolean(d_->sheet, r, c, value.toBool() ? 1 : 0, d_->format(bold, nullptr));
        break;
    case vb::VarType::Integer:
    case vb::VarType::Long:
    case vb::VarType::LongLong:
    case vb::VarType::Single:
    case vb::VarType::Double:
    case vb::VarType::Currency:
        // Every numeric type goes through double; number turns infinite values into text.
        e = number(value.toDouble());
        break;
    case vb::VarType::Date: {
        const QDateTime dt = value.toDate();
        const QDate day = dt.date();
        const QTime time = dt.time();
        lxw_datetime when{};
        const char* fmt = DateFormat;
        // Example: 1899-12-30 14:05:00 leaves year, month and day at zero and is written as the
        // time 14:05:00 with TimeFormat.
        if (day == QDate(1899, 12, 30)) {
            // A time alone: the spreadsheet's day 0.
            fmt = TimeFormat;
        } else {
            when.year = day.year();
            when.month = day.month();
            when.day = day.day();
            // A time of exactly midnight counts as a date alone and keeps DateFormat.
            if (time != QTime(0, 0))
                fmt = DateTimeFormat;
        }
        when.hour = time.hour();
        when.min = time.minute();
        // Milliseconds become fractional seconds, e.g. 5 s and 250 ms give 5.25.
        when.sec = time.second() + time.msec() / 1000.0;
        // A zero year only comes from the time-alone case, which is always written as a datetime.
        // Years outside 1900..9999 are written as text.
        if (when.year != 0 && (when.year < 1900 || when.year > 9999))
            e = text(vb::Variant(dt).toString());   // outside the spreadsheet's calendar
        else
            e = worksheet_write_datetime(d_->sheet, r, c, &when, d_->format(bold, fmt));
        break;
    }
    case vb::VarType::String:
        e = text(value.toString());
        break;
    }
    if (e != LXW_NO_ERROR)
        return failLxw(e);
    return true;
}

bool Spreadsheet::Save()
{
    if (!d_->book)
        return fail(LXW_ERROR_NULL_PARAMETER_IGNORED, QStringLiteral("没有打开的电子表格"));
    // Closing writes the whole file to the work path and frees the workbook, so the state is
    // cleared whatever the result. A second Save then fails on the null book.
    const lxw_error e = workbook_close(d_->book);
    d_->book = nullptr;
    d_->sheet = nullptr;
    d_->formats.clear();
    // work is taken out of Impl, so discard in the destructor finds nothing left to remove.
    const QString work = std::exchange(d_->work, QString());
    if (e != LXW_NO_ERROR) {
        QFile::remove(work);
        return failLxw(e);
    }
    // A directory at the target is refused before the rename with error 70, and the work file is
    // removed.
    if (QFileInfo(d_->target).isDir()) {
        QFile::remove(work);
        return fail(70, QStringLiteral("无法替换已有的文件：") + QDir::toNativeSeparators(d_->target));
    }
    // One rename replaces an existing file in a single step: there is never a moment with
    // neither the old file nor the new one in place.
    if (::rename(QFile::encodeName(work).constData(), QFile::encodeName(d_->target).constData()) != 0) {
        QFile::remove(work);
        return failLxw(LXW_ERROR_CREATING_XLSX_FILE);
    }
    // The reserved name was created private to the owner; the file gets the rights of any
    // new file of the user.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // umask can only be read by setting it, so it was set to 0 and restored at once. Example: a
    // mask of 022 gives 0644, which is read-write for the owner and read for group and others.
    const mode_t mode = 0666 & ~mask;
    QFile::Permissions p;
    if (mode & S_IRUSR) p |= QFile::ReadOwner | QFile::ReadUser;
    if (mode & S_IWUSR) p |= QFile::WriteOwner | QFile::WriteUser;
    if (mode & S_IRGRP) p |= QFile::ReadGroup;
    if (mode & S_IWGRP) p |= QFile::WriteGroup;
    if (mode & S_IROTH) p |= QFile::ReadOther;
    if (mode & S_IWOTH) p |= QFile::WriteOther;
    QFile::setPermissions(d_->target, p);
    return true;
}

} // namespace device
