/*
 * Builds the main window's whole widget tree and stores each control in a field of MainFormLayout,
 * which the main window's other code then reads. build() runs the parts in a fixed order: the
 * toolbar, then the exchange panel that lives on it, then the status bar, and then the two
 * splitters. The vertical Splitter1 puts the catalog above the order panel. Inside the catalog,
 * the horizontal Splitter2 puts the group tree beside the price panel, and the price panel holds
 * the grid, the search strip and the product card. Every widget gets a Qt parent, so the window
 * owns it, and the object names let other code and tests find controls.
 */
#include "ui/MainFormLayout.h"

#include "ui/CatalogGrid.h"
#include "ui/GroupTreeModel.h"
#include "ui/LimitedSplitter.h"
#include "ui/PercentValidator.h"
#include "ui/PictureView.h"
#include "ui/PriceTableModel.h"
#include "ui/SearchEdit.h"
#include "ui/TitleHeaderView.h"
#include "ui/UiPictures.h"
#include "ui/ZakazTableModel.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Collects the widths in column order, which is the order the grids' applyColumnWidths expects.
std::vector<int> widthsOf(const GridColumns &columns)
{
    std::vector<int> widths;
    for (const GridColumn &c : columns)
        widths.push_back(c.width);
    return widths;
}

// A 48-pixel icon in a fixed 52-pixel button, which fits the 58-pixel toolbar. Buttons appear on
// the toolbar in the order they are created.
QToolButton *commandButton(QToolBar *bar, const QString &name, const QString &hint,
                           const QString &picture)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(UiPictures::icon(picture));
    button->setIconSize(QSize(48, 48));
    button->setFixedSize(52, 52);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

QLabel *stripLabel(QWidget *parent, const QString &text, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    return label;
}

} // namespace

void MainFormLayout::build(QMainWindow *window)
{
    // The exchange panel is added onto ToolBar1, so the toolbar must be built first.
    buildToolBar(window);
    buildExchangePanel();
    buildStatusBar(window);

    // The catalog area above the order panel.
    Splitter1 = new LimitedSplitter(Qt::Vertical, 1, window);
    Splitter1->setObjectName(u"Splitter1"_s);
    Splitter1->setHandleWidth(2);
    window->setCentralWidget(Splitter1);

    auto *catalog = new QWidget(Splitter1);
    catalog->setObjectName(u"pCatalog"_s);
    auto *catalogLayout = new QVBoxLayout(catalog);
    catalogLayout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new LimitedSplitter(Qt::Horizontal, 0, catalog);
    Splitter2->setObjectName(u"Splitter2"_s);
    Splitter2->setHandleWidth(2);
    catalogLayout->addWidget(Splitter2);

    // Both panels are created with Splitter2 as their parent. The addWidget calls that follow fix
    // their order: the tree at index 0 and the price panel at index 1.
    buildTreePanel(Splitter2);
    buildPricePanel(Splitter2);
    Splitter2->addWidget(pTree);
    Splitter2->addWidget(pPrice);
    // Only the price panel stretches, so a wider window widens the grid while the tree keeps its
    // width.
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    // The tree starts at 229 pixels and the price panel at 800, and the tree is never made
    // narrower than 200.
    Splitter2->setSizes({229, 800});
    Splitter2->setMinSize(195);
    pTree->setMinimumWidth(200);
    pPrice->setMinimumWidth(195);

    buildOrderPanel(Splitter1);
    Splitter1->addWidget(catalog);
    Splitter1->addWidget(pZakaz);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // The catalog gets 760 - 58 - 239 = 463 pixels and the order panel 239. The 58 is the
    // toolbar's fixed height, and only the catalog stretches afterwards.
    Splitter1->setSizes({760 - 58 - 239, 239});
    Splitter1->setMinSize(150);
    // The order panel's minimum height of 210 sits above the splitter's minimum of 150, so the
    // order grid keeps room for its rows.
    pZakaz->setMinimumHeight(210);
    catalog->setMinimumHeight(150);
}

