/*
 * Turns a TXLSFile's workbook into the BIFF8 "Workbook" stream of an Excel 97-2003 compound file.
 * WriteTo first walks every cell to decide which shared texts the file needs and in what order,
 * then writeGlobals emits the workbook globals, leaving a zero placeholder in each BOUNDSHEET
 * record. Before writeSheet writes each sheet, WriteTo patches that sheet's placeholder with the
 * sheet's stream offset, so the globals must be written first and sheets in order. Every XF index
 * taken from the workbook is shifted by m_xfOffset to skip the built-in XFs. Progress goes through
 * progress(), which remembers the last value and passes a clamped copy to the file's OnProgress.
 */
#include "xls/XLSWriter.h"

#include "xls/BiffStream.h"
#include "xls/CFile.h"
#include "xls/SharedStrings.h"
#include "xls/XLSError.h"
#include "xls/XLSFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// BIFF8 record type numbers, written as the first two bytes of each record; the cell loop in
// writeSheet also packs kLabelSST, kNumber and kBlank straight into eight-byte headers.
enum RecordType : quint16 {
    kBOF = 0x0809,
    kInterfaceHdr = 0x00E1,
    kMMS = 0x00C1,
    kInterfaceEnd = 0x00E2,
    kRecord1C0 = 0x01C0,
    kDSF = 0x0161,
    kTabId = 0x013D,
    kWindowProtect = 0x0019,
    kProtect = 0x0012,
    kWindow1 = 0x003D,
    kHideObj = 0x008D,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXF = 0x00E0,
    kStyle = 0x0293,
    kPalette = 0x0092,
    kBoundSheet = 0x0085,
    kCountry = 0x008C,
    kSupBook = 0x01AE,
    kExternSheet = 0x0017,
    kRecalcId = 0x01C1,
    kExtSST = 0x00FF,
    kEOF = 0x000A,
    kIndex = 0x020B,
    kHorizontalPageBreaks = 0x001B,
    kVerticalPageBreaks = 0x001A,
    kSetup = 0x00A1,
    kWsBool = 0x0081,
    kPrintHeaders = 0x002A,
    kPrintGridLines = 0x002B,
    kGuts = 0x0080,
    kLeftMargin = 0x0028,
    kRightMargin = 0x0029,
    kTopMargin = 0x0026,
    kBottomMargin = 0x0027,
    kHCenter = 0x0083,
    kVCenter = 0x0084,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kDefaultRowHeight = 0x0225,
    kRow = 0x0208,
    kLabelSST = 0x00FD,
    kNumber = 0x0203,
    kBlank = 0x0201,
    kWindow2 = 0x023E,
};

constexpr quint8 kWindow1Data[18] = {0x68, 0x01, 0x0F, 0x00, 0x4C, 0x2C, 0x8B, 0x1A, 0x38,
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x58, 0x02};
constexpr quint8 kRecalcIdData[8] = {0xC1, 0x01, 0x00, 0x00, 0x60, 0x69, 0x01, 0x00};

constexpr quint8 kStyleXF[20] = {0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x20};
constexpr quint8 kDefaultCellXF[20] = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x20};
// XF 16 to 20: the styles of the STYLE list, on font 1, by their format id.
constexpr quint8 kStyleFormats[5] = {0x2C, 0x2A, 0x09, 0x2B, 0x29};

// One STYLE record: xf carries the built-in flag in its high bit and the XF number in its low
// twelve bits, so 0x8010 names XF 16 and 0x8000 names XF 0.
struct Style {
    quint16 xf;
    quint8 builtIn;
};
constexpr Style kStyles[6] = {{0x8010, 4}, {0x8011, 7}, {0x8000, 0},
                              {0x8012, 5}, {0x8013, 3}, {0x8014, 6}};

// BOF ([MS-XLS] 2.4.21).
constexpr quint16 kBiff8 = 0x0600;              // vers
constexpr quint16 kGlobalsSubstream = 0x0005;   // dt: workbook globals
constexpr quint16 kWorksheetSubstream = 0x0010; // dt: worksheet
constexpr quint16 kBuild = 0x1846;              // rupBuild
constexpr quint16 kBuildYear = 0x07CD;          // rupYear: 1997
constexpr quint32 kHistoryFlags = 0x40C1;
constexpr quint32 kLowestVersion = 0x0106;

