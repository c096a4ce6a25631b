/*
 * A modal dialog for typing a product's ordered quantity. prepare fills it with a product and a
 * starting quantity. Every edit of the quantity runs recompute, which asks the breakdown callback
 * for the split into boxes, blocks, packages and loose pieces, plus the sum, volume and weight.
 * commit hands the final number to onCommit and then accepts. Enter and Escape are caught both by
 * an event filter on the field and buttons and by keyPressEvent, so they act the same whichever
 * widget has focus.
 */
#include "ui/KolForm.h"

#include "common/DisplayFormat.h"
#include "order/KolDialogModel.h"

#include <algorithm>

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// widest: the longest text the box must show whole.
QLineEdit *readOnlyBox(QWidget *parent, const QString &name, int width, const QString &widest)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    // NoFocus keeps Tab from stopping on these display-only boxes.
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    // Room for the text, the frame and the line edit's own margins on both sides.
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    // Two spaces of slack are measured with the widest text; for example, room 100 and frame 2
    // give 100 + 4 + 8 = 112, which beats the requested 80.
    const int room = box->fontMetrics().horizontalAdvance(widest + QStringLiteral("  "));
    box->setFixedWidth(std::max(width, room + 2 * frame + 8));
    return box;
}

QFrame *panel(QWidget *parent, const QString &name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

} // namespace

TAppKolForm::TAppKolForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"AppKolForm"_s);
    setWindowTitle(u"Количество товара в заявке"_s);
    setModal(true);
    const int width = 420;

    // The product: name, standards, box volume and weight.
    auto *product = panel(this, u"pProduct"_s);
    auto *productGrid = new QGridLayout(product);
    m_name = new QLabel(product);
    m_name->setObjectName(u"lblName"_s);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    productGrid->addWidget(m_name, 0, 0, 1, 2);
    // The form's own captions, replaced at every opening.
    for (int i = 0; i < 3; ++i) {
        m_st[i] = new QLabel(u"Стандарт 1:"_s, product);
        m_st[i]->setObjectName(u"lblSt%1"_s.arg(i + 1));
        productGrid->addWidget(m_st[i], i + 1, 0);
    }
    m_volumeWeight = new QLabel(product);
    m_volumeWeight->setObjectName(u"lblVolumeWeight"_s);
    productGrid->addWidget(m_volumeWeight, 1, 1, Qt::AlignRight);
    productGrid->setColumnStretch(0, 1);

    // The quantity and its breakdown.
    auto *entry = panel(this, u"pEntry"_s);
    auto *entryGrid = new QGridLayout(entry);
    auto *kolLabel = new QLabel(u"Количество"_s, entry);
    m_kol = new QLineEdit(entry);
    m_kol->setObjectName(u"eKol"_s);
    // Nine digits either way in the C locale, matching how quantity() parses the text back.
    auto *validator = new QIntValidator(-999999999, 999999999, m_kol);
    validator->setLocale(QLocale::c());
    m_kol->setValidator(validator);
    m_kol->setAlignment(Qt::AlignRight);
    m_kol->setFixedWidth(110);
    QFont big = m_kol->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    m_kol->setFont(big);
    kolLabel->setBuddy(m_kol);
    // The caption, the field and the "=" span the four breakdown rows, so the quantity sits
    // vertically centred beside its four parts.
    entryGrid->addWidget(kolLabel, 0, 0, 4, 1, Qt::AlignVCenter);
    entryGrid->addWidget(m_kol, 0, 1, 4, 1, Qt::AlignVCenter);
    entryGrid->addWidget(new QLabel(u" ="_s, entry), 0, 2, 4, 1, Qt::AlignVCenter);
    static const char *const PartNames[4] = {"eBoxes", "eBlocks", "ePackages", "eLoose"};
    for (int i = 0; i < 4; ++i) {
        m_parts[i] = readOnlyBox(entry, QString::fromLatin1(PartNames[i]), 80, u"999 999 999"_s);
        // These captions are placeholders: qMin caps the number at 3, so the fourth repeats it,
        // and prepare overwrites all four by object name.
        auto *label = new QLabel(u"Стандарта %1"_s.arg(qMin(i + 1, 3)), entry);
        label->setObjectName(u"lblPart%1"_s.arg(i + 1));
        entryGrid->addWidget(m_parts[i], i, 3);
        entryGrid->addWidget(label, i, 4);
    }
    entryGrid->setColumnStretch(4, 1);

    // What the quantity costs and weighs.
    auto *amount = panel(this, u"pAmount"_s);
    auto *amountGrid = new QGridLayout(amount);
    // Sums of a quantity up to 999 999 999 run to twelve integer digits.
    const QString sum = u"999 999 999 999.99"_s;
    m_cena = readOnlyBox(amount, u"eCenaPrice"_s, 110, sum);
    m_sum = readOnlyBox(amount, u"eSumma"_s, 110, sum);
    m_volume = readOnlyBox(amount, u"eVolume"_s, 110, sum);
    m_weight = readOnlyBox(amount, u"eWeight"_s, 110, sum);
    const std::pair<QString, QString> rows[4] = {{u"Цена по прайсу"_s, u"руб."_s},
                                                 {u"Сумма по прайсу"_s, u"руб."_s},
                                                 {u"Объем:"_s, u"м.куб."_s},
                                                 {u"Вес:"_s, u"кг."_s}};
    QLineEdit *boxes[4] = {m_cena, m_sum, m_volume, m_weight};
    for (int i = 0; i < 4; ++i) {
        amountGrid->addWidget(new QLabel(rows[i].first, amount), i, 0);
        amountGrid->addWidget(boxes[i], i, 1);
        amountGrid->addWidget(new QLabel(rows[i].second, amount), i, 2);
    }
    amountGrid->setColumnStretch(2, 1);

    m_ok = new QPushButton(u"ОК"_s, this);
    m_ok->setObjectName(u"btnOk"_s);
    m_cancel = new QPushButton(u"Отмена"_s, this);
    m_cancel->setObjectName(u"btnCancel"_s);
    // Enter is decided by the key table below, not by a default button.
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addWidget(entry);
    layout->addWidget(amount);
    layout->addLayout(buttons);
    setFixedWidth(width);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_kol, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(m_ok, &QPushButton::clicked, this, &TAppKolForm::commit);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The filter goes on the field and both buttons, the widgets that can hold focus, so their own
    // key handling never sees Enter or Escape.
    for (QWidget *w : {static_cast<QWidget *>(m_kol), static_cast<QWidget *>(m_ok),
                       static_cast<QWidget *>(m_cancel)})
        w->installEventFilter(this);
}