// The ten commands; the exchange panel follows them.
void MainFormLayout::buildToolBar(QMainWindow *window)
{
    ToolBar1 = new QToolBar(window);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    // The toolbar's fixed height of 58 leaves room for the 52-pixel buttons and the 52-pixel
    // exchange panel.
    ToolBar1->setFixedHeight(58);
    ToolBar1->setIconSize(QSize(48, 48));
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    window->addToolBar(Qt::TopToolBarArea, ToolBar1);
    SpeedButton1 = commandButton(ToolBar1, u"SpeedButton1"_s, u"Новый заказ"_s, u"new-order"_s);
    SpeedButton3 =
        commandButton(ToolBar1, u"SpeedButton3"_s, u"Сохранить заказ в архив"_s, u"save-order"_s);
    SpeedButton2 = commandButton(ToolBar1, u"SpeedButton2"_s, u"Архив заказов"_s, u"archive"_s);
    SpeedButton6 =
        commandButton(ToolBar1, u"SpeedButton6"_s, u"Экспорт заказа в MS Excel"_s, u"export"_s);
    btnGetNewPrice =
        commandButton(ToolBar1, u"btnGetNewPrice"_s, u"Обновить данные"_s, u"update-data"_s);
    btnGetNewPictures = commandButton(ToolBar1, u"btnGetNewPictures"_s, u"Обновить изображения"_s,
                                      u"update-pictures"_s);
    btnOrderFromList = commandButton(ToolBar1, u"btnOrderFromList"_s,
                                     u"Заказ из списка… (Ctrl+L)"_s, u"order-from-list"_s);
    btnPriceChanges =
        commandButton(ToolBar1, u"btnPriceChanges"_s, u"Изменения прайса"_s, u"price-changes"_s);
    SpeedButton4 = commandButton(ToolBar1, u"SpeedButton4"_s, u"Настройки"_s, u"settings"_s);
    SpeedButton7 = commandButton(ToolBar1, u"SpeedButton7"_s, u"Вкл/Выкл информации о товаре"_s,
                                 u"product-card"_s);
    // Only the product-card button is checkable, so its pressed state shows whether the card is
    // on.
    SpeedButton7->setCheckable(true);
    SpeedButton8 = commandButton(ToolBar1, u"SpeedButton8"_s, u"Помощь"_s, u"help"_s);
    SpeedButton9 = commandButton(ToolBar1, u"SpeedButton9"_s, u"Закрыть каталог"_s, u"close"_s);
}

// Shown on the toolbar while a download runs: its messages, its progress and Stop.
void MainFormLayout::buildExchangePanel()
{
    // The panel is a child of the toolbar. Its visibility is switched through the action created
    // below, not through the frame itself.
    pnlExchange = new QFrame(ToolBar1);
    pnlExchange->setObjectName(u"pnlExchange"_s);
    pnlExchange->setFrameShape(QFrame::Panel);
    pnlExchange->setFrameShadow(QFrame::Sunken);
    // 405 pixels wide where the toolbar has room; on a narrower screen it gives up width
    // rather than go behind the toolbar's extension button, where nobody would see it.
    pnlExchange->setFixedHeight(52);
    pnlExchange->setMinimumWidth(240);
    pnlExchange->setMaximumWidth(405);
    // Expanding lets the panel take any width between 240 and 405 that the toolbar has left.
    pnlExchange->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lblcsMsg = new QLabel(u"Наименование:"_s, pnlExchange);
    lblcsMsg->setObjectName(u"lblcsMsg"_s);
    lblcsMsg->setWordWrap(true);
    {
        // The longest message has four lines; they must all fit the toolbar-high panel.
        QFont font = lblcsMsg->font();
        int pixels = 12;
        font.setPixelSize(pixels);
        // The 48-pixel limit is the panel's 52 pixels less the layout's 2-pixel top and bottom
        // margins. For example, with a line spacing of 14, four lines need 56, so the size drops
        // to 11. It keeps dropping until four lines fit, but never below 8 pixels.
        while (pixels > 8 && QFontMetrics(font).lineSpacing() * 4 > 52 - 4) {
            --pixels;
            font.setPixelSize(pixels);
        }
        lblcsMsg->setFont(font);
    }
    btnExchangeCancel = new QPushButton(u"Остановить"_s, pnlExchange);
    btnExchangeCancel->setObjectName(u"btnExchangeCancel"_s);
    btnExchangeCancel->setToolTip(u"Остановить загрузку"_s);
    // Stop stays hidden until an exchange shows the panel.
    btnExchangeCancel->hide();
    pbExchange = new QProgressBar(pnlExchange);
    pbExchange->setObjectName(u"pbExchange"_s);
    pbExchange->setFixedSize(80, 16);
    // A 0-to-0 range makes a busy bar, and ShowExchangeProgress later sets a real range when the
    // size is known.
    pbExchange->setRange(0, 0);
    pbExchange->hide();
    auto *exchangeRow = new QHBoxLayout(pnlExchange);
    exchangeRow->setContentsMargins(4, 2, 4, 2);
    exchangeRow->addWidget(lblcsMsg, 1);
    // The stop button and the progress bar share the right edge: the text keeps its width.
    auto *exchangeSide = new QVBoxLayout;
    exchangeSide->setSpacing(2);
    exchangeSide->addWidget(btnExchangeCancel, 0, Qt::AlignRight);
    exchangeSide->addWidget(pbExchange, 0, Qt::AlignRight);
    exchangeRow->addLayout(exchangeSide);
    QAction *exchangeAction = ToolBar1->addWidget(pnlExchange);
    // ShowExchangeMessage finds this action by the name "pnlExchangeAction" to show or hide the
    // whole panel. Renaming it would leave the panel hidden.
    exchangeAction->setObjectName(u"pnlExchangeAction"_s);
    exchangeAction->setVisible(false);
}

