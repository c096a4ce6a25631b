/*
 * Builds and runs the main catalogue window. The constructor creates the widgets, the order book,
 * quantity entry, exchange and the row sources behind the price and order grids, wires signals and
 * shortcuts, and then runs start-up, which may ask for the export folder or decide that the
 * program must end. The archive and dialogs are created only after start-up, and the saved draft
 * is restored only if start-up did not request an end. On its first showing the window places
 * itself across the screen's work area, repeating until the window manager's frame size is known.
 * An application-wide event filter lets the window's command keys win over text fields and lets F1
 * open help from modal windows.
 */
#include "ui/MainForm.h"

#include "app/AppTitle.h"
#include "browse/PriceView.h"
#include "common/Clock.h"
#include "data/Database.h"
#include "data/SqlRowSource.h"
#include "data/TableStore.h"
#include "exchange/TcsExchange.h"
#include "order/ArchiveAccess.h"
#include "order/OrderArchive.h"
#include "order/OrderArchiveAccess.h"
#include "order/OrderBook.h"
#include "order/QuantityEntry.h"
#include "ui/BigImageForm.h"
#include "ui/CatalogGrid.h"
#include "ui/ConfigForm.h"
#include "ui/KolForm.h"
#include "ui/LimitedSplitter.h"
#include "ui/MessageBoxPrompts.h"
#include "ui/OpenForm.h"
#include "ui/QtEventPump.h"
#include "ui/ZakazTableModel.h"

#include "ui/GroupTreeModel.h"
#include "ui/PictureView.h"
#include "ui/PriceTableModel.h"
#include "ui/SearchEdit.h"
#include "ui/TitleHeaderView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// The size the layout is planned for; placeOnWorkArea shrinks it to fit smaller work areas.
constexpr int designedWidth = 1024;
constexpr int designedHeight = 760;
constexpr int designedMinHeight = 728;
constexpr int designedMaxWidth = 2048;

// The supplier's address for the mail link when the settings name none.
const QString DefaultSupplierMail = QStringLiteral("zakaz@ferrow.ru");

} // namespace

TAppMainForm::TAppMainForm(const Services &services, const StartupEnvironment &where,
                           QWidget *parent)
    : QMainWindow(parent), m_services(services)
{
    setObjectName(u"AppMainForm"_s);
    setWindowTitle(AppTitle());
    QFont font = this->font();
    font.setPointSize(8);
    setFont(font);
    m_ui.build(this);
    resize(designedWidth, designedHeight);
    setMinimumSize(designedWidth, designedMinHeight);
    setMaximumWidth(designedMaxWidth);

    // The order book is created first because the quantity entry and later the archive take
    // references to it.
    m_order = std::make_unique<OrderBook>(m_services.db);
    m_entry = std::make_unique<QuantityEntry>(*m_order, m_services.prompts);
    m_systemClock = std::make_unique<SystemClock>();
    m_pump = std::make_unique<QtEventPump>();
    m_exchange = std::make_unique<TcsExchange>(m_services.prompts, clock(), m_pump.get());
    m_exchange->OncsMessage = [this](const QString &msg) { ShowExchangeMessage(msg); };
    m_exchange->OncsStopButton = [this](bool visible) {
        m_ui.btnExchangeCancel->setVisible(visible);
    };
    m_exchange->OncsProgress = [this](qint64 received, qint64 total) {
        ShowExchangeProgress(received, total);
    };
    m_store = std::make_unique<TableStore>(m_services.db);
    m_priceView = std::make_unique<PriceView>(m_services.db);
    m_priceRows = std::make_unique<SqlRowSource>(m_services.db, u"price"_s);
    m_zakazRows = std::make_unique<SqlRowSource>(m_services.db, u"zakaz"_s);
    // The models only borrow the row sources, which the window owns and creates just before this.
    m_ui.priceModel->setSource(m_priceRows.get());
    m_ui.zakazModel->setSource(m_zakazRows.get());

    connectControls();
    installShortcuts();
    // FormCreate may set m_endRequested, which the steps below check.
    FormCreate(where);
    // The archive's working files are known once start-up has set the working folder.
    m_orderArchive = std::make_unique<OrderArchive>(
        *m_order, *m_store, m_services.prompts,
        m_services.clock ? *m_services.clock : *m_systemClock, m_services.settings);
    m_archive = std::make_unique<ArchiveAccess>(*m_orderArchive);
    createDialogs();
    if (!m_endRequested)
        restoreDraft();
}