// INTERFACEHDR: the code page of the user interface texts, 1200 (UTF-16).
constexpr quint16 kCodePageUtf16 = 0x04B0;

// SUPBOOK: the marker of the workbook referring to itself (01 04).
constexpr quint8 kSupBookSelf[2] = {0x01, 0x04};

// Font ([MS-XLS] 2.4.122).
constexpr quint16 kFontItalic = 0x0002;    // fItalic
constexpr quint16 kFontStrikeOut = 0x0008; // fStrikeOut
constexpr quint16 kWeightBold = 700, kWeightNormal = 400;
constexpr quint8 kCharSetDefault = 1; // bCharSet

// XF ([MS-XLS] 2.4.353).
constexpr quint16 kXFLocked = 0x0001;   // fLocked
constexpr quint16 kXFStyle = 0x0004;    // fStyle
constexpr quint16 kXFNoParent = 0xFFF0; // ixfParent 0xFFF: a style XF inherits nothing
constexpr quint16 kXFWrap = 0x0008;     // fWrap
constexpr int kXFVAlignShift = 4;       // alcV
constexpr int kXFRotationShift = 8;     // trot
constexpr quint16 kXFReservedBit5 = 0x0020;
constexpr quint16 kXFNumberFormatSet = 0x0400; // fAtrNum
constexpr int kXFFillPatternShift = 26;        // fls, in the 32 bits at offset 14
constexpr int kXFBackgroundShift = 7;          // icvBack beside icvFore

// Setup ([MS-XLS] 2.4.257), option flags.
constexpr quint16 kSetupLeftToRight = 0x0001; // fLeftToRight: over, then down
constexpr quint16 kSetupPortrait = 0x0002;    // fPortrait
constexpr quint16 kSetupNoColor = 0x0008;     // fNoColor: black and white
constexpr quint16 kSetupDraft = 0x0010;       // fDraft
constexpr quint16 kSetupUsePage = 0x0080;     // fUsePage: iPageStart is set
constexpr quint16 kAutomaticFirstPage = 0xFFFF;

// WsBool ([MS-XLS] 2.4.351).
constexpr quint16 kWsBoolRowSumsBelow = 0x0040; // fRowSumsBelow
constexpr quint16 kWsBoolColSumsRight = 0x0080; // fColSumsRight
constexpr quint16 kWsBoolFitToPage = 0x0100;    // fFitToPage
constexpr quint16 kWsBoolShowGuts = 0x0400;     // outline symbols shown (Excel 97's fDspGuts)

// GUTS: the width of the outline symbols' area per outline level.
constexpr quint16 kGutsPerLevel = 29;

// INDEX: no row blocks (rwMic 0, rwMac 0xFFFF, no DBCELL offsets).
constexpr quint32 kIndexLastRow = 0xFFFF;

// DEFAULTROWHEIGHT: flags 0, height 255 twips.
constexpr quint16 kDefaultRowTwips = 0x00FF;

// Row ([MS-XLS] 2.4.221), option flags.
constexpr quint16 kRowUnsynced = 0x0040;   // fUnsynced: the height was set
constexpr quint16 kRowGhostDirty = 0x0080; // fGhostDirty: ixfe applies
constexpr quint16 kRowReserved3 = 0x0100;  // reserved3, always 1

// Window2 ([MS-XLS] 2.4.346), option flags.
constexpr quint16 kWindowGrid = 0x0002;          // fDspGridRt
constexpr quint16 kWindowHeadings = 0x0004;      // fDspRwColRt
constexpr quint16 kWindowZeros = 0x0010;         // fDspZerosRt
constexpr quint16 kWindowDefaultHeader = 0x0020; // fDefaultHdr
constexpr quint16 kWindowRightToLeft = 0x0040;   // fRightToLeft
constexpr quint16 kWindowGuts = 0x0080;          // fDspGuts
constexpr quint16 kWindowSelected = 0x0200;      // fSelected
constexpr quint16 kWindowPaged = 0x0400;         // fPaged
constexpr quint16 kWindowPageBreakView = 0x0800; // fSLV