void MainFormLayout::buildStatusBar(QMainWindow *window)
{
    StatusBar1 = new QStatusBar(window);
    StatusBar1->setObjectName(u"StatusBar1"_s);
    window->setStatusBar(StatusBar1);
    // The label holding the "found N of M" count.
    lblFound = new QLabel(StatusBar1);
    lblFound->setObjectName(u"lblFound"_s);
    StatusBar1->addWidget(lblFound);
}

// The group tree and the switch that keeps its filter while searching.
void MainFormLayout::buildTreePanel(QWidget *parent)
{
    pTree = new QWidget(parent);
    pTree->setObjectName(u"pTree"_s);
    auto *treeLayout = new QVBoxLayout(pTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(2);
    vdtGroupsTree = new QTreeView(pTree);
    vdtGroupsTree->setObjectName(u"vdtGroupsTree"_s);
    vdtGroupsTree->setHeaderHidden(true);
    vdtGroupsTree->setUniformRowHeights(true);
    vdtGroupsTree->setSelectionMode(QAbstractItemView::SingleSelection);
    vdtGroupsTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model is parented to its view, so both live and die together.
    treeModel = new GroupTreeModel(vdtGroupsTree);
    vdtGroupsTree->setModel(treeModel);
    treeLayout->addWidget(vdtGroupsTree, 1);
    CheckBox1 = new QCheckBox(u"Сохранять фильтр дерева"_s, pTree);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    treeLayout->addWidget(CheckBox1);
}

// The price grid over the search strip, the product card at the right.
void MainFormLayout::buildPricePanel(QWidget *parent)
{
    pPrice = new QWidget(parent);
    pPrice->setObjectName(u"pPrice"_s);
    auto *priceRow = new QHBoxLayout(pPrice);
    priceRow->setContentsMargins(0, 0, 0, 0);
    priceRow->setSpacing(2);

    auto *gridColumn = new QVBoxLayout;
    gridColumn->setSpacing(2);
    DBGridEh1 = new CatalogGrid(pPrice);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    priceModel = new PriceTableModel(DBGridEh1);
    DBGridEh1->setModel(priceModel);
    // Two-level titles. The first two columns stay frozen while the rest scroll sideways.
    DBGridEh1->setTwoLevelTitles(true);
    DBGridEh1->applyColumnWidths(widthsOf(priceModel->columns()));
    DBGridEh1->setFrozenColumns(2);
    gridColumn->addWidget(DBGridEh1, 1);

    pSearch = new QWidget(pPrice);
    pSearch->setObjectName(u"pSearch"_s);
    auto *searchRow = new QHBoxLayout(pSearch);
    searchRow->setContentsMargins(0, 0, 0, 0);
    SerchText = new SearchEdit(pSearch);
    SerchText->setObjectName(u"SerchText"_s);
    SerchText->setToolTip(
        u"Для поиска по частям слова используйте символ <*>. Пример: Ручка*2001"_s);
    // The new-items switch sits beside the search box, which takes the remaining width.
    chbOnlyNew = new QCheckBox(u"Только новинки"_s, pSearch);
    chbOnlyNew->setObjectName(u"chbOnlyNew"_s);
    searchRow->addWidget(SerchText, 1);
    searchRow->addWidget(chbOnlyNew);
    gridColumn->addWidget(pSearch);
    priceRow->addLayout(gridColumn, 1);

    // The card is added without a stretch, so the grid column takes all the spare width.
    priceRow->addWidget(buildCardPanel(pPrice));
}

// The product card: the picture and the product's fields.
QWidget *MainFormLayout::buildCardPanel(QWidget *parent)
{
    // The card scrolls when the price area is lower than the card: a shorter area must never
    // lay the card's fields over each other.
    auto *cardScroll = new QScrollArea(parent);
    Panel2 = cardScroll;
    Panel2->setObjectName(u"Panel2"_s);
    // The fixed 250-pixel width matches the 248-pixel picture frame plus the page's 1-pixel side
    // margins.
    Panel2->setFixedWidth(250);
    cardScroll->setFrameShape(QFrame::NoFrame);
    cardScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a resizable widget, the card page follows the area's height when the area is taller
    // than the page.
    cardScroll->setWidgetResizable(true);
    auto *cardPage = new QWidget(cardScroll);
    cardPage->setObjectName(u"Panel2Page"_s);
    auto *card = new QVBoxLayout(cardPage);
    card->setContentsMargins(1, 0, 1, 0);
    card->setSpacing(2);
    buildPicturePanel(cardPage, card);
    buildCardFields(cardPage, card);
    cardScroll->setWidget(cardPage);
    // A scroll bar, when the card needs one, goes beside the card, not over its right edge.
    QObject::connect(cardScroll->verticalScrollBar(), &QScrollBar::rangeChanged, cardScroll,
                     [cardScroll](int, int max) {
                         // When the content fits, max is 0 and the width goes back to 250.
                         // Otherwise the bar's width is added. For example, a 17-pixel scroll bar
                         // gives a width of 267.
                         const int bar =
                             max > 0 ? cardScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent,
                                                                        nullptr, cardScroll)
                                     : 0;
                         cardScroll->setFixedWidth(250 + bar);
                     });
    return Panel2;
}

