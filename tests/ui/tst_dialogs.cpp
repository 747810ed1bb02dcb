/*
 * Tests the Dialogs layer through which the program shows message boxes, file pickers and modal
 * windows. Each test installs a ScriptedDialogs object. It records every request in messages,
 * fileRequests and dialogCount, and answers from queues filled by answer, fileAnswer and onDialog;
 * once a queue is empty, the default answer is expected. Scripts nest: the newest one takes the
 * requests, and when the last one is destroyed no handler is left. realMessageBoxes drives a real
 * QMessageBox through setDialogHandler, and failingCommandIsReported checks that commandButton
 * turns a thrown exception into the general error box.
 */
#include "db/dberror.h"
#include "ui/application.h"
#include "ui/command.h"
#include "ui/dialogs.h"
#include "scripteddialogs.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

using namespace kesif;
using namespace kesif::ui;

using Helper = void (*)(QWidget*, const QString&);
// A plain function pointer, so that a data table can carry the one-button message functions of
// Dialogs; a capture-less lambda converts to it as well.
Q_DECLARE_METATYPE(Helper)
Q_DECLARE_METATYPE(kesif::ui::MsgIcon)
Q_DECLARE_METATYPE(kesif::ui::MsgButtons)
Q_DECLARE_METATYPE(kesif::ui::MsgAnswer)

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a one-button message function with the title and icon it must produce:
    // warning and login error share a title but differ in icon, while plain and the general error
    // use the application title.
    void messageKinds_data()
    {
        QTest::addColumn<Helper>("helper");
        QTest::addColumn<QString>("title");
        QTest::addColumn<MsgIcon>("icon");

        const QString appTitle = QStringLiteral("ORKAM Keşif Stok 1.0.1");
        QTest::newRow("warning") << Helper(&Dialogs::warning) << QStringLiteral("Uyarı") << MsgIcon::Warning;
        QTest::newRow("information") << Helper(&Dialogs::information) << QStringLiteral("Bilgi")
                                     << MsgIcon::Information;
        QTest::newRow("login error") << Helper(&Dialogs::loginError) << QStringLiteral("Uyarı") << MsgIcon::Error;
        QTest::newRow("plain") << Helper(&Dialogs::plain) << appTitle << MsgIcon::None;
        // showError is called through a capture-less lambda, which converts to Helper because it
        // captures nothing, so the row calls it with just a parent and a text.
        QTest::newRow("general error") << Helper([](QWidget* parent, const QString& text) { Dialogs::showError(parent, text); }) << appTitle << MsgIcon::Error;
    }

    void messageKinds()
    {
        QFETCH(Helper, helper);
        QFETCH(QString, title);
        QFETCH(MsgIcon, icon);

        ScriptedDialogs dialogs;
        dialogs.answer(MsgAnswer::Yes);  // an OK box must leave this for the next question
        helper(nullptr, QStringLiteral("Yetkiniz Yok !"));

        // Exactly one request is recorded, and it offers only Ok, whatever answer is queued.
        QCOMPARE(dialogs.count(), 1);
        const MessageRequest& r = dialogs.messages.first();
        QCOMPARE(r.title, title);
        QCOMPARE(r.text, QStringLiteral("Yetkiniz Yok !"));
        QCOMPARE(r.icon, icon);
        QCOMPARE(r.buttons, MsgButtons::Ok);
        // The Yes queued before the helper ran is still waiting, so this question gets it; had the
        // OK box taken it, ask would get the empty-queue answer, false, as in
        // questionsAnswerFromQueue.
        QVERIFY(Dialogs::ask(nullptr, QStringLiteral("Dikkat"), QStringLiteral("Silinsin mi?"), MsgIcon::Question));
    }

    void questionsAnswerFromQueue()
    {
        ScriptedDialogs dialogs;
        dialogs.answer(MsgAnswer::Yes);
        dialogs.answer(MsgAnswer::No);
        const QString text = QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?");
        // Queued answers are used first in, first out: Yes for this question, then No.
        QVERIFY(Dialogs::ask(nullptr, QStringLiteral("Onay"), text, MsgIcon::Information));
        QVERIFY(!Dialogs::ask(nullptr, QStringLiteral("Onay"), text, MsgIcon::Information));
        // The queue is empty: the answers that change nothing.
        QVERIFY(!Dialogs::ask(nullptr, QStringLiteral("Onay"), text, MsgIcon::Information));
        // With an empty queue, a three-button question answers Cancel.
        QCOMPARE(Dialogs::message(nullptr, QStringLiteral("Onay"), text, MsgIcon::Question, MsgButtons::YesNoCancel),
                 MsgAnswer::Cancel);

        // Every question is recorded, those answered by default included, four in all; ask offers
        // Yes and No.
        QCOMPARE(dialogs.count(), 4);
        QCOMPARE(dialogs.messages.at(0).title, QStringLiteral("Onay"));
        QCOMPARE(dialogs.messages.at(0).buttons, MsgButtons::YesNo);
        // lastText is the text of the most recent request.
        QCOMPARE(dialogs.lastText(), text);
        // clear drops the recorded requests, so count goes back to zero.
        dialogs.clear();
        QCOMPARE(dialogs.count(), 0);
    }

    void scriptsNestAndRestore()
    {
        // No handler may be installed outside a script, before and after this test.
        QVERIFY(!Dialogs::messageHandler());
        {
            ScriptedDialogs outer;
            {
                // The newest script takes the requests, so the outer one sees none until the inner
                // one is destroyed.
                ScriptedDialogs inner;
                Dialogs::warning(nullptr, QStringLiteral("iç"));
                QCOMPARE(inner.count(), 1);
                QCOMPARE(outer.count(), 0);
            }
            Dialogs::warning(nullptr, QStringLiteral("dış"));
            QCOMPARE(outer.lastText(), QStringLiteral("dış"));
        }
        // Destroying the last script removes all three handlers: message, file and modal window.
        QVERIFY(!Dialogs::messageHandler());
        QVERIFY(!Dialogs::fileHandler());
        QVERIFY(!Dialogs::dialogHandler());
    }

    void fileDialogsAnswerFromQueue()
    {
        ScriptedDialogs dialogs;
        // One file answer is queued; the open request after it finds the queue empty and gets an
        // empty string.
        dialogs.fileAnswer(QStringLiteral("/tmp/stok.xls"));
        const QString filter = QStringLiteral("Microsoft Excel Belgesi (*.xls)");
        QCOMPARE(Dialogs::getSaveFileName(nullptr, QStringLiteral("Kaydet"), QStringLiteral("xls"), filter),
                 QStringLiteral("/tmp/stok.xls"));
        QCOMPARE(Dialogs::getOpenFileName(nullptr, QStringLiteral("Aç"), filter), QString());

        // Both requests are recorded with their kind, suffix and filter, including the one
        // answered by default.
        QCOMPARE(dialogs.fileRequests.size(), 2);
        const FileRequest& save = dialogs.fileRequests.first();
        QCOMPARE(save.kind, FileRequest::Save);
        QCOMPARE(save.defaultSuffix, QStringLiteral("xls"));
        QCOMPARE(save.filter, filter);
        QCOMPARE(dialogs.fileRequests.last().kind, FileRequest::Open);
    }

    void modalWindowsGoToCallbacks()
    {
        QDialog dialog;
        auto* edit = new QLineEdit(&dialog);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);

        ScriptedDialogs dialogs;
        bool wasVisible = false;
        // The callback runs in place of the modal loop and gets the window before it is shown, so
        // it shows the window itself, types into the edit, accepts and returns the result that
        // exec passes back.
        dialogs.onDialog([&](QDialog* d) {
            wasVisible = d->isVisible();
            d->show();
            QTest::keyClicks(d->findChild<QLineEdit*>(), QStringLiteral("Ana Depo"));
            d->accept();
            return d->result();
        });
        QCOMPARE(Dialogs::exec(&dialog), int(QDialog::Accepted));
        // wasVisible shows that exec handed the window over without showing it first.
        QVERIFY(!wasVisible);
        QCOMPARE(edit->text(), QStringLiteral("Ana Depo"));

        // Without a queued callback the window is shown once and rejected.
        QCOMPARE(Dialogs::exec(&dialog), int(QDialog::Rejected));
        // After the default run the window is hidden again.
        QVERIFY(!dialog.isVisible());
        // dialogCount counts both windows, the scripted one and the default one.
        QCOMPARE(dialogs.dialogCount, 2);
    }

    // Without a message handler the real box runs, through the modal-window seam.
    void realMessageBoxes_data()
    {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("ownTexts");  // the texts are given (Dialogs::choose)
        // press is the text of the button to click; an empty one means the box is closed by
        // reject.
        QTest::addColumn<QString>("press");
        QTest::addColumn<MsgAnswer>("answer");

        const QStringList yesNo{QStringLiteral("Evet"), QStringLiteral("Hayır")};
        QTest::newRow("ok") << MsgButtons::Ok << QStringList{QStringLiteral("Tamam")} << false << QStringLiteral("Tamam")
                            << MsgAnswer::Ok;
        QTest::newRow("yes") << MsgButtons::YesNo << yesNo << false << QStringLiteral("Evet") << MsgAnswer::Yes;
        QTest::newRow("no") << MsgButtons::YesNo << yesNo << false << QStringLiteral("Hayır") << MsgAnswer::No;
        QTest::newRow("cancel") << MsgButtons::YesNoCancel
                                << QStringList{QStringLiteral("Evet"), QStringLiteral("Hayır"), QStringLiteral("İptal")}
                                << false << QStringLiteral("İptal") << MsgAnswer::Cancel;
        // Closing a Yes/No box without a click answers No.
        QTest::newRow("closed") << MsgButtons::YesNo << yesNo << false << QString() << MsgAnswer::No;
        // With its own texts, choose maps the first text to Yes and the second to No; closing also
        // gives No.
        const QStringList own{QStringLiteral("Yeniden Oku"), QStringLiteral("Düzenlemeye Devam Et")};
        QTest::newRow("own texts, first") << MsgButtons::YesNo << own << true << QStringLiteral("Yeniden Oku")
                                          << MsgAnswer::Yes;
        QTest::newRow("own texts, second") << MsgButtons::YesNo << own << true << QStringLiteral("Düzenlemeye Devam Et")
                                           << MsgAnswer::No;
        QTest::newRow("own texts, closed") << MsgButtons::YesNo << own << true << QString() << MsgAnswer::No;
    }

    void realMessageBoxes()
    {
        QFETCH(MsgButtons, buttons);
        QFETCH(QStringList, texts);
        QFETCH(bool, ownTexts);
        QFETCH(QString, press);
        QFETCH(MsgAnswer, answer);

        QStringList shown;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The handler receives the QMessageBox that Dialogs built. It records the title, icon and
        // every button text, clicks the button whose text matches press, and returns the box's
        // result, which Dialogs turns into a MsgAnswer.
        Dialogs::setDialogHandler([&](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            // Any other kind of window is rejected at once.
            if (!box)
                return int(QDialog::Rejected);
            title = box->windowTitle();
            icon = box->icon();
            box->show();
            for (QAbstractButton* b : box->buttons()) {
                shown << b->text();
                if (b->text() == press)
                    QTest::mouseClick(b, Qt::LeftButton);
            }
            // No button matched, so the box is closed as a window close would close it.
            if (press.isEmpty())
                box->reject();
            return box->result();
        });
        const QString text = QStringLiteral("Silinsin mi?");
        const MsgAnswer got = ownTexts ? Dialogs::choose(nullptr, QStringLiteral("Dikkat"), text, MsgIcon::Warning, texts)
                                       : Dialogs::message(nullptr, QStringLiteral("Dikkat"), text, MsgIcon::Warning, buttons);
        // The handler is removed again, so later tests start with no modal-window handler.
        Dialogs::setDialogHandler({});

        QCOMPARE(got, answer);
        QCOMPARE(title, QStringLiteral("Dikkat"));
        QCOMPARE(icon, QMessageBox::Warning);
        // The order of the box's buttons need not follow the order of the texts, so both lists are
        // sorted before they are compared.
        shown.sort();
        texts.sort();
        QCOMPARE(shown, texts);
    }

    // A failing command ends with the general error box: a database error in
    // Turkish with the engine's text under "Ayrıntılar", any other error with
    // its own text. The window stays open and its next command runs.
    void failingCommandIsReported_data()
    {
        QTest::addColumn<bool>("databaseError");
        QTest::newRow("database error") << true;
        QTest::newRow("other error") << false;
    }

    void failingCommandIsReported()
    {
        QFETCH(bool, databaseError);

        QWidget window;
        int runs = 0;
        const QString text = QStringLiteral("lock conflict on no wait transaction");
        // The command helper catches what the handler throws inside the slot.
        QPushButton* button = commandButton(QStringLiteral("Kaydet"), "bt_kaydet", &window, [&] {
            ++runs;
            if (databaseError)
                throw db::DbError(db::DbError::Category::LockConflict, text);
            throw std::runtime_error(text.toStdString());
        });
        // The window is shown and exposed so that the mouse click reaches the button.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The script goes in after the window is up and before the click, so it catches the error
        // box.
        ScriptedDialogs dialogs;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 1);
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.messages.first().title, Dialogs::applicationTitle());
        QCOMPARE(dialogs.messages.first().icon, MsgIcon::Error);
        // A DbError of the same category and text gives the message the user must see; the
        // engine's raw text goes to the details instead, and a plain exception has no details.
        const db::DbError asShown(db::DbError::Category::LockConflict, text);
        QCOMPARE(dialogs.lastText(), databaseError ? asShown.userMessage() : text);
        QCOMPARE(dialogs.lastDetails(), databaseError ? text : QString());
        QVERIFY(window.isVisible());

        // A second click runs the handler again and adds a second box, so the first failure left
        // the command usable.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 2);
        QCOMPARE(dialogs.count(), 2);
    }

    void turkishComponentTexts()
    {
        // Installing the translations a second time must still succeed.
        QVERIFY(Application::installTranslations());
        QVERIFY(Application::installTranslations());
        // A string from Qt's own components comes back in Turkish, so Qt's translations are loaded
        // and not only the program's.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("İptal"));
    }
};

int main(int argc, char** argv)
{
    // The program's own Application object is created before QTest runs the slots, so every test
    // runs inside it.
    Application app(argc, argv);
    TestDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogs.moc"
