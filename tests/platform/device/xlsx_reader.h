/*
 * Reads an .xlsx file entirely into memory. It finds the zip central directory, unpacks the stored
 * and deflated members by name, then reads the shared strings, the styles and the first worksheet
 * with QXmlStreamReader, and finally takes the sheet name from the workbook part. The styles
 * become one table per cell format, holding bold, number format and alignment, and each cell's "s"
 * attribute indexes that table. Any failure fills Sheet.error and returns early, so ok is true
 * only when the whole read finished.
 */
#pragma once
// Reads back the first worksheet of an .xlsx file, for tests that check what was written:
// each cell's value as the file holds it, whether its font is bold and its number format.
// Header only, so that the tests of several areas can use it.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <cstring>
#include <zlib.h>

namespace xlsx_reader {

// One worksheet cell, already resolved against the shared strings and the style table.
struct Cell {
    QString type;        // the file's cell type: "s", "inlineStr", "str", "b", "n" ("" reads as "n")
    QString value;       // the text, or the number/boolean as written
    bool bold = false;
    QString numFormat;   // the number format's code ("" for General)
    QString align;       // the horizontal alignment ("" for General), "center" also when
                         // the cell is centred vertically: "center/center"
};

// The read's result; when ok is false, error says where the read stopped and the other fields may
// be partly filled.
struct Sheet {
    bool ok = false;
    QString error;
    // A QMap orders by the reference text, so "A10" comes before "A2"; do not rely on it for row
    // order.
    QMap<QString, Cell> cells;   // by reference: "A1", "B2", …
    QStringList merged;          // merged ranges: "A1:A2", …
    QString name;                // the worksheet's name
    bool has(const QString& ref) const { return cells.contains(ref); }
    // A missing reference yields a default Cell: empty value, not bold, no format.
    Cell at(const QString& ref) const { return cells.value(ref); }
    // The highest row that holds a cell (0 for none).
    int lastRow() const
    {
        // Every digit of a reference is gathered, so "AB12" gives 12; letters never mix in because
        // the column comes first.
        int last = 0;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            QString digits;
            for (QChar ch : it.key())
                if (ch.isDigit())
                    digits += ch;
            last = std::max(last, digits.toInt());
        }
        return last;
    }
};