// The product's picture, or the "no photo" one, with the links that fetch and save it.
void MainFormLayout::buildPicturePanel(QWidget *page, QVBoxLayout *card)
{
    Panel4 = new QFrame(page);
    Panel4->setObjectName(u"Panel4"_s);
    Panel4->setFrameShape(QFrame::Box);
    // MainFormBrowse casts Panel4's layout to QStackedLayout to switch between the two pictures.
    // The layout created here must therefore stay a stacked one.
    Panel4->setFixedSize(248, 248);
    Panel4->setAutoFillBackground(true);
    QPalette white = Panel4->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel4->setPalette(white);
    auto *pictures = new QStackedLayout(Panel4);
    pictures->setContentsMargins(1, 1, 1, 1);
    ImageNull = new QLabel(Panel4);
    ImageNull->setObjectName(u"ImageNull"_s);
    ImageNull->setAlignment(Qt::AlignCenter);
    // The 240-pixel placeholder fits inside the 248-pixel frame with its 1-pixel margins.
    ImageNull->setPixmap(UiPictures::noPhoto(240));
    Image1 = new PictureView(Panel4);
    Image1->setObjectName(u"Image1"_s);
    Image1->setScaleToFit(true);
    pictures->addWidget(ImageNull);
    pictures->addWidget(Image1);
    // The "no photo" picture is shown until the card says a picture exists.
    pictures->setCurrentWidget(ImageNull);
    card->addWidget(Panel4);

    btnGetOnePicture = new QPushButton(u"<Загрузить изображение>"_s, page);
    btnGetOnePicture->setObjectName(u"btnGetOnePicture"_s);
    btnGetOnePicture->setToolTip(u"Загрузить изображение  этого товара"_s);
    btnGetOnePicture->setFlat(true);
    btnSaveOnePicture = new QPushButton(u"<Сохранить>"_s, page);
    btnSaveOnePicture->setObjectName(u"btnSaveOnePicture"_s);
    btnSaveOnePicture->setToolTip(u"Сохранить в файл изображение  этого товара"_s);
    btnSaveOnePicture->setFlat(true);
    // Saving stays disabled until the card reports a picture it can save.
    btnSaveOnePicture->setEnabled(false);
    // Links more than buttons: a line of text each, so the card fits a 768-pixel screen whole.
    for (QPushButton *link : {btnGetOnePicture, btnSaveOnePicture})
        link->setFixedHeight(link->fontMetrics().height() + 4);
    card->addWidget(btnGetOnePicture);
    card->addWidget(btnSaveOnePicture);
}

