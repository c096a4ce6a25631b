/*
 * Fetches pictures from the supplier's server. The bulk update downloads and unpacks the gzipped
 * picture list, reduces it against the pictures already held, then fetches each remaining name
 * into the folder of downloaded pictures; the single fetch takes one name, such as a product's.
 * Each operation runs inside runOperation, so only one runs at a time and it always ends with the
 * connection closed. m_pictureOnItsWay is set only around picture downloads, which is how Stop
 * knows to give a picture a grace period while it drops a list at once.
 */
#include "common/UserPrompts.h"
#include "exchange/ArchiveExtractor.h"
#include "exchange/ExchangeFileError.h"
#include "exchange/PictureNames.h"
#include "exchange/TcsExchange.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

// The encoded segment is plain ASCII, so reading it as Latin-1 keeps it unchanged; a name "a
// b.jpg" ends the URL as ".../product/a%20b.jpg".
QString TcsExchange::pictureUrl(const QString &name) const
{
    return m_host + u'/' + PicturesServerFolder +
           QString::fromLatin1(PictureNames::urlSegment(name));
}

bool TcsExchange::GetNewPictures()
{
    return runOperation(true, [this] {
        const QString title = u"Загрузка изображений"_s;
        report(title);
        const QString folder = withSeparator(m_pathToTmpPictures);
        const QString listGz = folder + PicturesListFileName;
        const QString listText = folder + QStringLiteral("pictures.txt");
        // Leftovers of an earlier run go first, so any list file found later in this run came from
        // this run.
        for (const QString &path : {listText, folder + QStringLiteral("pictures.zip"), listGz})
            if (QFile::exists(path))
                QFile::remove(path);
        removeFiles(folder, {QStringLiteral(".unpack-*")}); // of a list unpacking cut short
        // Taken before the list arrives, from both the downloaded and the main picture folders;
        // names found in either are not fetched again.
        const QStringList inventory =
            PictureNames::localInventory({m_pathToTmpPictures, m_pathToPictures});

        // A long list takes a while to come and to read: Stop works from here on.
        showStopButton(true);
        report(title + u"\rПолучение списка изображений"_s);
        const QString notFound = u"На сервере не найден фай \"pictures.txt.gz\""_s;
        const bool listCame = download(m_host + u"/tavrin/"_s + PicturesListFileName, listGz,
                                       m_limits.pictureListBytes, m_limits.pictureListSeconds);
        // A stopped transfer is not reported as a missing list; only a real failure shows the
        // message box.
        if (!listCame && !m_stopped)
            m_prompts.message(notFound);
        // The list is unpacked whenever a file is present and the operation was not stopped,
        // whatever download returned.
        if (QFile::exists(listGz) && !m_stopped) {
            try {
                ArchiveExtractor::gunzipFile(listGz, listText, m_limits.pictureListTextBytes,
                                             [this] { return keepGoing(); });
            } catch (const EArchiveError &) {
                if (!m_stopped)
                    m_prompts.message(notFound); // what came is no list, or too long a one
            }
        }
        report(title + u"\rОтключение"_s);
        m_http.disconnect();

        // m_busy is cleared by both Stop and Abort, so either one skips reading the list.
        if (QFile::exists(listText) && m_busy) {
            report(title + u"\rСоставление списка"_s);
            const QStringList names =
                PictureNames::readNamesToFetch(listText, inventory, [this] { return keepGoing(); });
            const qsizetype n = names.size();
            // The loop checks m_busy before each picture, so after Stop the picture on its way may
            // still finish but no new one starts. The counter starts at 0: the first picture shows
            // "0 из n".
            for (qsizetype i = 0; i < n; ++i) {
                if (!m_busy)
                    break;
                const QString &name = names[i];
                report(title + u'\r' + QString::number(i) + u" из "_s + QString::number(n) + u'\r' +
                       PicturesServerFolder + name);
                fetchListedPicture(pictureUrl(name), folder + name);
            }
        }
        // Closes the connection left open by the last picture download.
        report(title + u"\rОтключение"_s);
        m_http.disconnect();
        // True even when no list came; failures reach the user only through the message box.
        return true;
    });
}

void TcsExchange::fetchListedPicture(const QString &url, const QString &path)
{
    // Set before the download so that a Stop during it uses the grace period; cleared on both
    // paths so a later transfer is not taken for a picture.
    m_pictureOnItsWay = true;
    try {
        download(url, path, m_limits.pictureBytes, m_limits.pictureSeconds);
    } catch (const ExchangeFileError &error) {
        m_pictureOnItsWay = false;
        // A name this file system does not take is skipped like an unsafe one; a full disk
        // or a folder that cannot be written ends the update.
        if (!error.nameRefused())
            throw;
        return;
    }
    m_pictureOnItsWay = false;
}

bool TcsExchange::GetOnePicture(const QString &pictureFileName)
{
    // Checked here as well as in runOperation, so that a refused call does not first delete the
    // existing picture.
    if (m_running)
        return false;
    const QString folder = withSeparator(m_pathToTmpPictures);
    // A name that is not a plain file name could reach outside the folder: never touched.
    const bool plain = PictureNames::isPlainFileName(pictureFileName);
    const QString path = folder + pictureFileName;
    // The old copy goes first, so the existence check after the download shows whether this fetch
    // brought the file.
    if (plain && QFile::exists(path))
        QFile::remove(path);
    return runOperation(false, [&] {
        report(u"Загрузка изображения\r"_s + pictureFileName);
        showStopButton(false);
        if (plain) {
            m_pictureOnItsWay = true;
            download(pictureUrl(pictureFileName), path, m_limits.pictureBytes,
                     m_limits.pictureSeconds);
            m_pictureOnItsWay = false;
        }
        // A name that is not a plain file name gets the same message as a picture the server
        // lacks.
        if (!plain || !QFile::exists(path))
            m_prompts.message(u"На сервере нет изображения этого товара"_s);
        if (m_http.connected()) {
            report(u"Загрузка изображений\rОтключение"_s);
            m_http.disconnect();
        }
        return true;
    });
}

bool TcsExchange::GetProductPicture(bool pastEnd, qint64 id, const QString &code)
{
    // Returns false without starting an operation, so no message is shown.
    if (pastEnd || id <= 0)
        return false;
    return GetOnePicture(ProductPictureName(code));
}
