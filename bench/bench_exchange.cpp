// The picture list of two million names: unpacked from its gzip file, then read and filtered
// against a local inventory, as the picture update does before its first request.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>

#include "BenchSupport.h"
#include "exchange/ArchiveExtractor.h"
#include "exchange/PictureNames.h"

namespace {

constexpr int kNames = 2000000;

// The list as the supplier's server has it: names like "P0001234.jpg", CR LF line ends.
void writeListGz(const QString &path)
{
    QByteArray list;
    list.reserve(kNames * 14);
    for (int i = 0; i < kNames; ++i)
        list += 'P' + QByteArray::number(i).rightJustified(7, '0') + ".jpg\r\n";
    archive *a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_raw(a);
    archive_write_open_filename(a, QFile::encodeName(path).constData());
    archive_entry *e = archive_entry_new();
    archive_entry_set_pathname(e, "pictures.txt");
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_size(e, list.size());
    archive_write_header(a, e);
    archive_write_data(a, list.constData(), size_t(list.size()));
    archive_entry_free(e);
    archive_write_close(a);
    archive_write_free(a);
}

// A tenth of the names are already present locally.
QStringList inventory()
{
    QStringList names;
    for (int i = 0; i < kNames; i += 10)
        names << QStringLiteral("p%1.JPG").arg(i, 7, 10, QLatin1Char('0'));
    return names;
}

qsizetype readList(const QString &folder, const QStringList &present)
{
    ArchiveExtractor::gunzipFile(folder + QStringLiteral("pictures.txt.gz"),
                                 folder + QStringLiteral("pictures.txt"));
    return PictureNames::readNamesToFetch(folder + QStringLiteral("pictures.txt"), present).size();
}

void BM_PictureList2M(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = BenchSupport::folderOf(dir);
    writeListGz(folder + QStringLiteral("pictures.txt.gz"));
    const QStringList present = inventory();
    for (auto _ : state)
        benchmark::DoNotOptimize(readList(folder, present));
}
BENCHMARK(BM_PictureList2M)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (BenchSupport::wantsFigures(argc, argv)) {
        QTemporaryDir dir;
        const QString folder = BenchSupport::folderOf(dir);
        writeListGz(folder + QStringLiteral("pictures.txt.gz"));
        const QStringList present = inventory();
        BenchSupport::printFigure(
            QStringLiteral("picture_list_2m"),
            BenchSupport::bestMillisecondsOf(3, [&] { readList(folder, present); }),
            QStringLiteral("ms"));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