namespace detail {

// These read little-endian fields and return 0 when the field would run past the end, so a
// truncated archive yields zeros instead of out-of-range reads.
inline quint32 u32(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
inline quint16 u16(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// The members of a zip archive by name (stored and deflated members only).
inline QHash<QString, QByteArray> unzip(const QByteArray& zip, QString* error)
{
    QHash<QString, QByteArray> files;
    qsizetype eocd = -1;
    // The end record is at least 22 bytes and may be followed by a comment, so the scan walks
    // backward from the last place it fits and takes the first match found.
    for (qsizetype i = zip.size() - 22; i >= 0; --i)
        if (u32(zip, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0) {
        *error = "no end of central directory";
        return files;
    }
    // In the end record, the entry count is at offset 10 and the central directory's start is at
    // offset 16.
    const int count = u16(zip, eocd + 10);
    qsizetype at = u32(zip, eocd + 16);
    for (int n = 0; n < count; ++n) {
        // Each central entry must start with its signature; a mismatch discards everything read so
        // far.
        if (u32(zip, at) != 0x02014b50) {
            *error = "bad central directory";
            return {};
        }
        // The central header fields are the method at 10, the compressed size at 20, the
        // uncompressed size at 24, the name, extra and comment lengths at 28 to 32, and the local
        // header offset at 42, after a fixed 46-byte part.
        const int method = u16(zip, at + 10);
        const quint32 csize = u32(zip, at + 20);
        const quint32 usize = u32(zip, at + 24);
        const int nameLen = u16(zip, at + 28), extraLen = u16(zip, at + 30), commentLen = u16(zip, at + 32);
        const quint32 local = u32(zip, at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLen));
        at += 46 + nameLen + extraLen + commentLen;

        // The data follows the 30-byte local header plus that header's own name and extra lengths,
        // which may differ from the central entry's, so they are read from the local header.
        const qsizetype data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        const QByteArray raw = zip.mid(data, csize);
        if (method == 0) {
            files.insert(name, raw);
        } else if (method == 8) {
            // The output is sized from the recorded uncompressed size; one Z_FINISH call needs
            // room for everything, and a wrong size keeps inflate from reaching Z_STREAM_END.
            QByteArray out(qsizetype(usize), '\0');
            z_stream zs;
            std::memset(&zs, 0, sizeof zs);
            // Negative window bits select raw deflate without the zlib header, which is how zip
            // members are stored.
            inflateInit2(&zs, -MAX_WBITS);
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
            zs.avail_in = uInt(raw.size());
            zs.next_out = reinterpret_cast<Bytef*>(out.data());
            zs.avail_out = uInt(out.size());
            const int rc = inflate(&zs, Z_FINISH);
            // The stream is released before the result is checked, so both paths free it.
            inflateEnd(&zs);
            if (rc != Z_STREAM_END) {
                *error = "cannot inflate " + name;
                return {};
            }
            files.insert(name, out);
        } else {
            *error = "unknown compression of " + name;
            return {};
        }
    }
    return files;
}

} // namespace detail

inline Sheet read(const QString& path)
{
    Sheet sheet;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        sheet.error = "cannot open " + path;
        return sheet;
    }
    const QHash<QString, QByteArray> files = detail::unzip(f.readAll(), &sheet.error);
    // unzip reports only through the error text, so a non-empty text means the map is not usable.
    if (!sheet.error.isEmpty())
        return sheet;
    if (!files.contains("xl/worksheets/sheet1.xml")) {
        sheet.error = "no first worksheet";
        return sheet;
    }

    // Shared strings.
    QStringList shared;
    {
        // A missing part reads as empty data, leaving the list empty; the index of each si entry
        // is its position here.
        QXmlStreamReader x(files.value("xl/sharedStrings.xml"));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == u"t" && inSi) {
                // Several t elements in one si, as in rich-text runs, are joined into a single
                // string.
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == u"si") {
                shared << current;
                inSi = false;
            }
        }
    }

    // Styles: per cell format its font's boldness and its number format.
    QList<bool> fontBold;
    // Built-in formats 14 and 22 are preloaded because a file may use them without listing them; a
    // listed numFmt with the same id replaces them.
    QHash<int, QString> numFormats{{14, "m/d/yyyy"}, {22, "m/d/yyyy h:mm"}};
    QList<QPair<bool, QString>> xfs;
    QList<QString> xfAlign;
    {
        QXmlStreamReader x(files.value("xl/styles.xml"));
        // font, b and xf occur under several parents, so the current parent decides; cellStyleXfs
        // is tracked so that its xf entries are not taken as cell formats.
        QString section;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                if (n == u"fonts" || n == u"cellXfs" || n == u"cellStyleXfs" || n == u"numFmts")
                    section = n.toString();
                else if (n == u"numFmt" && section == "numFmts")
                    numFormats.insert(x.attributes().value("numFmtId").toInt(),
                                      x.attributes().value("formatCode").toString());
                else if (n == u"font" && section == "fonts")
                    fontBold << false;
                else if (n == u"b" && section == "fonts" && !fontBold.isEmpty())
                    fontBold.last() = x.attributes().value("val") != u"0";
                else if (n == u"xf" && section == "cellXfs") {
                    const int font = x.attributes().value("fontId").toInt();
                    const int fmt = x.attributes().value("numFmtId").toInt();
                    // A font index beyond the list counts as not bold, and an unknown format id
                    // gives "" (General).
                    xfs.append({font < fontBold.size() && fontBold[font], numFormats.value(fmt)});
                    // xfAlign stays parallel to xfs, so an xf without an alignment child gets "".
                    xfAlign << QString();
                } else if (n == u"alignment" && section == "cellXfs" && !xfAlign.isEmpty()) {
                    // For example horizontal="center" with vertical="center" gives
                    // "center/center"; a vertical-only centring gives "/center".
                    xfAlign.last() = x.attributes().value("horizontal").toString();
                    if (x.attributes().value("vertical") == u"center")
                        xfAlign.last() += QStringLiteral("/center");
                }
            } else if (x.isEndElement()) {
                const auto n = x.name();
                if (n == u"fonts" || n == u"cellXfs" || n == u"cellStyleXfs" || n == u"numFmts")
                    section.clear();
            }
        }
    }

    QXmlStreamReader x(files.value("xl/worksheets/sheet1.xml"));
    Cell cell;
    QString ref;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            // Every c element starts from a fresh Cell. A missing s attribute reads as 0, the
            // first cell format.
            cell = Cell();
            ref = x.attributes().value("r").toString();
            cell.type = x.attributes().value("t").toString();
            if (cell.type.isEmpty())
                cell.type = "n";
            const int s = x.attributes().value("s").toInt();
            // A style index beyond the table leaves the cell unstyled.
            if (s < xfs.size()) {
                cell.bold = xfs[s].first;
                cell.numFormat = xfs[s].second;
                cell.align = xfAlign.value(s);
            }
        } else if (x.isStartElement() && x.name() == u"mergeCell") {
            sheet.merged << x.attributes().value("ref").toString();
        } else if (x.isStartElement() && x.name() == u"v") {
            const QString v = x.readElementText();
            // For type "s", v is an index into the shared strings; an index out of range gives "".
            cell.value = cell.type == "s" ? shared.value(v.toInt()) : v;
        } else if (x.isStartElement() && x.name() == u"t") {
            // Inline strings keep their text in t elements under is, and several runs are
            // appended.
            cell.value += x.readElementText();
        } else if (x.isEndElement() && x.name() == u"c") {
            // The cell is stored at its closing tag, after its value; a repeated reference
            // replaces the earlier cell.
            sheet.cells.insert(ref, cell);
        }
    }
    // Only the worksheet reader's errors stop the read here.
    if (x.hasError()) {
        sheet.error = x.errorString();
        return sheet;
    }
    QXmlStreamReader book(files.value("xl/workbook.xml"));
    while (!book.atEnd()) {
        book.readNext();
        // Only the first sheet element's name is kept, matching sheet1.xml being the one read.
        if (book.isStartElement() && book.name() == u"sheet" && sheet.name.isEmpty())
            sheet.name = book.attributes().value("name").toString();
    }
    sheet.ok = true;
    return sheet;
}

} // namespace xlsx_reader