TAppMainForm::~TAppMainForm()
{
    // The filter was installed on the whole application, so it must be removed, or the application
    // would keep calling into a destroyed window.
    qApp->removeEventFilter(this);
}

void TAppMainForm::FormCreate(const StartupEnvironment &where)
{
    m_baseCaption = windowTitle();

    StartupSequence startup(m_services.settings, m_services.messages, m_services.prompts,
                            m_services.shell, m_services.loader);
    // Start-up calls this when it finds no usable export files; it returns true only when the
    // settings dialog was accepted.
    startup.offerOtherExportFolder = [this] { return askForExportFolder(); };
    const StartupSequence::Outcome outcome = startup.run(where, m_baseCaption);
    // The folder lock is taken over before any outcome is checked, so every outcome leaves it with
    // the window.
    m_folderLock = startup.takeFolderLock();
    if (outcome == StartupSequence::Outcome::AlreadyOpen) {
        m_endRequested = true; // the copy that runs keeps the folder; nothing was touched
        return;
    }
    m_helpFile = startup.helpFile();
    // The help shortcut exists only past the early return, so it is never created in a copy that
    // found the folder already open.
    m_helpShortcut = new QShortcut(QKeySequence::HelpContents, this);
    connect(m_helpShortcut, &QShortcut::activated, this, &TAppMainForm::openHelp);

    switch (outcome) {
    case StartupSequence::Outcome::Ready:
        setWindowTitle(startup.caption());
        // Without a supplied group tree, a single root node stands for all products.
        fillGroupTree(m_services.groupTree
                          ? *m_services.groupTree
                          : GroupTreeNode{GroupNodeData::make(u"ВСЕ ТОВАРЫ"_s, -1, -1), {}});
        applyPriceFilter();
        zakazChanged();
        break;
    case StartupSequence::Outcome::HandedOff:
        m_endRequested = true;
        break;
    case StartupSequence::Outcome::MustEnd:
    case StartupSequence::Outcome::AlreadyOpen:
        m_endRequested = true;
        return; // the rest of start-up is skipped
    }
    // The card shows from the first showing on (SpeedButton7 toggles it back).
    m_ui.Panel2->hide();
    ApplyExchangeSettings();
    // The trimmed setting is used, falling back to the built-in address when it is blank.
    m_ui.lblMailTo->setText(m_services.settings.MailForsend.trimmed().isEmpty()
                                ? DefaultSupplierMail
                                : m_services.settings.MailForsend.trimmed());
}

bool TAppMainForm::askForExportFolder()
{
    const CatalogSettings &s = m_services.settings;
    m_services.prompts.info(
        u"Данные каталога не удалось подготовить: в папке \"%1\" нет годных файлов выгрузки "
        "прайса (%2 и %3).\n\nУкажите в настройках папку, где они лежат (\"Путь до файлов "
        "экспорта данных\"), и нажмите \"Сохранить\" - программа попробует загрузить их ещё "
        "раз. \"Отмена\" завершит программу."_s.arg(QDir::toNativeSeparators(s.PathBase),
                                                    s.PriceExportFileName, s.ClassExportFileName));
    TAppConfigForm settings(m_services.settings, m_services.prompts,
                            MessageBoxPrompts::ownerFor(nullptr));
    MessageBoxPrompts::keepAboveSplash(settings);
    settings.showFoldersFirst(true);
    // Returns true only when the dialog was accepted.
    return settings.exec() == QDialog::Accepted;
}

void TAppMainForm::createDialogs()
{
    m_kolForm = new TAppKolForm(this);
    m_configForm = new TAppConfigForm(m_services.settings, m_services.prompts, this);
    // After the settings are saved, the order grid switches between dialog entry and in-place
    // editing to match them.
    m_configForm->onSaved = [this] {
        applyOrderGridMode();
        update();
    };
    m_openForm = new TAppOpenForm(this);
    m_openForm->setArchive(m_archive.get());
    m_bigImage = new TAppBigImage(this);
}

