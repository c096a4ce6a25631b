/*
 * Checks that MessageBoxPrompts shows each kind of message with the expected caption, text and
 * buttons, and that its save dialog overwrites an existing file without asking but refuses a name
 * in a folder that does not exist. Each prompt blocks in its own modal loop, so the answers come
 * from timers inside that loop. A single shot handles message boxes and a 20 ms poll handles the
 * file dialog; both look at QApplication::activeModalWidget and click or accept as a user would.
 */
#include "ui/MessageBoxPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

// Holds what a message box showed, so it can be checked after the box has closed.
struct SeenBox {
    QString caption;
    QString text;
    QStringList buttons;
};

// Runs a prompt; the box it opens is read and answered with the button of the given text.
SeenBox answer(const std::function<void()> &prompt, const QString &press)
{
    SeenBox seen;
    // The zero-delay shot runs once the prompt's modal loop is processing events, when the box is
    // already the active modal widget. A failed ASSERT here only leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.caption = box->windowTitle();
        seen.text = box->text();
        // Every button's text is recorded, and the button whose text equals press is clicked,
        // which closes the box and lets prompt() return.
        for (QAbstractButton *b : box->buttons()) {
            seen.buttons << b->text();
            if (b->text() == press)
                b->click();
        }
    });
    // seen is captured by reference and filled while prompt() blocks.
    prompt();
    return seen;
}

} // namespace

TEST(MessageBoxPrompts, CaptionsAndButtonsOfEachKind)
{
    MessageBoxPrompts prompts;
    const QString ok = QStringLiteral("OK");
    struct Case {
        const char *kind;
        std::function<void(const QString &)> show;
        QString caption;
        QStringList buttons;
    };
    const std::vector<Case> cases = {
        {"error", [&](const QString &t) { prompts.error(t); }, QStringLiteral("Ошибка"), {ok}},
        {"info", [&](const QString &t) { prompts.info(t); }, QStringLiteral("Информация"), {ok}},
        {"plain",
         [&](const QString &t) { prompts.message(t); },
         QStringLiteral("ТД \"Ferrow\" Электронный каталог"),
         {ok}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const SeenBox seen = answer([&] { c.show(QStringLiteral("Текст")); }, ok);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.text, QStringLiteral("Текст"));
        EXPECT_EQ(seen.buttons, c.buttons);
    }

    for (const bool yes : {true, false}) {
        // result starts out as the opposite of the expected answer, so the check passes only if
        // confirm really returned it.
        bool result = !yes;
        const SeenBox seen = answer([&] { result = prompts.confirm(QStringLiteral("Сохранить?")); },
                                    yes ? QStringLiteral("&Yes") : QStringLiteral("&No"));
        EXPECT_EQ(seen.caption, QStringLiteral("Подтверждение"));
        EXPECT_EQ(seen.buttons.size(), 2);
        EXPECT_TRUE(seen.buttons.contains(QStringLiteral("&Yes")));
        EXPECT_TRUE(seen.buttons.contains(QStringLiteral("&No")));
        EXPECT_EQ(result, yes);
    }
}

TEST(MessageBoxPrompts, SaveDialogOverwritesWithoutAskingAndRefusesAMissingFolder)
{
    TempDir dir;
    const QString existing = dir.write(QStringLiteral("заказ.xls"), "old");
    const QString missing = dir.path() + QStringLiteral("нет такой/заказ.xls");
    MessageBoxPrompts prompts;

    // Each modal window in turn: a box is read and closed, the dialog gets the next name
    // typed, or is cancelled once the names are used up.
    QStringList boxes;
    QStringList names;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes << box->text();
            // A box is dismissed with its first button, after its text has been recorded.
            box->buttons().constFirst()->click();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            if (names.isEmpty()) {
                // Once the names are used up, the dialog is rejected, so askSaveFileName returns
                // an empty string.
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                ->setText(names.takeFirst());
            // Queued: a box the dialog opens must find this poll free to answer it.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    poll.start();

    names = {existing};
    EXPECT_EQ(prompts.askSaveFileName(QStringLiteral("Укажите имя файла для заказа"), QString(),
                                      QStringLiteral("Рабочая книга MS Excel (*.xls)"), QString()),
              existing);
    // An existing file is returned as chosen, with no overwrite question shown.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    names = {missing};
    EXPECT_EQ(prompts.askSaveFileName(QStringLiteral("Укажите имя файла для заказа"), QString(),
                                      QStringLiteral("Рабочая книга MS Excel (*.xls)"), QString()),
              QString());
    // The missing folder raises exactly one box naming it. The name list is then empty, so the
    // dialog is rejected and the result is empty.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("нет такой")));
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("не существует")));
}