// Each substream, globals or worksheet, opens with this BOF; only the substream type differs
// between the two.
void writeBOF(BiffStream &out, quint16 substream)
{
    out.begin(kBOF);
    out.u16(kBiff8);
    out.u16(substream);
    out.u16(kBuild);
    out.u16(kBuildYear);
    out.u32(kHistoryFlags);
    out.u32(kLowestVersion);
    out.end();
}

// The record helpers are the shortest use of BiffStream: begin sets the type, the body follows,
// and end closes the record.
void writeWord(BiffStream &out, quint16 type, quint16 value)
{
    out.begin(type);
    out.u16(value);
    out.end();
}

void writeDouble(BiffStream &out, quint16 type, double value)
{
    out.begin(type);
    out.f64(value);
    out.end();
}

void writeEmpty(BiffStream &out, quint16 type)
{
    out.begin(type);
    out.end();
}

// Maps a workbook colour index to the number written in font, border and fill fields, 7 past the
// index after reducing it modulo 128: 0 gives 7, 130 gives 9.
quint16 colourNumber(int index)
{
    return quint16((index % 128) + 7);
}

// Round to the nearest integer, halves to even.
int roundEven(double value)
{
    // std::nearbyint uses the current rounding mode, so halves go to even only under the default
    // round-to-nearest mode: 0.5 gives 0, 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

} // namespace

// The offset is the count of built-in XF records writeGlobals writes, 15 style XFs, one default
// cell XF and five style-format XFs, so 21; with NoBuiltInXF it is 0 and workbook XF numbers are
// written unchanged.
TXLSWriter::TXLSWriter(TXLSFile &file) : m_file(file), m_xfOffset(file.NoBuiltInXF ? 0 : 21)
{
    TWorkbook &workbook = file.Workbook();
    TXLSLinkTable &links = workbook.LinkTable();
    // The link table is rebuilt from the sheets in their current order and names on every new
    // writer; clearing first keeps a second save from adding each sheet again.
    links.clear();
    for (int i = 0; i < workbook.Sheets().Count(); ++i)
        links.addSheet(workbook.Sheets().Item(i).name(), i);
}

void TXLSWriter::Save(const QString &fileName)
{
    // The BIFF data goes into a stream named "Workbook" at the root of the compound file, and
    // Close runs only after WriteTo has filled it.
    TCFile file(fileName);
    TCFileStream &stream = file.Root().CreateStream(QStringLiteral("Workbook"));
    WriteTo(stream);
    file.Close();
}

void TXLSWriter::progress(double value)
{
    m_progress = value;
    if (m_file.OnProgress)
        m_file.OnProgress(std::clamp(value, 0.0, 1.0));
}

