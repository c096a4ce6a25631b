/*
 * Builds workbooks through TXLSFile, takes the workbook stream the writer produces, splits it into
 * records with ReadBack and checks their bytes: the shared string table (SST) and its CONTINUE
 * records, the order of cell records, the sheet offset in BOUNDSHEET and the padding to 512 bytes.
 * sstOf picks the SST and its CONTINUE records out of a stream. saveAndRead also writes a file and
 * has the external readers parse it, so each layout rule is checked both byte by byte and by a
 * reader. Every test starts from a new TXLSFile, so no state passes between tests.
 */
#include "ReadBack.h"
#include "xls/XLSError.h"
#include "xls/XLSFile.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ReadBack::Record;

namespace {

// BIFF record types: the shared string table, the record that carries on data past the size limit,
// and a cell that refers to an SST entry.
constexpr quint16 kSST = 0x00FC, kContinue = 0x003C, kLabelSST = 0x00FD;

// The SST record together with the CONTINUE records that follow it directly in the stream.
struct SstRecords {
    Record sst;
    std::vector<Record> continues;
};

// With no SST in the stream the result keeps a default Record and no CONTINUE records.
SstRecords sstOf(const QByteArray &stream)
{
    const auto all = ReadBack::records(stream);
    SstRecords result{};
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].type != kSST)
            continue;
        // If several SST records were found, sst would hold the last one, while continues would
        // gather the CONTINUE records after each of them.
        result.sst = all[i];
        // Stops at the first record of another type, so CONTINUE records that belong to later
        // records are not counted.
        for (size_t j = i + 1; j < all.size() && all[j].type == kContinue; ++j)
            result.continues.push_back(all[j]);
    }
    return result;
}

// Saves the document for the readers and checks that olefile sees exactly the stream the
// writer produces; returns what xlrd read.
QJsonObject saveAndRead(TXLSFile &file, const QString &name)
{
    const QString path = ReadBack::artifactPath(name);
    file.SaveAs(path);
    const QJsonObject read = ReadBack::readers(path);
    // A reader error is reported but does not stop the test, so the checks below still run and
    // show what went wrong.
    EXPECT_FALSE(read.contains(u"error"_s)) << qPrintable(read[u"error"_s].toString());
    const QJsonObject ole = read[u"ole"_s].toObject();
    // The container must hold the single Workbook stream and nothing else.
    EXPECT_EQ(ole[u"entries"_s].toArray().toVariantList(), QVariantList{u"Workbook"_s});
    // The bytes in the saved file must hash the same as a stream built again from the same
    // document, so writing is repeatable.
    EXPECT_EQ(ole[u"sha256"_s].toString(), ReadBack::sha256(ReadBack::workbookStream(file)));
    return read[u"book"_s].toObject();
}

QStringList textsOf(const QJsonObject &book)
{
    QStringList texts;
    // Cells of the first sheet only; element 3 is the value, and toString gives an empty string
    // for values that are not strings.
    const QJsonArray cells = book[u"sheets"_s][0][u"cells"_s].toArray();
    for (const auto &cell : cells)
        texts << cell[3].toString();
    return texts;
}

} // namespace

