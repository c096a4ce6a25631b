// The main window's exchange with the supplier's server and the order export: the three
// download commands, the exchange panel and the workbook.
#include "ui/MainForm.h"

#include "app/CatalogReload.h"
#include "app/StartupData.h"
#include "browse/PriceView.h"
#include "common/Clock.h"
#include "data/SqlRowSource.h"
#include "data/TableStore.h"
#include "exchange/TcsExchange.h"
#include "order/OrderArchive.h"
#include "order/OrderBook.h"
#include "ui/CatalogGrid.h"
#include "ui/GroupTreeModel.h"
#include "ui/PriceTableModel.h"
#include "xls/OrderExport.h"
#include "xls/OrderExportSource.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

using namespace Qt::StringLiterals;

void TAppMainForm::ApplyExchangeSettings()
{
    m_exchange->ApplyExchangeSettings(m_services.settings);
    m_exchange->OncsMessage = [this](const QString &msg) { ShowExchangeMessage(msg); };
}

void TAppMainForm::ShowExchangeMessage(const QString &msg)
{
    QAction *panel = m_ui.ToolBar1->findChild<QAction *>(u"pnlExchangeAction"_s);
    const bool busy = m_exchange->Busy();
    if (busy && !panel->isVisible())
        panel->setVisible(true);
    if (!busy && panel->isVisible()) {
        panel->setVisible(false);
        m_ui.btnExchangeCancel->hide();
    }
    if (!busy)
        m_ui.pbExchange->hide();
    QString text = msg;
    text.replace(u'\r', u'\n');
    m_ui.lblcsMsg->setText(text);
    if (busy)
        m_ui.btnExchangeCancel->setEnabled(true);
    // After Stop the commands come back once the stopped operation has really ended (a moment
    // later): one started before would find it still running and do nothing.
    const bool idle = !busy && !m_exchange->Running();
    m_ui.btnGetNewPictures->setEnabled(idle);
    m_ui.btnGetNewPrice->setEnabled(idle);
    m_ui.btnGetOnePicture->setEnabled(idle && m_card.getPictureEnabled());
}

void TAppMainForm::ShowExchangeProgress(qint64 received, qint64 total)
{
    if (!m_exchange->Busy())
        return; // stopped: the transfer runs to its end with the panel already gone
    // Bytes go as kilobytes so that any file size fits the bar's int range.
    QProgressBar *bar = m_ui.pbExchange;
    if (total > 0) {
        bar->setRange(0, int(std::max<qint64>(1, total / 1024)));
        bar->setValue(int(std::min(received, total) / 1024));
        bar->setFormat(u"%p%"_s);
    } else {
        bar->setRange(0, 0); // size unknown: the bar only shows that bytes are coming
        bar->setFormat(QLocale::c().toString(received / 1024) + u" КБ"_s);
    }
    bar->setTextVisible(true);
    bar->show();
}

void TAppMainForm::btnGetNewPriceClick()
{
    ApplyExchangeSettings();
    if (!m_exchange->GetNewPrice()) {
        // Stopped by the user or by the closing window: nothing to tell.
        if (!m_exchange->Stopped())
            m_services.prompts.message(u"Не удается получить новый прайс из Интернета"_s);
        return;
    }
    CatalogReload reload(m_services.settings, m_services.loader, *m_store, m_services.messages,
                         m_services.prompts);
    if (!reload.canStart())
        return;
    m_services.messages.clearStartupMessages();
    m_services.messages.showStartupMessages();
    m_orderArchive->newOrder();

    // The catalog tables are rebuilt from the new exports while the splash covers the window;
    // the models let go of their rows first.
    m_ui.treeModel->clear();
    m_ui.treeModel->finish();
    m_priceRows->setIds({});
    m_ui.priceModel->reload();
    const CatalogReload::Result result = reload.run();
    m_priceView->reload();
    m_priceTotal = -1; // a new catalog
    fillGroupTree(result.tree);
    // A refused import leaves the catalog shown as it was: the caption keeps describing it.
    if (result.imported)
        setWindowTitle(CatalogCaption(m_baseCaption, m_services.settings));

    m_ui.DBGridEh1->setFocus();
    m_browsing.resetAfterReload();
    {
        // The new catalog is shown whole: the new-items switch must not say otherwise.
        const QSignalBlocker quiet(m_ui.chbOnlyNew);
        m_ui.chbOnlyNew->setChecked(false);
    }
    m_card.reset();
    syncSearchBox();
    showSortMarker();
    applyPriceFilter();
    const QModelIndex root = m_ui.treeModel->index(0, 0);
    if (root.isValid())
        m_ui.vdtGroupsTree->selectionModel()->select(root, QItemSelectionModel::ClearAndSelect);
    m_services.messages.hideStartupMessages();
    // The main window takes over from the splash: its activation steps run again.
    FormActivate();
    priceUpdated();
}

void TAppMainForm::btnGetNewPicturesClick()
{
    m_exchange->GetNewPictures();
    PriceAfterScroll();
}

void TAppMainForm::btnGetOnePictureClick()
{
    const int row = m_ui.DBGridEh1->currentIndex().row();
    const int id = m_priceRows->idAt(row);
    const QString code =
        id > 0 ? m_ui.priceModel->fieldValue(row, u"CODE"_s).toString() : QString();
    m_exchange->GetProductPicture(id <= 0, id, code);
    PriceAfterScroll();
}

void TAppMainForm::SpeedButton6Click()
{
    OrderExportList order;
    for (const OrderLine &line : m_order->lines())
        order.lines.push_back({line.barcode, line.code, line.articul, line.fullName, line.st1,
                               line.st2, line.st3, line.cena, line.cenaPrice, line.kol});
    OrderExport exporter(m_services.prompts, m_services.shell, clock(),
                         screenDpiBeforeScaling(QGuiApplication::primaryScreen()));
    const CatalogSettings &s = m_services.settings;
    exporter.ExportOrder(s.Orgname, s.OrgInn, order,
                         PriceDateSuffix(s.WorkFolder + s.PriceExportFileName));
}

int TAppMainForm::screenDpiBeforeScaling(const QScreen *screen)
{
    if (!screen)
        return 0;
    // With high-DPI scaling Qt reports the resolution it scaled to (96 at 120 dpi and 125 %);
    // the workbook's metrics follow the screen's own.
    return qRound(screen->logicalDotsPerInchY() * screen->devicePixelRatio());
}

const Clock &TAppMainForm::clock() const
{
    return m_services.clock ? *m_services.clock : *m_systemClock;
}
