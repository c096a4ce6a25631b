/*
 * Converts price export lines into compact PriceRow records and feeds them to the engine as one
 * ID-ordered row stream. readPriceLines reads one run of lines, packs each row's texts through
 * setTexts and sorts the run by ID. MergedPriceRows then interleaves the two sorted runs, and
 * column() maps each numbered column to a row field, product columns first and then the
 * ImportColumn values. The names in columns() must follow those numbers.
 */
#include "data/PriceRows.h"

#include "data/CatalogTables.h"
#include "data/LineReader.h"

#include <QStringEncoder>
#include <algorithm>

using namespace ExportConversions;
using namespace Qt::StringLiterals;

namespace PriceRows {

namespace {

const int kPriceFields = 20;

} // namespace

void PriceRow::setTexts(const std::array<QStringView, Count> &values)
{
    // Each UTF-16 unit becomes at most 3 UTF-8 bytes (a surrogate pair of two units becomes 4), so
    // this bound covers all the texts; the buffer is shrunk to the bytes written below.
    qsizetype need = 0;
    for (QStringView v : values)
        need += v.size() * 3;
    texts.resize(need);
    // Each text on its own: a text cut to its field's size can end in the first half of a
    // character beyond 16 bits, which must not run on into the next text's bytes.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    char *out = texts.data();
    for (int k = 0; k < Count; ++k) {
        out = encoder.appendToBuffer(out, values[k]);
        // ends holds running offsets: texts of 3, 0 and 5 bytes give 3, 3, 8, and text(k) reads
        // from ends[k - 1] to ends[k].
        ends[k] = int(out - texts.constData());
    }
    texts.resize(ends[Count - 1]);
}
PriceTextSizes::PriceTextSizes()
{
    const TableDef &price = CatalogTables::price();
    code = price.fieldSize(QStringLiteral("CODE"));
    name = price.fieldSize(QStringLiteral("FULLNAME"));
    articul = price.fieldSize(QStringLiteral("ARTICUL"));
    tm = price.fieldSize(QStringLiteral("TM"));
    country = price.fieldSize(QStringLiteral("COUNTRY"));
    barcode = price.fieldSize(QStringLiteral("BARCODE"));
}

PriceLinesRead readPriceLines(ExportLines &lines, const PriceTextSizes &sizes,
                              const std::function<void()> &rowAdded)
{
    PriceLinesRead result;
    try {
        while (lines.nextLine()) {
            // Fields are numbered from 1, twenty to a line; the texts are cut to the sizes read
            // from the Price table's definition.
            const LineReader line(lines, kPriceFields);
            PriceRow row;
            row.line = lines.number();
            row.id = line.whole(1, u"ID");
            row.idText = line.field(1);
            row.nds = line.real(4, u"NDS");
            row.kolTek = line.whole(5, u"KOLTEK");
            row.cena = line.real(6, u"CENA");
            row.maxDiscount = line.real(7, u"MAXDISCOUNT");
            row.st1 = line.whole(11, u"ST1");
            row.st2 = line.whole(12, u"ST2");
            row.st3 = line.whole(13, u"ST3");
            row.wst3 = line.real(14, u"WST3");
            row.vst3 = line.real(15, u"VST3");
            row.idGroup = line.integer(16, u"IDGROUP");
            row.idSubGroup = line.integer(17, u"IDSUBGROUP");
            row.isNew = line.flag(18, u"ISNEW");
            row.isPhoto = line.flag(19, u"ISPHOTO");
            const QStringView name = line.text(3, sizes.name);
            const QStringView articul = line.text(8, sizes.articul);
            // The search keys are upper-cased from the already cut texts and then cut again, so
            // each key stays within its field's size.
            const QString nameInd = cutToSize(upperCase(name), sizes.name);
            const QString articulInd = cutToSize(upperCase(articul), sizes.articul);
            row.setTexts({line.text(2, sizes.code), name, articul, line.text(9, sizes.tm),
                          line.text(10, sizes.country), line.text(20, sizes.barcode), nameInd,
                          articulInd});
            result.rows.push_back(std::move(row));
            rowAdded();
        }
    } catch (...) {
        // A failed line ends the run but keeps the rows converted before it, together with the
        // exception, so the ID check can weigh the failure against repeated IDs.
        result.failure = std::current_exception();
    }
    // The rows are sorted even after a failure, because CheckPriceIds and MergedPriceRows merge
    // the runs by ID; rows with equal IDs may end up in any order.
    std::sort(result.rows.begin(), result.rows.end(), storedBefore);
    return result;
}

namespace {

// The import's columns after the product's.
enum ImportColumn {
    // These numbers continue on from the product's columns, in the order in which columns()
    // appends their names.
    KolTek = Product::ColumnCount,
    IdGroup,
    IdSubGroup,
    IsNew,
    IsPhoto,
    FullNameInd,
    ArticulInd
};

} // namespace

const QStringList &MergedPriceRows::columns()
{
    static const QStringList names =
        Product::columnNames() + QStringList{u"KOLTEK"_s,     u"IDGROUP"_s, u"IDSUBGROUP"_s,
                                             u"ISNEW"_s,      u"ISPHOTO"_s, u"FULLNAME_IND"_s,
                                             u"ARTICUL_IND"_s};
    return names;
}

void MergedPriceRows::column(int index, RowFeed::Value &value) const
{
    const PriceRow &r = *m_current;
    switch (index) {
    case Product::Id:
        return value.setInt(r.id);
    case Product::Code:
    case Product::FullName:
    case Product::Articul:
    case Product::Tm:
    case Product::Country:
    case Product::Barcode:
        // Code to Barcode are contiguous in Product, so textOf maps them straight onto the first
        // slots of the packed texts.
        return value.setUtf8(r.text(PriceRow::textOf(Product::Column(index))));
    case Product::Nds:
        return value.setReal(r.nds);
    case Product::St1:
        return value.setInt(r.st1);
    case Product::St2:
        return value.setInt(r.st2);
    case Product::St3:
        return value.setInt(r.st3);
    case Product::Wst3:
        return value.setReal(r.wst3);
    case Product::Vst3:
        return value.setReal(r.vst3);
    case Product::Cena:
        return value.setReal(r.cena);
    case Product::MaxDiscount:
        return value.setReal(r.maxDiscount);
    case KolTek:
        return value.setInt(r.kolTek);
    case IdGroup:
        return value.setInt(r.idGroup);
    case IdSubGroup:
        return value.setInt(r.idSubGroup);
    case IsNew:
        return value.setInt(r.isNew ? 1 : 0);
    case IsPhoto:
        return value.setInt(r.isPhoto ? 1 : 0);
    case FullNameInd:
        return value.setUtf8(r.text(PriceRow::FullNameInd));
    case ArticulInd:
        return value.setUtf8(r.text(PriceRow::ArticulInd));
    // An index beyond the known columns leaves value as it was.
    default:
        return;
    }
}
} // namespace PriceRows