TEST(XLSWriter, RepeatedTextsShareOneEntryAndTheFormFollowsTheCharacters)
{
    TXLSFile file;
    TCells &cells = file.Workbook().Sheets().Item(0).Cells();
    cells.Item(0, 0).setValue(u"Код"_s);
    cells.Item(0, 1).setValue(u"AB-12"_s);
    cells.Item(1, 0).setValue(u"Код"_s);
    cells.Item(1, 1).setValue(QString());
    cells.Item(2, 0).setValue(u"Код"_s);

    const QByteArray stream = ReadBack::workbookStream(file);
    const SstRecords sst = sstOf(stream);
    // Three short entries fit well within one record, so nothing continues.
    ASSERT_TRUE(sst.continues.empty());
    // Both counts are the number of distinct entries; then Cyrillic as UTF-16 (flags 1),
    // ASCII one byte per character (flags 0), the empty text as count 0, flags 0.
    EXPECT_EQ(sst.sst.data, ReadBack::hex("03000000 03000000"
                                          "0300 01 1A04 3E04 3404"
                                          "0500 00 41422D3132"
                                          "0000 00"));
    // A LABELSST record holds row, column and XF as three 16-bit values, so the 32-bit SST index
    // is at byte 6.
    const auto labels = ReadBack::recordsOfType(ReadBack::records(stream), kLabelSST);
    ASSERT_EQ(labels.size(), 5u);
    // The cells in stored order are (0,0), (0,1), (1,0), (1,1), (2,0): "Код" is entry 0, "AB-12"
    // entry 1 and the empty text entry 2.
    const quint32 expected[5] = {0, 1, 0, 2, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ReadBack::u32(labels[size_t(i)].data, 6), expected[i]) << i;

    const QJsonObject book = saveAndRead(file, u"writer-shared-strings.xls"_s);
    EXPECT_EQ(textsOf(book), (QStringList{u"Код"_s, u"AB-12"_s, u"Код"_s, QString(), u"Код"_s}));
}

