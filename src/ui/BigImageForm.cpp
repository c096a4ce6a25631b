/*
 * Shows one picture file in a modal dialog: a white boxed frame holding a PictureView, above a
 * status bar with a scale label and a size label. showPicture sets the caption to the path, loads
 * the file and runs applySizingRule. The same rule runs again on every show and every resize, so
 * the scale follows the window. The rule passes the dialog's frame size, the picture widget's size
 * and the image's own size to BigImageView::layout. It then applies the returned fit flag and
 * texts, which scaleText and sizeText read back from the labels.
 */
#include "ui/BigImageForm.h"

#include "browse/BigImageView.h"
#include "ui/PictureView.h"

#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TAppBigImage::TAppBigImage(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"AppBigImage"_s);
    setModal(true);
    // Start size and the square minimum come from BigImageView, the same unit that computes the
    // layout, so both use one set of numbers.
    resize(BigImageView::kInitialWidth, BigImageView::kInitialHeight);
    setMinimumSize(BigImageView::kMinimumSize, BigImageView::kMinimumSize);

    auto *frame = new QFrame(this);
    frame->setObjectName(u"Panel1"_s);
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame->setPalette(white);
    m_picture = new PictureView(frame);
    m_picture->setObjectName(u"Image1"_s);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(m_picture);

    auto *status = new QStatusBar(this);
    status->setObjectName(u"StatusBar1"_s);
    status->setSizeGripEnabled(true);
    m_scalePanel = new QLabel(status);
    m_scalePanel->setObjectName(u"pnlScale"_s);
    // The scale label keeps a fixed 100 px; the size label is added with stretch 1 below, so it
    // takes all remaining status bar width.
    m_scalePanel->setFixedWidth(100);
    m_sizePanel = new QLabel(status);
    m_sizePanel->setObjectName(u"pnlSize"_s);
    m_sizePanel->setMinimumWidth(50);
    status->addWidget(m_scalePanel);
    status->addWidget(m_sizePanel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(frame, 1);
    layout->addWidget(status);
}

void TAppBigImage::showPicture(const QString &filePath)
{
    setWindowTitle(filePath);
    m_picture->load(filePath);
    applySizingRule();
}

void TAppBigImage::applySizingRule()
{
    // The picture's box must have its laid-out size, also before the first showing, or the scale
    // is worked out for a box that does not exist yet.
    if (layout())
        layout()->activate();
    // The frame's own layout is activated after the dialog's: the outer pass sizes the frame, and
    // only this inner pass then sizes the picture inside it.
    if (QWidget *frame = m_picture->parentWidget(); frame && frame->layout())
        frame->layout()->activate();
    const BigImageView::Layout layout =
        BigImageView::layout(frameGeometry().size(), m_picture->size(), m_picture->image().size());
    m_picture->setScaleToFit(layout.scaleToFit);
    m_scalePanel->setText(layout.scaleText);
    m_sizePanel->setText(layout.sizeText);
}

QString TAppBigImage::scaleText() const
{
    return m_scalePanel->text();
}

QString TAppBigImage::sizeText() const
{
    return m_sizePanel->text();
}

void TAppBigImage::showEvent(QShowEvent *event)
{
    // The base handler runs first; the rule then recomputes because the laid-out sizes can differ
    // from those seen at load time.
    QDialog::showEvent(event);
    applySizingRule();
}

void TAppBigImage::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    applySizingRule();
}