QString TAppKolForm::wrapName(const QString &name, bool tooWide)
{
    return tooWide ? KolDialogModel::breakName(name) : name;
}

void TAppKolForm::prepare(const Product &product, std::optional<qint64> ordered)
{
    m_product = product;
    // The dialog is 420 px wide; a name measuring more than 380 px is broken by
    // KolDialogModel::breakName.
    const int available = 420 - 40;
    const bool tooWide = m_name->fontMetrics().horizontalAdvance(product.name) > available;
    m_name->setText(wrapName(product.name, tooWide));
    m_st[0]->setText(u"Стандарт (упаковка):  "_s + product.st1 + u" шт"_s);
    m_st[1]->setText(u"Стандарт (блок):  "_s + product.st2 + u" шт"_s);
    m_st[2]->setText(u"Стандарт (коробка):  "_s + product.st3 + u" шт"_s);
    m_volumeWeight->setText(u"Объем: "_s + product.vst3 + u" м.куб.   Вес: "_s + product.wst3 +
                            u" кг."_s);
    const char *const partLabels[4] = {"коробка", "блок", "упаковка", "россыпью"};
    for (int i = 0; i < 4; ++i)
        findChild<QLabel *>(u"lblPart%1"_s.arg(i + 1))->setText(QString::fromUtf8(partLabels[i]));
    m_cena->setText(DisplayFormat::format(product.cena, u"# ##0.00"_s));
    // With no ordered quantity the field starts at 0, and the C locale writes it without group
    // separators, so quantity() can read it back.
    m_kol->setText(QLocale::c().toString(ordered.value_or(0)));
    // setText emits textChanged only when the text differs, so recompute is called directly to
    // refresh the figures for the new product even if the quantity is the same.
    recompute();
    m_kol->setFocus();
    m_kol->selectAll();
}

qint64 TAppKolForm::quantity() const
{
    // Empty text, a lone minus sign or an unparsable string all give 0, because toLongLong returns
    // 0 on failure.
    return QLocale::c().toLongLong(m_kol->text().trimmed());
}

void TAppKolForm::recompute()
{
    const qint64 a = quantity();
    Breakdown b;
    // A zero quantity or a missing callback leaves b default-constructed.
    if (a != 0 && breakdown)
        b = breakdown(a);
    const qint64 parts[4] = {b.boxes, b.blocks, b.packages, b.loose};
    for (int i = 0; i < 4; ++i)
        m_parts[i]->setText(DisplayFormat::format(double(parts[i]), u"# ##0"_s));
    m_sum->setText(DisplayFormat::format(b.sum, u"# ##0.00"_s));
    m_volume->setText(DisplayFormat::format(b.volume, u"# ##0.####"_s));
    m_weight->setText(DisplayFormat::format(b.weight, u"# ##0.####"_s));
}

void TAppKolForm::commit()
{
    // An empty field is set to 0, so the value passed on matches what the field shows.
    if (m_kol->text().trimmed().isEmpty())
        m_kol->setText(u"0"_s);
    // onCommit runs while the dialog is still open; accept follows it.
    if (onCommit)
        onCommit(quantity());
    accept();
}

bool TAppKolForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Ctrl+Enter commits from any watched widget, including the Cancel button.
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            commit();
            return true;
        }
        if (enter) {
            // Plain Enter cancels when the Cancel button has focus and commits everywhere else.
            if (watched == m_cancel)
                reject();
            else
                commit();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAppKolForm::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the dialog itself, outside the filtered widgets, get the same Enter and
    // Escape handling.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        commit();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAppKolForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Repeated on each showing so the dialog always opens with the whole quantity selected, ready
    // to be typed over.
    m_kol->setFocus();
    m_kol->selectAll();
}