void TXLSWriter::WriteTo(TCFileStream &stream)
{
    const TWorkbook &workbook = m_file.Workbook();
    const TSheets &sheets = workbook.Sheets();
    progress(0);
    // A workbook with no sheets is refused before anything is written to the stream.
    if (sheets.Count() == 0)
        throw EXLSError(EXLSError::NoSheets);

    // The workbook keeps every text it was ever given; the file lists those the cells hold,
    // once each, in the order the cells first use them. fileIndex maps each workbook entry to
    // its place in the file's list.
    const SharedStrings &texts = m_file.Workbook().StringTable();
    std::vector<quint32> fileIndex(texts.count(), SharedStrings::kNone);
    std::vector<quint32> sstEntries;
    sstEntries.reserve(texts.count());
    quint64 sstBytes = 0;
    qint64 totalCells = 0;
    for (int s = 0; s < sheets.Count(); ++s) {
        const TCells &cells = sheets.Item(s).Cells();
        const int count = cells.Count();
        totalCells += count;
        // Only cells within one run of TCells::kRun lie side by side, so a pointer is taken afresh
        // at each run and never walked past min(kRun, count - run) cells.
        for (int run = 0; run < count; run += TCells::kRun) {
            // Read run by run, through the address of each run's first cell.
            const TCell *cell = &cells.At(run);
            const TCell *const end = cell + std::min(TCells::kRun, count - run);
            for (; cell != end; ++cell) {
                if (cell->valueType() != TCell::ValueType::Text)
                    continue;
                // A text seen for the first time gets the next place in the file's list and adds
                // its bytes to sstBytes; later cells with the same text find the place already
                // set.
                quint32 &place = fileIndex[cell->textIndex()];
                if (place == SharedStrings::kNone) {
                    place = quint32(sstEntries.size());
                    sstEntries.push_back(cell->textIndex());
                    sstBytes += texts.entryBytes(cell->textIndex());
                }
            }
        }
    }
    progress(0.05);
    progress(0.06);
    // Room for the whole stream at once: a cell record takes at most 18 bytes.
    stream.reserve(qsizetype(totalCells) * 18 + qsizetype(sstBytes) + 64 * 1024);

    BiffStream out(stream);
    std::vector<quint32> positionFields;
    // Fills positionFields with the stream offset of each BOUNDSHEET's position field, one per
    // sheet in sheet order.
    writeGlobals(out, sstEntries, positionFields);
    progress(0.1);

    // The cells share 80% of the bar between 0.1 and 0.9: with 400 cells each adds 0.002; with no
    // cells the step is 0 and the bar jumps from 0.1 to 1.
    m_progressPerCell = totalCells > 0 ? 0.8 / double(totalCells) : 0;
    for (int s = 0; s < sheets.Count(); ++s) {
        // The current offset is where this sheet's BOF is about to go, and it overwrites the zero
        // left in the sheet's BOUNDSHEET record.
        out.patch32(positionFields[size_t(s)], out.offset());
        writeSheet(out, sheets.Item(s), s, fileIndex);
    }
    progress(1);

    const quint32 size = out.offset();
    // The stream's length is padded with zeros to a multiple of 512: at 1300 bytes, 1300 % 512 is
    // 276, so 236 zero bytes bring it to 1536.
    if (size % 512 != 0) {
        static const quint8 zeros[512] = {};
        out.bytes(zeros, 512 - size % 512);
    }
    out.flush();
}