void TAppMainForm::connectControls()
{
    connect(m_ui.SpeedButton1, &QToolButton::clicked, this, &TAppMainForm::SpeedButton1Click);
    connect(m_ui.SpeedButton3, &QToolButton::clicked, this, &TAppMainForm::SpeedButton3Click);
    connect(m_ui.SpeedButton2, &QToolButton::clicked, this, &TAppMainForm::SpeedButton2Click);
    connect(m_ui.SpeedButton4, &QToolButton::clicked, this, &TAppMainForm::SpeedButton4Click);
    connect(m_ui.SpeedButton7, &QToolButton::clicked, this, &TAppMainForm::SpeedButton7Click);
    connect(m_ui.SpeedButton8, &QToolButton::clicked, this, &TAppMainForm::openHelp);
    connect(m_ui.SpeedButton9, &QToolButton::clicked, this, &QWidget::close);

    connect(m_ui.SpeedButton6, &QToolButton::clicked, this, &TAppMainForm::SpeedButton6Click);
    connectBuyerCommands();
    connect(m_ui.btnGetNewPrice, &QToolButton::clicked, this, &TAppMainForm::btnGetNewPriceClick);
    connect(m_ui.btnGetNewPictures, &QToolButton::clicked, this,
            &TAppMainForm::btnGetNewPicturesClick);
    connect(m_ui.btnGetOnePicture, &QPushButton::clicked, this,
            &TAppMainForm::btnGetOnePictureClick);
    connect(m_ui.btnExchangeCancel, &QPushButton::clicked, this, [this] { m_exchange->Stop(); });

    m_ui.lblMailTo->installEventFilter(this);

    // The splitters refuse sizes that would leave the order panel under 210 px high or the group
    // tree under 200 px wide.
    m_ui.Splitter1->canResize = [](int orderPanelHeight) { return orderPanelHeight >= 210; };
    m_ui.Splitter2->canResize = [](int treePanelWidth) { return treePanelWidth >= 200; };

    // Browsing.
    connect(m_ui.vdtGroupsTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // The handler takes the old index first, the reverse of the signal's argument
                // order.
                vdtGroupsTreeFocusChanging(previous, current);
            });
    connect(m_ui.SerchText, &QLineEdit::textChanged, this, &TAppMainForm::SerchTextChange);
    connect(m_ui.CheckBox1, &QCheckBox::toggled, this, &TAppMainForm::CheckBox1Click);
    connect(m_ui.chbOnlyNew, &QCheckBox::toggled, this, &TAppMainForm::chbOnlyNewClick);
    connect(m_ui.DBGridEh1->titles(), &QHeaderView::sectionClicked, this,
            &TAppMainForm::DBGridEh1TitleClick);
    m_ui.DBGridEh1->keyHandler = [this](QKeyEvent *e) { return DBGridEh1KeyDown(e); };
    m_ui.SerchText->installEventFilter(this);
    connect(m_ui.DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { PriceAfterScroll(); });
    connect(m_ui.Image1, &PictureView::clicked, this, &TAppMainForm::Image1Click);
    connect(m_ui.btnSaveOnePicture, &QPushButton::clicked, this,
            &TAppMainForm::btnSaveOnePictureClick);

    // Quantity entry and the order.
    m_ui.priceModel->onCommit = [this](int row, const QString &text) { PriceAfterPost(row, text); };
    connect(m_ui.DBGridEh1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                // A delegate closes with RevertModelCache when editing is cancelled, so true tells
                // the handler that the edit was abandoned.
                PriceAfterCancel(hint == QAbstractItemDelegate::RevertModelCache);
            });
    m_ui.grdZakaz->keyHandler = [this](QKeyEvent *e) { return grdZakazKeyDown(e); };
    m_ui.zakazModel->onCommit = [this](int row, const QString &text) { ZakazPost(row, text); };
    connect(m_ui.eProc, &QLineEdit::textChanged, this, &TAppMainForm::eProcChange);
    connect(m_order.get(), &OrderBook::linesChanged, this, &TAppMainForm::zakazChanged);
    connect(m_order.get(), &OrderBook::orderedQuantitiesChanged, this,
            &TAppMainForm::orderedQuantitiesChanged);
    connect(m_order.get(), &OrderBook::discountTextChanged, this, [this](const QString &text) {
        // A discount typed in the field and echoed back by the order book is not written again, so
        // the field's text and cursor are left as they are.
        if (m_ui.eProc->text() != text)
            m_ui.eProc->setText(text);
    });
}

