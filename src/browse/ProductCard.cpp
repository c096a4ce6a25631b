/*
 * Works out what the product card shows for a row: the discounted price, whether a picture can be
 * requested, and which picture file to load. The picture is looked for as the code plus ".jpg",
 * first in the temporary picture folder and then in the picture path. Loading and saving go
 * through callbacks from the caller, and a failed save is reported through UserPrompts. The
 * settings overload of refresh only picks the two folders out of CatalogSettings.
 */
#include "browse/ProductCard.h"

#include "browse/PriceRow.h"
#include "common/CatalogSettings.h"
#include "common/UserPrompts.h"
#include "order/Pricing.h"

#include <QFileInfo>

namespace {

QString inFolder(const QString &folder, const QString &fileName)
{
    // Either kind of slash counts as a separator. An empty folder leaves the bare file name, which
    // QFileInfo resolves against the current folder.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

} // namespace

QString ProductCard::findPictureFile(const QString &code, const QString &tempPictureFolder,
                                     const QString &pathPicture)
{
    const QString fileName = code.trimmed() + QStringLiteral(".jpg");
    // A picture downloaded singly takes precedence over the one that came with the program.
    for (const QString &folder : {tempPictureFolder, pathPicture}) {
        const QString path = inFolder(folder, fileName);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

void ProductCard::refresh(const std::optional<Row> &row, std::optional<double> discountBox,
                          const QString &tempPictureFolder, const QString &pathPicture,
                          const PictureLoader &load)
{
    // With no row the price is 0. Otherwise the box percent, capped by the row's maximum discount,
    // is applied to the row's price.
    m_discountedPrice =
        row ? Pricing::discountedPrice(row->cena,
                                       Pricing::effectiveDiscount(discountBox, row->maxDiscount))
            : 0;
    m_getPictureEnabled = row && row->isPhoto;
    const QString path =
        findPictureFile(row ? row->code : QString(), tempPictureFolder, pathPicture);
    if (path.isEmpty()) {
        m_showPicture = false; // CurrentPictureFile keeps the last loaded one
        return;
    }
    m_currentPictureFile = path;
    // An empty loader counts as a failed load.
    m_showPicture = load && load(path);
    // The hand cursor is only ever switched on here. A failed load, or no file found, leaves it as
    // it was.
    if (m_showPicture)
        m_handCursor = true;
}

void ProductCard::refresh(const std::optional<Row> &row, std::optional<double> discountBox,
                          const CatalogSettings &settings, const PictureLoader &load)
{
    refresh(row, discountBox, settings.TempPictureFolder, settings.PathPicture, load);
}

ProductCard::Row ProductCard::rowOf(const PriceRow &row)
{
    // Keeps just what the card uses: the code, the price, the maximum discount and the photo flag.
    return {row.code, row.cena, row.maxDiscount, row.isPhoto};
}

void ProductCard::savePicture(UserPrompts &prompts, const PictureWriter &write) const
{
    const QString fileName = prompts.askSaveFileName(
        QString(), QString(), QStringLiteral("JPEG (*.jpg *.jpeg)"), QStringLiteral("jpg"));
    if (fileName.isEmpty())
        return;
    // A cancelled dialog (empty name) does nothing. An empty writer, or one that returns false,
    // brings up the error message.
    if (!write || !write(fileName))
        prompts.message(QStringLiteral("Ошибка пр сохранении файла"));
}