// Writes the globals in a fixed record order, and in BOUNDSHEET records the stream offset of each
// sheet's four-byte position field is appended to sheetPositionFields.
void TXLSWriter::writeGlobals(BiffStream &out, const std::vector<quint32> &sstEntries,
                              std::vector<quint32> &sheetPositionFields)
{
    const TWorkbook &workbook = m_file.Workbook();
    const TSheets &sheets = workbook.Sheets();

    writeBOF(out, kGlobalsSubstream);
    writeWord(out, kInterfaceHdr, kCodePageUtf16);
    writeEmpty(out, kMMS);
    writeEmpty(out, kInterfaceEnd);
    writeEmpty(out, kRecord1C0);
    writeWord(out, kDSF, 0);
    // TABID lists one id per sheet, 0 to count - 1, in sheet order.
    out.begin(kTabId);
    for (int i = 0; i < sheets.Count(); ++i)
        out.u16(quint16(i));
    out.end();
    writeWord(out, kWindowProtect, 0);
    writeWord(out, kProtect, 0);
    out.record(kWindow1, kWindow1Data, sizeof kWindow1Data);
    writeWord(out, kHideObj, 0);
    writeWord(out, kDateMode, 0);

    for (const TFontRecord &font : workbook.FontTable().records())
        writeFont(out, font);

    const TFormatStrings &formats = workbook.FormatStrings();
    // Only formats past the built-in ones get a FORMAT record; the flag byte 1 before the text
    // says its characters follow as two-byte UTF-16 units.
    for (int i = TFormatStrings::kBuiltInCount; i < formats.Count(); ++i) {
        const TNumberFormat &format = formats.Item(i);
        out.begin(kFormat);
        out.u16(format.id);
        out.u16(quint16(format.format.size()));
        out.u8(1);
        out.utf16(format.format.constData(), format.format.size());
        out.end();
    }

    if (!m_file.NoBuiltInXF) {
        for (int i = 0; i < 15; ++i)
            out.record(kXF, kStyleXF, sizeof kStyleXF);
        out.record(kXF, kDefaultCellXF, sizeof kDefaultCellXF);
        // The five style XFs copy the style XF template, then set byte 0 to font 1, byte 2 to the
        // format id and byte 9 to 0xF8, making XFs 16 to 20.
        for (quint8 format : kStyleFormats) {
            quint8 xf[20];
            std::copy(std::begin(kStyleXF), std::end(kStyleXF), xf);
            xf[0] = 0x01;
            xf[2] = format;
            xf[9] = 0xF8;
            out.record(kXF, xf, sizeof xf);
        }
    }
    // Workbook XFs follow the built-in ones, which is why each workbook XF number is shifted by
    // m_xfOffset wherever a row, column or cell names one.
    for (const TXFRecord &xf : workbook.XFTable().records())
        writeXF(out, xf);

    for (const Style &style : kStyles) {
        out.begin(kStyle);
        out.u16(style.xf);
        out.u8(style.builtIn);
        out.u8(0xFF);
        out.end();
    }

    out.begin(kPalette);
    out.u16(Palette::kSize);
    // Each palette entry is stored as red, green, blue and a zero byte, taken from the 0xRRGGBB
    // value: 0xFF8000 gives FF 80 00 00.
    for (quint32 rgb : Palette::kColours) {
        out.u8(quint8(rgb >> 16));
        out.u8(quint8(rgb >> 8));
        out.u8(quint8(rgb));
        out.u8(0);
    }
    out.end();

    for (int i = 0; i < sheets.Count(); ++i) {
        const TSheet &sheet = sheets.Item(i);
        out.begin(kBoundSheet);
        // The offset recorded is that of the u32 written next, so WriteTo's patch32 lands on the
        // placeholder and not on the record header.
        sheetPositionFields.push_back(out.offset());
        out.u32(0); // the sheet's BOF position, filled in when the sheet is written
        // A visible sheet is written with state 0 and a hidden one with state 1.
        out.u16(sheet.visible ? 0 : 1);
        out.shortString(sheet.name());
        out.end();
    }

    out.begin(kCountry);
    out.u16(1);
    out.u16(1);
    out.end();

    out.begin(kSupBook);
    // The self-referring SUPBOOK gives the number of sheets followed by the two-byte self marker.
    out.u16(quint16(sheets.Count()));
    out.bytes(kSupBookSelf, sizeof kSupBookSelf);
    out.end();

    const auto &references = m_file.Workbook().LinkTable().references();
    out.begin(kExternSheet);
    out.u16(quint16(references.size()));
    // Each link-table reference is written as its supporting book followed by the first and last
    // sheet numbers, in the order the table holds them.
    for (const auto &ref : references) {
        out.u16(ref.supportingBook);
        out.u16(ref.firstSheet);
        out.u16(ref.lastSheet);
    }
    out.end();

    out.record(kRecalcId, kRecalcIdData, sizeof kRecalcIdData);
    // The shared strings are written in sstEntries order, so the place fileIndex gives a text is
    // its index in this SST.
    workbook.StringTable().write(out, sstEntries);
    writeWord(out, kExtSST, 0);
    writeEmpty(out, kEOF);
}

// Writes one FONT record; the height is in twips, 20 per point, so a size of 10 gives 200.
void TXLSWriter::writeFont(BiffStream &out, const TFontRecord &font)
{
    static constexpr quint8 kUnderline[5] = {0x00, 0x01, 0x02, 0x21, 0x22};
    // Underline styles above 4 fall back to 0, and an underlined font with no style gets style 1,
    // written as 0x01 from the table.
    int style = font.underlineStyle <= 4 ? font.underlineStyle : 0;
    if (font.underline && style == 0)
        style = 1;
    out.begin(kFont);
    out.u16(quint16(font.size * 20));
    out.u16(quint16((font.italic ? kFontItalic : 0) | (font.strikeOut ? kFontStrikeOut : 0)));
    out.u16(colourNumber(font.colorIndex));
    out.u16(font.bold ? kWeightBold : kWeightNormal);
    out.u16(font.script);
    out.u8(kUnderline[style]);
    out.u8(0); // family
    out.u8(kCharSetDefault);
    out.u8(0);
    out.shortString(font.nameText());
    out.end();
}