void TAppMainForm::installShortcuts()
{
    // Beyond the toolbar's hints: the keys desktop users expect for these commands.
    const std::pair<QKeySequence, QToolButton *> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), m_ui.SpeedButton1},
        {QKeySequence(Qt::CTRL | Qt::Key_S), m_ui.SpeedButton3},
        {QKeySequence(Qt::CTRL | Qt::Key_O), m_ui.SpeedButton2},
        {QKeySequence(Qt::CTRL | Qt::Key_E), m_ui.SpeedButton6},
        {QKeySequence(Qt::Key_F5), m_ui.btnGetNewPrice},
        {QKeySequence(Qt::SHIFT | Qt::Key_F5), m_ui.btnGetNewPictures},
        {QKeySequence(Qt::CTRL | Qt::Key_Q), m_ui.SpeedButton9},
        {QKeySequence(Qt::CTRL | Qt::Key_L), m_ui.btnOrderFromList},
    };
    for (const auto &[sequence, button] : keys) {
        auto *shortcut = new QShortcut(sequence, this);
        QToolButton *target = button;
        // Each shortcut clicks its button, so a key and the mouse run the same slot; the sequence
        // is also recorded for commandKeyFilter.
        connect(shortcut, &QShortcut::activated, target, [target] { target->click(); });
        m_commandKeys << sequence;
    }
    // A text field would take some of these keys for itself (Ctrl+E: end of line); the commands
    // win wherever the focus is in this window. F1 opens the help from every window.
    qApp->installEventFilter(this);
}

bool TAppMainForm::commandKeyFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    if (event->type() == QEvent::ShortcutOverride) {
        // Only keys aimed at widgets inside this window are claimed; in other windows the fields
        // keep their own keys.
        if (window != this)
            return false;
        const QKeySequence pressed(key->keyCombination());
        if (!m_commandKeys.contains(pressed))
            return false;
        event->ignore(); // not the field's: the window's shortcut takes the key
        return true;
    }
    // A modal window blocks the main window's own F1; the help opens from there all the same.
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && window != this &&
        QApplication::activeModalWidget()) {
        openHelp();
        return true;
    }
    return false;
}

void TAppMainForm::FormActivate()
{
    // Numbers are always converted with QLocale::c(), so there is no separator to set here.
    m_placing = true;
    placeOnWorkArea();
    // The packaging titles.
    m_ui.priceModel->setTitle(m_ui.priceModel->columnOfField(u"ST1"_s), u"Вложение|упаковка"_s);
    m_ui.priceModel->setTitle(m_ui.priceModel->columnOfField(u"ST2"_s), u"Вложение|блок"_s);
    m_ui.priceModel->setTitle(m_ui.priceModel->columnOfField(u"ST3"_s), u"Вложение|коробка"_s);
    applyOrderGridMode();
    if (m_services.settings.FirstRun && m_configForm) {
        // Once the window has painted itself, so the dialog does not stand on an empty screen;
        // closing it clears FirstRun.
        QTimer::singleShot(0, this, [this] {
            if (m_services.settings.FirstRun)
                m_configForm->exec();
        });
    }
    m_ui.DBGridEh1->setFocus();
    m_browsing.activate();
    showSortMarker();
    applyPriceFilter();
    m_ui.DBGridEh1->fitColumns();
    // The root is selected without moving the focus, so the filter stays as it is.
    const QModelIndex root = m_ui.treeModel->index(0, 0);
    if (root.isValid()) {
        m_ui.vdtGroupsTree->selectionModel()->select(root, QItemSelectionModel::ClearAndSelect);
        m_ui.vdtGroupsTree->viewport()->update();
    }
}

