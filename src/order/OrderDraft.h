#pragma once

#include <QList>
#include <QString>

class OrderBook;

// The current order kept in a working file of its own ("Zakaz.draft") after every change, so
// that the next start finds it again after a crash or a closed window. The file is written to
// a temporary file and renamed over the old one: it always holds the last complete draft.
//
// Only what the order cannot get back from the price list is kept: each line's product and
// quantity (with its code and name, to name a line that cannot come back), the discount box,
// and whether the order was changed since it was last saved to the archive.
struct OrderDraft {
    struct Line {
        int priceId = 0;
        int kol = 0;
        QString code;
        QString name;
    };
    QList<Line> lines;
    QString discountText;
    bool unsaved = false; // changed since it was last saved to the archive

    static QString fileName() { return QStringLiteral("Zakaz.draft"); }

    // The order as it stands.
    static OrderDraft of(const OrderBook &order, bool unsaved);

    // Writes the draft atomically; a WorkingFileError when the medium refuses it (the file
    // then still holds the previous draft).
    void save(const QString &filePath) const;
    // The draft the file holds; none (an empty draft) when there is no file. A file that is
    // not a whole draft raises a WorkingFileError.
    static OrderDraft load(const QString &filePath);

    // What restoring found.
    struct Restored {
        QList<Line> dropped; // lines whose products left the price list
    };
    // Puts the draft's lines and discount into the (empty) order; lines whose products are
    // gone from the price list are left out and returned.
    Restored restoreInto(OrderBook &order) const;

    // "Строки заказа, товаров которых больше нет в прайсе, не восстановлены: ..." or empty.
    static QString droppedText(const QList<Line> &dropped);
};
