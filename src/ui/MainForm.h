#pragma once

#include "app/CatalogLoader.h"
#include "app/StartupSequence.h"
#include "browse/BrowsingState.h"
#include "browse/ProductCard.h"
#include "common/CatalogSettings.h"
#include "common/DesktopShell.h"
#include "common/StartupMessages.h"
#include "common/UserPrompts.h"
#include "data/GroupNodeData.h"
#include "ui/MainFormLayout.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <unordered_map>

class Clock;
class Database;
class OrderArchive;
class SystemClock;
class TableStore;
class OrderBook;
class QScreen;
class QShortcut;
class QuantityEntry;
class PriceView;
class SqlRowSource;
class TAppBigImage;
class TAppConfigForm;
class TAppKolForm;
class TAppOpenForm;
class TcsExchange;
class QtEventPump;
class OrderArchiveAccess;
class PriceChangesForm;

// The catalog's main window. Its creation does all of start-up's work; closing it ends the
// program. It owns the browsing, product card and order-entry state and the dialogs.
class TAppMainForm : public QMainWindow {
    Q_OBJECT
public:
    struct Services {
        CatalogSettings &settings;
        StartupMessages &messages;
        UserPrompts &prompts;
        DesktopShell &shell;
        CatalogLoader &loader;
        Database &db;
        // The group tree the loader builds; none: the tree shows its root only.
        const GroupTreeNode *groupTree = nullptr;
        // The time of archived orders; none: the system clock.
        const Clock *clock = nullptr;
    };

    TAppMainForm(const Services &services, const StartupEnvironment &where,
                 QWidget *parent = nullptr);
    ~TAppMainForm() override;

    // Creation asked the program to end (a newer copy took over, or no working tables).
    bool endRequested() const { return m_endRequested; }
    const QString &baseCaption() const { return m_baseCaption; }
    const QString &helpFile() const { return m_helpFile; }

    // Runs when the window takes over from another non-modal window of ours: its first showing
    // and the end of a price update, never the close of a modal dialog.
    void FormActivate();
    // The help command: the help file opened with its application.
    void openHelp();

    // The controls, for the windows' tests.
    const MainFormLayout &controls() const { return m_ui; }
    TAppKolForm *kolForm() const { return m_kolForm; }
    TAppConfigForm *configForm() const { return m_configForm; }
    TAppOpenForm *openForm() const { return m_openForm; }
    TAppBigImage *bigImage() const { return m_bigImage; }
    OrderBook &orderBook() const { return *m_order; }
    const BrowsingState &browsing() const { return m_browsing; }

    // Toolbar commands and control handlers, named after their controls.
    void SpeedButton1Click(); // new order
    void SpeedButton3Click(); // save the order to the archive
    void SpeedButton2Click(); // the archive window
    void SpeedButton4Click(); // settings
    void SpeedButton7Click(); // product card on/off
    void lblMailToClick();
    // Order grid mode by IsInputKolByWindow: whole rows, or in-place editing of "Кол-во".
    void applyOrderGridMode();
    // Fills the group tree control from the tree of the last build.
    void fillGroupTree(const GroupTreeNode &root);
    // The price grid shows the rows of the browsing state's filter and sort.
    void applyPriceFilter();
    // Enter on a row of the price grid (or in the search box).
    void BeginKolEntry();

    // The exchange with the supplier's server and the export of the order.
    void ApplyExchangeSettings();
    void ShowExchangeMessage(const QString &msg);
    void ShowExchangeProgress(qint64 received, qint64 total);
    void btnGetNewPriceClick();
    void btnGetNewPicturesClick();
    void btnGetOnePictureClick();
    void SpeedButton6Click();
    TcsExchange &exchange() const { return *m_exchange; }
    // The screen's vertical logical resolution as the system has it, before Qt's scaling; 0
    // without a screen. It chooses the workbook's metric set.
    static int screenDpiBeforeScaling(const QScreen *screen);

