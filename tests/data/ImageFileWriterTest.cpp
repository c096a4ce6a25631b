#include "data/ImageFileWriter.h"
#include "data/DatabaseError.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr unsigned kPage = 1024;

std::vector<unsigned char> pages(unsigned count, unsigned char seed)
{
    std::vector<unsigned char> image(size_t(count) * kPage);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<unsigned char>(seed + i * 7 + i / kPage);
    return image;
}

BtreeSplice::ImageView viewOf(const std::vector<unsigned char> &image, unsigned count)
{
    return {image.data(), size_t(count) * kPage};
}

QByteArrayView bytesOf(const std::vector<unsigned char> &image)
{
    return QByteArrayView(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

// The file is the finished image byte for byte, whatever was reported on the way: pages
// reported in steps, a reported page that still changed, the first page, pages never reported.
TEST(ImageFileWriter, FileIsTheFinishedImageWhateverWasReportedEarly)
{
    TempDir dir;
    const QString path = dir.file(u"Price.lst.tmp"_s);
    std::vector<unsigned char> image = pages(3000, 1);
    {
        ImageFileWriter writer(path);
        writer.pagesFinal(viewOf(image, 1), kPage); // the first page alone: nothing to write
        writer.pagesFinal(viewOf(image, 1200), kPage);
        writer.pagesFinal(viewOf(image, 2500), kPage);
        EXPECT_EQ(QFile(path).size(), qint64(2500) * kPage);
        image[0] = 0x55;                         // the header, as it is at the end
        image[size_t(1500) * kPage + 3] ^= 0xFF; // a page that changed after all
        writer.finish(bytesOf(image));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() ==
                QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size())));

    // A shorter image than what was written early: the file ends where the image does.
    const std::vector<unsigned char> small = pages(40, 9);
    {
        ImageFileWriter writer(path);
        writer.pagesFinal(viewOf(pages(100, 3), 100), kPage);
        writer.finish(bytesOf(small));
    }
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() ==
                QByteArray(reinterpret_cast<const char *>(small.data()), qsizetype(small.size())));
}

TEST(ImageFileWriter, UnfinishedOrRefusedFileLeavesNothing)
{
    TempDir dir;
    const QString path = dir.file(u"Price.lst.tmp"_s);
    const std::vector<unsigned char> image = pages(10, 2);
    {
        ImageFileWriter writer(path);
        writer.pagesFinal(viewOf(image, 10), kPage);
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path)) << "a file never finished is removed";

    const QString nowhere = dir.file(u"no such folder/Price.lst.tmp"_s);
    ImageFileWriter writer(nowhere);
    writer.pagesFinal(viewOf(image, 10), kPage);
    EXPECT_THROW(writer.finish(bytesOf(image)), WorkingFileError);
    EXPECT_FALSE(QFile::exists(nowhere));
}

} // namespace