void TAppMainForm::placeOnWorkArea()
{
    // Before the window has been shown on a screen, the primary screen stands in.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect workArea = screen->availableGeometry();
    if (workArea.width() < 1000)
        setMaximumWidth(QWIDGETSIZE_MAX);
    // The frame is the window manager's: the whole window, frame included, spans the work area's
    // width from its top-left corner, and is no taller than the work area. The frame's size is
    // known once the window manager has framed the window, so this runs again then.
    m_placedFrame = frameGeometry().size() - geometry().size();
    // For example, a 1920x1040 work area and a 16x39 frame give a width of min(1904, 2048) = 1904
    // and a height of min(760, 1001) = 760.
    const int width = std::min(workArea.width() - m_placedFrame.width(), maximumWidth());
    const int height = std::min(designedHeight, workArea.height() - m_placedFrame.height());
    // The minimum size is lowered first; otherwise resize could not go below 1024x728 on a smaller
    // work area.
    setMinimumSize(std::min(designedWidth, width), std::min(designedMinHeight, height));
    resize(width, height);
    move(workArea.topLeft()); // a top-level widget's position is its frame's
    // Before the window is framed, the difference is 0x0, so m_placing stays true and event()
    // calls this again later.
    if (!m_placedFrame.isNull())
        m_placing = false; // placed with the real frame: the user may move it from here on
}

bool TAppMainForm::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // Re-placing happens only while placement is still pending, the window is neither maximised
    // nor full screen, and the frame size differs from the last one used, which stops the resize
    // inside placeOnWorkArea from re-entering endlessly.
    if (m_placing && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        frameGeometry().size() - geometry().size() != m_placedFrame)
        placeOnWorkArea();
    return handled;
}

void TAppMainForm::applyOrderGridMode()
{
    m_entry->setInputKolByWindow(m_services.settings.IsInputKolByWindow);
    // The mode is read back from the entry rather than taken from the setting directly.
    const bool byWindow = m_entry->dialogMode();
    m_ui.grdZakaz->setRowSelectMode(byWindow);
    // The order grid is editable in place only when quantities are not entered through the dialog.
    m_ui.zakazModel->setEditing(!byWindow);
    if (!byWindow)
        m_ui.grdZakaz->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                       QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::DoubleClicked);
    m_ui.grdZakaz->viewport()->update();
}

void TAppMainForm::SpeedButton4Click()
{
    m_configForm->exec();
    // Runs after the modal dialog closes, whether it was saved or cancelled.
    ApplyExchangeSettings();
}

void TAppMainForm::SpeedButton7Click()
{
    m_ui.Panel2->setVisible(!m_ui.Panel2->isVisible());
    m_ui.SpeedButton7->setChecked(m_ui.Panel2->isVisible());
}

void TAppMainForm::lblMailToClick()
{
    // Nothing is reported when no mail program takes the address.
    m_services.shell.openUrl(u"mailto:"_s + m_ui.lblMailTo->text());
}

void TAppMainForm::openHelp()
{
    // Nothing is reported when the help file is missing.
    if (!m_helpFile.isEmpty())
        m_services.shell.openDocument(m_helpFile);
}

bool TAppMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (commandKeyFilter(watched, event))
        return true;
    if (watched == m_ui.lblMailTo && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        lblMailToClick();
        return true;
    }
    if (watched == m_ui.SerchText && event->type() == QEvent::KeyPress)
        return SerchTextKeyDown(static_cast<QKeyEvent *>(event));
    return QMainWindow::eventFilter(watched, event);
}

void TAppMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // FormCreate hid the card panel, so this toggle shows it; if start-up ended early, the
        // panel was never hidden and this toggle hides it.
        SpeedButton7Click();
        m_ui.SpeedButton7->setChecked(true);
        FormActivate();
        if (!m_draftNote.isEmpty())
            QTimer::singleShot(0, this, [this] {
                const QString note = std::exchange(m_draftNote, QString());
                m_services.prompts.info(note);
            });
    }
}

void TAppMainForm::closeEvent(QCloseEvent *event)
{
    if (!askSaveBeforeClose()) {
        // Ignoring the event keeps the window open when the user declines to close.
        event->ignore();
        return;
    }
    // A transfer still waiting must not outlive the window it reports to.
    if (m_exchange->Running())
        m_exchange->Abort();
    // With the shortcut gone and the help file cleared, openHelp does nothing after closing, even
    // when commandKeyFilter calls it from a modal window.
    delete m_helpShortcut;
    m_helpShortcut = nullptr;
    m_helpFile.clear();
    QMainWindow::closeEvent(event);
}