void TXLSWriter::writeXF(BiffStream &out, const TXFRecord &xf)
{
    // The 20-byte XF body is built in a zeroed buffer, little-endian, with put16/put32 writing and
    // get32 reading back what is already there.
    quint8 data[20] = {};
    auto put16 = [&data](int at, quint32 v) {
        data[at] = quint8(v);
        data[at + 1] = quint8(v >> 8);
    };
    auto put32 = [&data](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = quint8(v >> (8 * i));
    };
    auto get32 = [&data](int at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v |= quint32(data[at + i]) << (8 * i);
        return v;
    };

    // Readers skip font number 4, so indices from 4 on are written one higher.
    put16(0, xf.font >= 4 ? xf.font + 1u : xf.font);
    // The format is written by its id taken from the format table, not by its position in that
    // table.
    put16(2, m_file.Workbook().FormatStrings().Item(xf.format).id);
    // A style XF also gets the parent field set to 0xFFF, so it inherits from no other XF.
    put16(4, (xf.locked ? kXFLocked : 0) | (xf.styleFlag ? kXFStyle | kXFNoParent : 0));
    put16(6, (xf.hAlign & 0x07) | (xf.wrap ? kXFWrap : 0) | ((xf.vAlign & 0x07) << kXFVAlignShift) |
                 (quint32(xf.rotation) << kXFRotationShift));
    put16(8, (xf.indent & 0x0F) | (xf.bit5 ? kXFReservedBit5 : 0) | kXFNumberFormatSet);
    // Four border styles, each reduced modulo 128, go into successive four-bit fields of the word
    // at offset 10.
    put16(10, quint32(xf.borderStyle[0] % 128) | (quint32(xf.borderStyle[1] % 128) << 4) |
                  (quint32(xf.borderStyle[2] % 128) << 8) |
                  (quint32(xf.borderStyle[3] % 128) << 12));
    static constexpr int kColourShift[4] = {0, 7, 16, 23};
    quint32 borderColours = 0;
    // A side without a border style writes no colour; colours for the four sides start at bits 0,
    // 7, 16 and 23 of the word at offset 12.
    for (int side = 0; side < 4; ++side)
        if (xf.borderStyle[side] != 0)
            borderColours |= quint32(colourNumber(xf.borderColor[side]) & 0x7F)
                             << kColourShift[side];
    put32(12, borderColours);
    // get32(14) keeps bytes 14 and 15 already set by the border colours, and the fill pattern
    // lands in the top six bits: pattern 1 sets bit 26, so byte 17 becomes 0x04.
    put32(14, get32(14) | (quint32(xf.fillPattern & 0x3F) << kXFFillPatternShift));
    // With a solid fill the fill colour is the foreground; with any other pattern the pattern
    // colour is the foreground and the fill colour the background.
    const bool solid = xf.fillPattern == 1;
    const quint32 foreground = colourNumber(solid ? xf.fillColor : xf.patternColor) & 0x7F;
    const quint32 background = colourNumber(solid ? xf.patternColor : xf.fillColor) & 0x7F;
    put16(18, foreground | (background << kXFBackgroundShift));
    out.record(kXF, data, sizeof data);
}