// The file lists the texts the cells hold, once each, in the order the cells are stored,
// however and in whatever order the texts were given.
TEST(XLSWriter, SharedStringListFollowsTheStoredCellsWhateverOrderTextsCameIn)
{
    struct Case {
        const char *what;
        std::function<void(TWorkbook &)> fill;
        QStringList list;
        // Entries are numbered in the order the stored cells are written, across sheets, and not
        // in the order setValue was called.
        std::vector<quint32> labels; // the entry of each LABELSST, in stream order
    };
    // A lambda cannot take a default argument in every language version, but here it is allowed
    // and picks the first sheet.
    const auto cells = [](TWorkbook &book, int sheet = 0) -> TCells & {
        return book.Sheets().Item(sheet).Cells();
    };
    const Case cases[] = {
        {"new cells, a text again",
         [&](TWorkbook &b) {
             cells(b).Item(0, 0).setValue(u"a"_s);
             cells(b).Item(0, 1).setValue(u"b"_s);
             cells(b).Item(1, 0).setValue(u"a"_s);
         },
         {u"a"_s, u"b"_s},
         {0, 1, 0}},
        {"a text replaced by a text",
         [&](TWorkbook &b) {
             cells(b).Item(0, 0).setValue(u"x"_s);
             cells(b).Item(0, 1).setValue(u"y"_s);
             // "x" is no longer held by any cell, so it must not be listed; "z" takes entry 0
             // because cell (0,0) is written first.
             cells(b).Item(0, 0).setValue(u"z"_s);
         },
         {u"z"_s, u"y"_s},
         {0, 1}},
        {"a text replaced by a number",
         [&](TWorkbook &b) {
             cells(b).Item(0, 0).setValue(u"x"_s);
             cells(b).Item(0, 1).setValue(u"y"_s);
             // The number leaves only "y" as a text, and it becomes entry 0.
             cells(b).Item(0, 0).setValue(5);
         },
         {u"y"_s},
         {0}},
        {"a formatted cell given its text later",
         [&](TWorkbook &b) {
             // The cell is stored from this point on, before (0,1), so its later text "a" still
             // comes first.
             cells(b).Item(0, 0).FontBold(true);
             cells(b).Item(0, 1).setValue(u"b"_s);
             cells(b).Item(0, 0).setValue(u"a"_s);
         },
         {u"a"_s, u"b"_s},
         {0, 1}},
        {"the second sheet filled first",
         [&](TWorkbook &b) {
             b.Sheets().Add(u"Второй"_s);
             // The first sheet is written first, so "a" is entry 0 and "b" entry 1 for both
             // sheets, giving labels 0, 1, 1.
             cells(b, 1).Item(0, 0).setValue(u"b"_s);
             cells(b, 0).Item(0, 0).setValue(u"a"_s);
             cells(b, 0).Item(0, 1).setValue(u"b"_s);
         },
         {u"a"_s, u"b"_s},
         {0, 1, 1}},
        {"a text put in the list by hand",
         [&](TWorkbook &b) {
             // A text in the table that no cell holds is left out of the file.
             b.StringTable().add(u"unused"_s);
             cells(b).Item(0, 0).setValue(u"a"_s);
         },
         {u"a"_s},
         {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TXLSFile file;
        c.fill(file.Workbook());
        const QByteArray stream = ReadBack::workbookStream(file);

        QByteArray expected;
        // Both counts are written as 32 bits; the byte form holds only while the list is shorter
        // than 256.
        for (int i = 0; i < 2; ++i)
            expected.append(char(c.list.size())).append(3, '\0');
        for (const QString &text : c.list)
            expected.append(char(text.size())).append(2, '\0').append(text.toLatin1());
        // Comparing hex with spaces makes a failing byte easy to find in the output.
        EXPECT_EQ(sstOf(stream).sst.data.toHex(' '), expected.toHex(' '));
        std::vector<quint32> labels;
        for (const Record &r : ReadBack::recordsOfType(ReadBack::records(stream), kLabelSST))
            labels.push_back(ReadBack::u32(r.data, 6));
        EXPECT_EQ(labels, c.labels);
    }
}

// One-byte entries are narrowed a group of characters at a time; every length up to a few
// groups, with characters up to 0xFF, must come out whole and in place.
TEST(XLSWriter, OneByteEntriesOfEveryShortLengthKeepEveryCharacter)
{
    TXLSFile file;
    TCells &cells = file.Workbook().Sheets().Item(0).Cells();
    QByteArray expected;
    const auto put32 = [&expected](quint32 v) {
        for (int i = 0; i < 4; ++i)
            expected.append(char(v >> (8 * i)));
    };
    constexpr int kLongest = 27;
    // All 27 texts differ in length, so both counts are 27.
    put32(kLongest);
    put32(kLongest);
    for (int length = 1; length <= kLongest; ++length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(i % 3 == 2 ? 0xE0 + (length + i) % 32 : u'A' + (length * 7 + i) % 26);
        if (length == 9)
            text[8] = QChar(0xFF);
        cells.Item(length - 1, 0).setValue(text);
        expected.append(char(length)).append('\0').append('\0');
        for (QChar c : text)
            expected.append(char(c.unicode()));
    }
    const SstRecords sst = sstOf(ReadBack::workbookStream(file));
    ASSERT_TRUE(sst.continues.empty());
    EXPECT_EQ(sst.sst.data.toHex(' '), expected.toHex(' '));
}

// The SST data starts with its two counts (8 bytes), so an entry of n one-byte characters
// after a first entry of k characters starts at 8 + 3 + k.
TEST(XLSWriter, EntriesCrossingTheRecordLimitContinueCorrectly)
{
    struct Case {
        const char *what;
        int firstLength; // ASCII characters of the first entry
        QString second;  // the entry that reaches the limit
        // For the first two cases: 8 bytes of counts plus 3 + 8203 for the first entry is 8214,
        // leaving 10 bytes below the 8224-byte limit.
        int sstLength;   // data bytes left in the SST record
        // A CONTINUE that goes on with a split entry starts with a fresh flags byte, e.g. 01 then
        // 0x0416 as 16 04.
        QByteArray continueStart;
    } cases[] = {
        // 10 bytes free: header and 3 characters (9 bytes), never half a character.
        {"UTF-16 split between characters", 8203, QString(20, QChar(0x0416)), 8223,
         ReadBack::hex("01 1604")},
        {"one-byte split anywhere", 8203, QString(20, u'z'), 8224, ReadBack::hex("00 7A7A")},
        // 3 bytes free: the entry starts in the CONTINUE record, without a flags byte.
        {"fewer than 4 bytes free", 8210, QString(5, u'q'), 8221, ReadBack::hex("0500 00 71")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TXLSFile file;
        TCells &cells = file.Workbook().Sheets().Item(0).Cells();
        cells.Item(0, 0).setValue(QString(c.firstLength, u'a'));
        cells.Item(1, 0).setValue(c.second);
        // A third entry checks that reading goes on correctly after the split.
        cells.Item(2, 0).setValue(u"после"_s);

        const SstRecords sst = sstOf(ReadBack::workbookStream(file));
        EXPECT_EQ(sst.sst.data.size(), c.sstLength);
        ASSERT_EQ(sst.continues.size(), 1u);
        EXPECT_TRUE(sst.continues[0].data.startsWith(c.continueStart))
            << sst.continues[0].data.left(8).toHex().constData();

        // The SST length differs in each case, so each case writes its own file.
        const QJsonObject book = saveAndRead(file, u"writer-continue-%1.xls"_s.arg(c.sstLength));
        EXPECT_EQ(textsOf(book), (QStringList{QString(c.firstLength, u'a'), c.second, u"после"_s}));
    }
}

TEST(XLSWriter, LongUtf16EntrySpansSeveralContinueRecords)
{
    TXLSFile file;
    TCells &cells = file.Workbook().Sheets().Item(0).Cells();
    QString text;
    // 20000 characters of UTF-16 are 40000 bytes, far more than one record can carry.
    for (int i = 0; i < 20000; ++i)
        text += QChar(0x0410 + i % 32);
    cells.Item(0, 0).setValue(text);
    cells.Item(0, 1).setValue(u"tail"_s);

    const SstRecords sst = sstOf(ReadBack::workbookStream(file));
    ASSERT_EQ(sst.continues.size(), 4u);
    for (size_t i = 0; i < sst.continues.size(); ++i) {
        const QByteArray &data = sst.continues[i].data;
        EXPECT_LE(data.size(), 8224);
        // The flags byte, then whole UTF-16 characters only.
        EXPECT_EQ(data.at(0), 1) << i;
        if (i + 1 < sst.continues.size()) {
            // Every CONTINUE but the last is 8223 bytes: the flags byte plus 4111 characters,
            // because 8222 is the largest even number of bytes left under the 8224 limit.
            EXPECT_EQ(data.size(), 8223) << i;
        }
    }
    const QJsonObject book = saveAndRead(file, u"writer-long-entry.xls"_s);
    EXPECT_EQ(textsOf(book), (QStringList{text, u"tail"_s}));
}

TEST(XLSWriter, CellsComeInStorageOrderAndSheetPositionsArePatched)
{
    TXLSFile file;
    TCells &cells = file.Workbook().Sheets().Item(0).Cells();
    cells.Item(5, 0).setValue(1);
    cells.Item(6, 0).setValue(2.5);
    // Cells are written in the order they were first stored, not sorted by row.
    cells.Item(0, 3).setValue(u"late"_s); // stored last although its row comes first
    cells.Item(2, 2).FontBold(true);      // a format without a value: BLANK

    const QByteArray stream = ReadBack::workbookStream(file);
    const auto all = ReadBack::records(stream);
    std::vector<std::pair<quint16, quint16>> order;
    for (const Record &r : all)
        if (r.type == 0x0203 || r.type == kLabelSST || r.type == 0x0201)
            order.push_back({r.type, ReadBack::u16(r.data, 0)});
    EXPECT_EQ(order, (std::vector<std::pair<quint16, quint16>>{
                         {0x0203, 5}, {0x0203, 6}, {kLabelSST, 0}, {0x0201, 2}}));

    // BOUNDSHEET points at the sheet's BOF, right after the globals' EOF.
    const auto boundSheets = ReadBack::recordsOfType(all, 0x0085);
    ASSERT_EQ(boundSheets.size(), 1u);
    const auto eofs = ReadBack::recordsOfType(all, 0x000A);
    ASSERT_EQ(eofs.size(), 2u);
    // The EOF record has no data, so the sheet's BOF starts 4 bytes after the EOF's offset.
    EXPECT_EQ(qsizetype(ReadBack::u32(boundSheets[0].data, 0)), eofs[0].offset + 4);
    EXPECT_EQ(ReadBack::u16(stream, int(eofs[0].offset + 4)), 0x0809);
    // A BOF record: type 0x0809 and 16 bytes of data.
    EXPECT_EQ(ReadBack::u16(stream, int(eofs[0].offset + 6)), 0x0010);

    // Padding: zeros after the last EOF up to a multiple of 512.
    EXPECT_EQ(stream.size() % 512, 0);
    // Everything after the header of the last EOF must be zeros, and fewer than 512 of them.
    const qsizetype end = eofs[1].offset + 4;
    EXPECT_LT(stream.size() - end, 512);
    EXPECT_EQ(stream.mid(end), QByteArray(stream.size() - end, '\0'));

    const QJsonObject book = saveAndRead(file, u"writer-cell-order.xls"_s);
    const QJsonArray read = book[u"sheets"_s][0][u"cells"_s].toArray();
    ASSERT_EQ(read.size(), 4);
    // xlrd lists cells by row.
    EXPECT_EQ(read[0][3].toString(), u"late"_s);
    // For the blank cell the test checks field 2 instead of field 3, where it expects 6.
    EXPECT_EQ(read[1][2].toInt(), 6); // blank
    EXPECT_EQ(read[2][3].toDouble(), 1.0);
    EXPECT_EQ(read[3][3].toDouble(), 2.5);
}

TEST(XLSWriter, StreamAlreadyAMultipleOf512GetsNoPadding)
{
    // Grow a text until the stream ends exactly on a boundary without padding.
    for (int length = 1; length < 600; ++length) {
        TXLSFile file;
        file.Workbook().Sheets().Item(0).Cells().Item(0, 0).setValue(QString(length, u'x'));
        const QByteArray stream = ReadBack::workbookStream(file);
        const auto all = ReadBack::records(stream);
        // The records end right after the header of the last one, which is the EOF with no data.
        const qsizetype end = all.back().offset + 4;
        ASSERT_EQ(stream.size() % 512, 0);
        // Lengths that end short of a boundary are padded; the first length that ends on one must
        // get no extra zero block.
        if (end % 512 == 0) {
            EXPECT_EQ(stream.size(), end);
            return;
        }
    }
    FAIL() << "no length ended on a 512-byte boundary";
}

TEST(XLSWriter, WithoutBuiltInXFsCellsReferToTheTableDirectly)
{
    TXLSFile file;
    file.NoBuiltInXF = true;
    file.Workbook().Sheets().Item(0).Cells().Item(0, 0).FontBold(true);
    const auto all = ReadBack::records(ReadBack::workbookStream(file));
    // Two XF records: the default one and the one with the bold font.
    EXPECT_EQ(ReadBack::recordsOfType(all, 0x00E0).size(), 2u);
    const auto blanks = ReadBack::recordsOfType(all, 0x0201);
    ASSERT_EQ(blanks.size(), 1u);
    // The BLANK's XF index at byte 4 is the table index 1 as it stands.
    EXPECT_EQ(ReadBack::u16(blanks[0].data, 4), 1);
}

TEST(XLSWriter, SheetNameAndProgressReachTheCaller)
{
    TXLSFile file;
    file.Workbook().Sheets().Item(0).setName(u"Заказ"_s);
    std::vector<double> progress;
    file.OnProgress = [&](double value) { progress.push_back(value); };
    file.Workbook().Sheets().Item(0).Cells().Item(0, 0).setValue(1);
    file.Workbook().Sheets().Item(0).Cells().Item(0, 1).setValue(2);
    ReadBack::workbookStream(file);
    // The callback must report at least once, start at 0, end at 1 and never go back.
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.front(), 0);
    EXPECT_DOUBLE_EQ(progress.back(), 1);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // Cleared so that saving does not add more values to the vector.
    file.OnProgress = nullptr;
    const QJsonObject book = saveAndRead(file, u"writer-named-sheet.xls"_s);
    EXPECT_EQ(book[u"sheets"_s][0][u"name"_s].toString(), u"Заказ"_s);
}