// Code, name and discounted price of the current product.
void MainFormLayout::buildCardFields(QWidget *page, QVBoxLayout *card)
{
    QFont bold = page->font();
    bold.setBold(true);
    card->addWidget(new QLabel(u"Код:"_s, page));
    DBEditEh1 = new QLineEdit(page);
    DBEditEh1->setObjectName(u"DBEditEh1"_s);
    DBEditEh1->setReadOnly(true);
    DBEditEh1->setFont(bold);
    card->addWidget(DBEditEh1);
    card->addWidget(new QLabel(u"Наименование:"_s, page));
    DBMemo1 = new QPlainTextEdit(page);
    DBMemo1->setObjectName(u"DBMemo1"_s);
    DBMemo1->setReadOnly(true);
    DBMemo1->setFont(bold);
    DBMemo1->setMinimumHeight(40);
    // The name field takes the card's spare height, and it never shrinks below 40 pixels.
    card->addWidget(DBMemo1, 1);
    card->addWidget(new QLabel(u"Цена со скидкой:"_s, page));
    edtCena = new QLineEdit(page);
    edtCena->setObjectName(u"edtCena"_s);
    edtCena->setReadOnly(true);
    edtCena->setFont(bold);
    edtCena->setAlignment(Qt::AlignRight);
    card->addWidget(edtCena);
}

// The order grid above the totals strip.
void MainFormLayout::buildOrderPanel(QWidget *parent)
{
    pZakaz = new QWidget(parent);
    pZakaz->setObjectName(u"pZakaz"_s);
    auto *zakazLayout = new QVBoxLayout(pZakaz);
    zakazLayout->setContentsMargins(0, 0, 0, 0);
    zakazLayout->setSpacing(0);
    grdZakaz = new CatalogGrid(pZakaz);
    grdZakaz->setObjectName(u"grdZakaz"_s);
    QFont times(u"Times New Roman"_s);
    times.setPointSize(10);
    grdZakaz->setFont(times);
    QFont timesBold = times;
    timesBold.setBold(true);
    zakazModel = new ZakazTableModel(grdZakaz);
    grdZakaz->setModel(zakazModel);
    // The order grid's titles use the bold variant of its Times New Roman font, centred.
    grdZakaz->titles()->setFont(timesBold);
    grdZakaz->titles()->setCentredTitles(true);
    grdZakaz->applyColumnWidths(widthsOf(zakazModel->columns()));
    // The order grid keeps three columns frozen.
    grdZakaz->setFrozenColumns(3);
    zakazLayout->addWidget(grdZakaz, 1);

    zakazLayout->addWidget(buildOrderTotals());
}

// The order's sum, the discount box and the supplier's mail address.
QWidget *MainFormLayout::buildOrderTotals()
{
    pZakazInfo = new QWidget(pZakaz);
    pZakazInfo->setObjectName(u"pZakazInfo"_s);
    // The strip has a fixed height of 29 pixels, so moving the splitter only resizes the order
    // grid above it.
    pZakazInfo->setFixedHeight(29);
    QFont strip(u"Arial"_s);
    strip.setPointSize(12);
    strip.setBold(true);
    auto *infoRow = new QHBoxLayout(pZakazInfo);
    infoRow->setContentsMargins(6, 0, 6, 0);
    // The starting text shows zero totals until the order fills them in.
    Label1 = stripLabel(pZakazInfo, u"Сумма заказа: 0.00 - 0.00 = 0.00"_s, strip);
    Label1->setObjectName(u"Label1"_s);
    infoRow->addWidget(Label1);
    infoRow->addSpacing(24);
    infoRow->addWidget(stripLabel(pZakazInfo, u"Скидка:"_s, strip));
    eProc = new QLineEdit(pZakazInfo);
    eProc->setObjectName(u"eProc"_s);
    eProc->setFont(strip);
    eProc->setFixedWidth(70);
    eProc->setAlignment(Qt::AlignRight);
    // PercentValidator checks what can be typed into the discount box.
    eProc->setValidator(new PercentValidator(eProc));
    infoRow->addWidget(eProc);
    infoRow->addWidget(stripLabel(pZakazInfo, u"%"_s, strip));
    infoRow->addStretch(1);
    // The address starts empty. Its navy colour and hand cursor present it as a link, and a click
    // on it writes a letter.
    lblMailTo = stripLabel(pZakazInfo, QString(), strip);
    lblMailTo->setObjectName(u"lblMailTo"_s);
    QPalette navy = lblMailTo->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    lblMailTo->setPalette(navy);
    lblMailTo->setCursor(Qt::PointingHandCursor);
    lblMailTo->setToolTip(u"Написать письмо"_s);
    infoRow->addWidget(lblMailTo);
    return pZakazInfo;
}