// Writes one worksheet substream from BOF to EOF: page setup, outline sizes, margins, columns,
// dimensions, rows, the cell records and WINDOW2; index only decides whether the sheet is
// selected.
void TXLSWriter::writeSheet(BiffStream &out, const TSheet &sheet, int index,
                            const std::vector<quint32> &fileIndex)
{
    const TPageSetup &page = sheet.PageSetup();
    const TCells &cells = sheet.Cells();
    const TRows &rows = sheet.Rows();
    const TColumns &columns = sheet.Columns();
    const TDisplayMetrics &metrics = m_file.Workbook().metrics();

    writeBOF(out, kWorksheetSubstream);

    out.begin(kIndex);
    out.u32(0);
    out.u32(0);
    out.u32(kIndexLastRow);
    out.u32(0);
    out.end();

    writeWord(out, kHorizontalPageBreaks, 0);
    writeWord(out, kVerticalPageBreaks, 0);

    out.begin(kSetup);
    out.u16(quint16(page.paperSize));
    out.u16(quint16(page.scale));
    out.u16(quint16(page.firstPageNumber));
    // Scaling by percent writes 1 for both fit counts; otherwise the sheet's fit width and height
    // are written.
    out.u16(quint16(page.scaleByPercent ? 1 : page.fitWidth));
    out.u16(quint16(page.scaleByPercent ? 1 : page.fitHeight));
    out.u16(quint16((page.printOrder != 0 ? kSetupLeftToRight : 0) |
                    (page.orientation == 1 ? kSetupPortrait : 0) |
                    (page.blackAndWhite ? kSetupNoColor : 0) | (page.draft ? kSetupDraft : 0) |
                    (page.firstPageNumber != kAutomaticFirstPage ? kSetupUsePage : 0)));
    out.u16(0);
    out.u16(0);
    out.f64(page.headerMargin);
    out.f64(page.footerMargin);
    out.u16(0);
    out.end();

    // Summary rows and columns default to below and right, so those bits are set unless the sheet
    // asks for above or left; fit-to-page is set whenever scaling is not by percent.
    writeWord(out, kWsBool,
              quint16((page.SummaryRowsAbove ? 0 : kWsBoolRowSumsBelow) |
                      (page.SummaryColumnsLeft ? 0 : kWsBoolColSumsRight) | kWsBoolShowGuts |
                      (page.scaleByPercent ? 0 : kWsBoolFitToPage)));
    writeWord(out, kPrintHeaders, page.printHeadings ? 1 : 0);
    writeWord(out, kPrintGridLines, page.printGridLines ? 1 : 0);

    // The GUTS sizes come from the deepest outline level: a deepest row level of 2 gives a width
    // of 58 and a level count of 3; no outline gives 0 and 0.
    int rowLevel = 0, columnLevel = 0;
    for (int i = 0; i < rows.Count(); ++i)
        rowLevel = std::max(rowLevel, rows.At(i).outlineLevel());
    for (int i = 0; i < columns.Count(); ++i)
        columnLevel = std::max(columnLevel, columns.At(i).outlineLevel());
    out.begin(kGuts);
    out.u16(quint16(rowLevel * kGutsPerLevel));
    out.u16(quint16(columnLevel * kGutsPerLevel));
    out.u16(quint16(rowLevel > 0 ? rowLevel + 1 : 0));
    out.u16(quint16(columnLevel > 0 ? columnLevel + 1 : 0));
    out.end();

    writeDouble(out, kLeftMargin, page.leftMargin);
    writeDouble(out, kRightMargin, page.rightMargin);
    writeDouble(out, kTopMargin, page.topMargin);
    writeDouble(out, kBottomMargin, page.bottomMargin);
    writeWord(out, kHCenter, page.centerHorizontally ? 1 : 0);
    writeWord(out, kVCenter, page.centerVertically ? 1 : 0);

    for (int i = 0; i < columns.Count(); ++i) {
        const TColumn &column = columns.At(i);
        const double w = column.size();
        // The width is turned into x, which is then divided by the character width and scaled to
        // 256ths: with w 8, characterWidth 7 and columnPadding 5, x is 61 and 61 / 7 * 256 rounds
        // to 2231.
        const double x = w >= 1 ? w * metrics.characterWidth + metrics.columnPadding
                                : w / metrics.smallWidthFactor;
        out.begin(kColInfo);
        // One COLINFO per column, with the same index as first and last column.
        out.u16(quint16(column.index()));
        out.u16(quint16(column.index()));
        out.u16(quint16(roundEven(x / metrics.characterWidth * 256)));
        out.u16(quint16(column.xfIndex() + m_xfOffset));
        // Multiplying the outline level by 256 puts it in the bits above the low byte of the
        // options word.
        out.u16(quint16(column.outlineLevel() * 256));
        out.u8(0);
        out.end();
    }

    if (cells.Count() > 0) {
        // DIMENSIONS gives exclusive ends, so cells in rows 0 to 9 are written as 0 and 10; a
        // sheet with no cells writes no DIMENSIONS record.
        const int firstRow = cells.firstRow(), lastRow = cells.lastRow();
        const int firstColumn = cells.firstColumn(), lastColumn = cells.lastColumn();
        out.begin(kDimensions);
        out.u32(quint32(firstRow));
        out.u32(quint32(lastRow) + 1);
        out.u16(quint16(firstColumn));
        out.u16(quint16(lastColumn + 1));
        out.u16(0);
        out.end();
    }

    out.begin(kDefaultRowHeight);
    out.u16(0);
    out.u16(kDefaultRowTwips);
    out.end();

    for (int i = 0; i < rows.Count(); ++i) {
        const TRow &row = rows.At(i);
        out.begin(kRow);
        out.u16(quint16(row.index()));
        out.u16(0);
        out.u16(0);
        // The height is written in twips, 20 per point, rounded halves to even: 12.75 points gives
        // 255.
        out.u16(quint16(roundEven(row.size() * 20)));
        out.u16(0);
        out.u16(0);
        // The outline level sits in the low bits and the flags are added above it; the height-set
        // flag is added only when the row's size was set.
        out.u16(quint16(row.outlineLevel() + kRowGhostDirty + kRowReserved3 +
                        (row.sizeSet() ? kRowUnsynced : 0)));
        out.u16(quint16(row.xfIndex() + m_xfOffset));
        out.end();
    }

    // The cell records, written straight into the stream's buffer a batch at a time.
    const bool reporting = bool(m_file.OnProgress);
    constexpr int kBatch = 1024, kLongestCellRecord = 18;
    // A batch of 1024 cells never crosses a run, so batch[i - first] stays inside one block of
    // side-by-side cells.
    static_assert(TCells::kRun % kBatch == 0, "a batch of cells lies side by side");
    const int count = cells.Count();
    for (int first = 0; first < count; first += kBatch) {
        const int last = std::min(count, first + kBatch);
        // Two spare bytes: a shared-string record is written as two 8-byte halves.
        unsigned char *at = out.room(size_t(last - first) * kLongestCellRecord + 2);
        const TCell *batch = &cells.At(first);
        for (int i = first; i < last; ++i) {
            const TCell &cell = batch[i - first];
            const quint16 xf = quint16(cell.xfIndex() + m_xfOffset);
            // Type, length, row and column: the first eight bytes of every cell record.
            const quint64 position = quint64(cell.row()) << 32 | quint64(cell.column()) << 48;
            switch (cell.valueType()) {
            case TCell::ValueType::Text: {
                const quint64 head = kLabelSST | quint64(10) << 16 | position;
                // The tail puts the XF in bytes 8 and 9 and the SST index in 10 to 13; only 14
                // bytes are kept, and the next record overwrites the two extra bytes.
                const quint64 tail = xf | quint64(fileIndex[cell.textIndex()]) << 16;
                std::memcpy(at, &head, 8);
                std::memcpy(at + 8, &tail, 8);
                at += 14;
                break;
            }
            // Integer and float cells are both written as a NUMBER record holding the eight-byte
            // double, 4 + 14 = 18 bytes in all.
            case TCell::ValueType::Integer:
            case TCell::ValueType::Float: {
                const quint64 head = kNumber | quint64(14) << 16 | position;
                const double value = cell.number();
                std::memcpy(at, &head, 8);
                std::memcpy(at + 8, &xf, 2);
                std::memcpy(at + 10, &value, 8);
                at += 18;
                break;
            }
            case TCell::ValueType::None: {
                const quint64 head = kBlank | quint64(6) << 16 | position;
                std::memcpy(at, &head, 8);
                std::memcpy(at + 8, &xf, 2);
                at += 10;
                break;
            }
            }
            // A progress call per cell is skipped when no callback is set, so saves without
            // progress do no extra work per cell.
            if (reporting)
                progress(m_progress + m_progressPerCell);
        }
        // The bytes written up to at become part of the stream, ending this batch before the next
        // room call.
        out.advance(at);
    }

    // Default header colour, outline symbols and page view are always set; with grid lines,
    // headings and zeros shown on the first sheet the flags come to 0x6B6.
    quint16 flags = kWindowDefaultHeader | kWindowGuts | kWindowPaged;
    if (sheet.showGridLines)
        flags |= kWindowGrid;
    if (sheet.showHeaders)
        flags |= kWindowHeadings;
    if (sheet.showZeros)
        flags |= kWindowZeros;
    if (sheet.rightToLeft)
        flags |= kWindowRightToLeft;
    if (sheet.pageBreakPreview)
        flags |= kWindowPageBreakView;
    // Only the first sheet is marked selected.
    if (index == 0)
        flags |= kWindowSelected;
    out.begin(kWindow2);
    out.u16(flags);
    out.u16(0);
    out.u16(0);
    out.u32(0);
    out.u16(0);
    out.u16(0);
    out.u32(0);
    out.end();

    writeEmpty(out, kEOF);
}