    // The buyer's shortcuts: an order from a list, the scanner, the price changes, the draft.
    void btnOrderFromListClick();
    void btnPriceChangesClick();
    // Makes the product the current row of the price grid, widening the filter if it hides it;
    // false when the price list does not hold it.
    bool showProduct(int priceId);
    PriceChangesForm *priceChangesForm() const { return m_priceChangesForm; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate(const StartupEnvironment &where);
    void createDialogs();
    // Start-up without working tables: the settings, so the exports can be found elsewhere.
    bool askForExportFolder();
    void connectControls();
    void installShortcuts();
    // The command keys against text fields, and F1 in the modal windows.
    bool commandKeyFilter(QObject *watched, QEvent *event);
    // The window over the work area's width from its top-left corner, frame included.
    void placeOnWorkArea();

    // Browsing.
    void vdtGroupsTreeFocusChanging(const QModelIndex &oldNode, const QModelIndex &newNode);
    void SerchTextChange(const QString &text);
    void CheckBox1Click(bool checked);
    void chbOnlyNewClick(bool checked);
    void DBGridEh1TitleClick(int section);
    bool DBGridEh1KeyDown(QKeyEvent *event);
    bool SerchTextKeyDown(QKeyEvent *event);
    void showSortMarker();
    void syncSearchBox();
    // "Найдено: N из M" in the status bar: the rows the filter shows and the catalog's rows.
    void showFoundCount();
    void PriceAfterScroll();
    void Image1Click();
    void btnSaveOnePictureClick();
    int currentPriceId() const;
    const Clock &clock() const;

    void connectBuyerCommands();
    // A scanned barcode followed by Enter in the search line: true when it was one.
    bool scannerEnter(const QString &text);
    // The order draft: restored once at creation, saved after every change of the order.
    void restoreDraft();
    void saveDraft();
    // Closing with an order not saved to the archive: false when the user keeps the program.
    bool askSaveBeforeClose();
    // After a price update: the digest once, when the update changed something.
    void priceUpdated();

    // Quantity entry and the order.
    void showKolDialog();
    void PriceAfterPost(int row, const QString &text);
    void PriceAfterCancel(bool cancelled);
    // Runs a line operation; a refused one (a quantity that is no number) is shown.
    void guarded(const std::function<void()> &operation);
    void endPriceEditing();
    bool grdZakazKeyDown(QKeyEvent *event);
    void ZakazPost(int row, const QString &text);
    void eProcChange(const QString &text);
    void zakazChanged();
    void orderedQuantitiesChanged();

    Services m_services;
    MainFormLayout m_ui;
    BrowsingState m_browsing;
    ProductCard m_card;
    std::unique_ptr<OrderBook> m_order;
    std::unique_ptr<PriceView> m_priceView;
    std::unique_ptr<SqlRowSource> m_priceRows;
    std::unique_ptr<SqlRowSource> m_zakazRows;
    std::unique_ptr<SystemClock> m_systemClock;
    std::unique_ptr<QtEventPump> m_pump;
    std::unique_ptr<TcsExchange> m_exchange;
    std::unique_ptr<TableStore> m_store;
    std::unique_ptr<OrderArchive> m_orderArchive;
    std::unique_ptr<OrderArchiveAccess> m_archive;

    // The quantity entry from both grids and the dialog, with its state.
    std::unique_ptr<QuantityEntry> m_entry;

    TAppKolForm *m_kolForm = nullptr;
    TAppConfigForm *m_configForm = nullptr;
    TAppOpenForm *m_openForm = nullptr;
    TAppBigImage *m_bigImage = nullptr;

    QString m_baseCaption;
    QString m_helpFile;
    QShortcut *m_helpShortcut = nullptr;
    QList<QKeySequence> m_commandKeys;
    // Each order line's quantity as the order grid last showed it.
    std::unordered_map<int, int> m_lineKols;
    bool m_endRequested = false;
    std::unique_ptr<WorkingFolderLock> m_folderLock; // this copy's hold on the working folder
    bool m_shown = false;
    bool m_placing = false; // placed on the work area; placed again when the frame changes
    QSize m_placedFrame;    // the frame's extra size the last placing knew
    bool m_syncingSearch = false;
    int m_priceTotal = -1; // rows of the catalog; -1: to be counted
    QString m_draftPath;   // empty until the draft has been restored
    QString m_draftNote;   // what restoring the draft has to tell at the first showing
    int m_seenPriceComparisons = 0;
    PriceChangesForm *m_priceChangesForm = nullptr;
};
