#include "ui/MessageBoxPrompts.h"

#include "app/AppTitle.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

void showOk(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton,
                    MessageBoxPrompts::ownerFor(parent));
    MessageBoxPrompts::keepAboveSplash(box);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

// The save-file dialog: an existing file is taken without a question (it is overwritten), a
// folder that does not exist is refused while the dialog stays open.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(QWidget *parent, const QString &caption, const QString &name,
                   const QString &filter)
        : QFileDialog(parent, caption, name, filter)
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        // Our own dialog, so the check of the folder below is the one that runs.
        setOptions(QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && !QFileInfo(chosen.constFirst()).isDir()) {
            const QString folder = QFileInfo(chosen.constFirst()).absolutePath();
            if (!QFileInfo(folder).isDir()) {
                MessageBoxPrompts::showError(
                    this, QStringLiteral("Папка \"%1\" не существует. Выберите существующую "
                                         "папку или создайте её.")
                              .arg(QDir::toNativeSeparators(folder)));
                return;
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

bool MessageBoxPrompts::confirm(const QString &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Подтверждение"), text,
                    QMessageBox::NoButton, ownerFor(m_parent));
    keepAboveSplash(box);
    QPushButton *yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void MessageBoxPrompts::info(const QString &text)
{
    showOk(m_parent, QMessageBox::Information, QStringLiteral("Информация"), text);
}

void MessageBoxPrompts::error(const QString &text)
{
    showError(m_parent, text);
}

void MessageBoxPrompts::message(const QString &text)
{
    showOk(m_parent, QMessageBox::NoIcon, AppTitle(), text);
}

QString MessageBoxPrompts::askSaveFileName(const QString &caption, const QString &defaultName,
                                           const QString &filter, const QString &defaultExtension)
{
    SaveFileDialog dialog(ownerFor(m_parent), caption, defaultName, filter);
    keepAboveSplash(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString name = dialog.selectedFiles().constFirst();
    if (!name.isEmpty() && !defaultExtension.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + defaultExtension;
    return name;
}

void MessageBoxPrompts::showError(QWidget *parent, const QString &text)
{
    showOk(parent, QMessageBox::Critical, QStringLiteral("Ошибка"), text);
}

QWidget *MessageBoxPrompts::ownerFor(QWidget *parent)
{
    // The splash stays on top of every window but its own: while it is up (start-up, a price
    // update) a box must belong to it, or the user sees a frozen splash over a hidden question.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("AppSplashForm") && window->isVisible())
            return window;
    }
    if (parent)
        return parent;
    return QApplication::activeWindow();
}

void MessageBoxPrompts::keepAboveSplash(QWidget &window)
{
    // Owned by the splash is not enough for every window manager: the splash's layer is "above".
    if (QWidget *owner = window.parentWidget();
        owner && owner->objectName() == QLatin1String("AppSplashForm"))
        window.setWindowFlag(Qt::WindowStaysOnTopHint);
}
