/*
 * Installs Qt's Russian translations and opens a real save dialog and a real confirmation box
 * through MessageBoxPrompts. buttonsOfModal schedules a zero-delay callback that collects the
 * button texts of the active modal window and closes it, so the blocking prompt returns and the
 * test goes on.
 */
#include "ui/MessageBoxPrompts.h"
#include "ui/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Texts of the buttons of the modal window the prompt opens; the window is then closed with Esc
// (a file dialog) or with the button named `press` (a message box).
QStringList buttonsOfModal(const std::function<void()> &prompt, const QString &press = {})
{
    QStringList texts;
    // A zero-delay timer fires only once the prompt's modal event loop is running, which is when
    // the window exists to be inspected.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        QAbstractButton *toPress = nullptr;
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
            // For a file dialog only buttons inside a button box count; a message box counts all
            // of its buttons.
            if (!qobject_cast<QDialogButtonBox *>(b->parentWidget()) &&
                !qobject_cast<QMessageBox *>(modal))
                continue; // the file dialog's tool buttons
            texts << b->text();
            if (b->text() == press)
                toPress = b;
        }
        if (toPress)
            toPress->click();
        else if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    prompt();
    return texts;
}

} // namespace

TEST(RussianDialogs, SaveDialogSpeaksRussianAndMessageBoxesKeepTheirButtons)
{
    QTranslator *translator = installQtRussianTranslations(*qApp);
    ASSERT_NE(translator, nullptr)
        << "Qt's Russian translations (qt6-translations-l10n) are missing";

    MessageBoxPrompts prompts(nullptr);
    const QStringList dialogButtons = buttonsOfModal([&] {
        EXPECT_TRUE(prompts
                        .askSaveFileName(QStringLiteral("Сохранить заказ"),
                                         QStringLiteral("order.xls"),
                                         QStringLiteral("Excel (*.xls)"), QStringLiteral("xls"))
                        .isEmpty());
    });
    QStringList plain;
    // Mnemonic ampersands are stripped so the translated texts compare as plain words.
    for (QString t : dialogButtons)
        plain << t.remove(QLatin1Char('&'));
    EXPECT_TRUE(plain.contains(QStringLiteral("Сохранить"))) << plain.join(u'|').toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("Отмена"))) << plain.join(u'|').toStdString();

    bool answer = true;
    const QStringList boxButtons = buttonsOfModal(
        [&] { answer = prompts.confirm(QStringLiteral("Заменить?")); }, QStringLiteral("&No"));
    // The message box's buttons keep their English texts, mnemonics included, although the Russian
    // translator is installed; pressing &No makes confirm() return false.
    EXPECT_EQ(boxButtons, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
    EXPECT_FALSE(answer);

    // Removed before it is deleted so later tests in the process run untranslated.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}
