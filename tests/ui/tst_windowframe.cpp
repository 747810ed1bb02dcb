/*
 * Checks how the program shapes its windows and labels on Qt's offscreen platform: work-area
 * windows, title buttons and the label style sheet. main writes a screen description to a
 * temporary folder and points the offscreen platform at it, and it does this before QApplication
 * exists, so every test sees the same 1600×1000 screen with frame margins. The window-frame
 * helpers under test set a widget's flags or size. The tests then read back window flags, frame
 * geometry or grabbed pixels.
 */
#include "ui/application.h"
#include "ui/windowframe.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace kesif::ui;

Q_DECLARE_METATYPE(kesif::ui::TitleButtons)

class TestWindowFrame : public QObject
{
    Q_OBJECT

private slots:
    // The offscreen screen is 1600×1000 here and draws a frame around windows.
    void workAreaTakenWithTheFrame()
    {
        // The later geometry checks assume this exact screen size, so a wrong platform config
        // fails here first.
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->geometry().size(), QSize(1600, 1000));
        QDialog window;
        setTitleButtons(&window, TitleButtons::Close);
        takeWorkArea(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Frame margins arrive only after the window is exposed, so the check polls until they are
        // set; without them the frame geometry would equal the client area.
        QTRY_VERIFY(!window.windowHandle()->frameMargins().isNull());
        QTRY_COMPARE(window.frameGeometry(), screen->availableGeometry());
        // A fixed size: nothing to maximise or drag.
        QCOMPARE(window.minimumSize(), window.maximumSize());
    }

    void titleButtons_data()
    {
        QTest::addColumn<TitleButtons>("buttons");
        QTest::addColumn<bool>("resizable");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("minimize");
        QTest::addColumn<bool>("maximize");
        // Each row gives the buttons asked for, whether the window is resizable, and the close,
        // minimise and maximise hints expected back; only the resizable viewer row expects a
        // maximise button.
        QTest::newRow("card") << TitleButtons::NoButtons << false << false << false << false;
        QTest::newRow("list") << TitleButtons::Close << false << true << false << false;
        QTest::newRow("main window") << TitleButtons::MinimizeClose << false << true << true << false;
        QTest::newRow("viewer") << TitleButtons::Close << true << true << false << true;
    }
    void titleButtons()
    {
        QFETCH(TitleButtons, buttons);
        QFETCH(bool, resizable);
        QDialog window;
        setTitleButtons(&window, buttons, resizable);
        const Qt::WindowFlags flags = window.windowFlags();
        // The window type stays a dialog; the customize hint makes the platform show only the
        // button hints that are set.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QTEST(bool(flags & Qt::WindowCloseButtonHint), "close");
        QTEST(bool(flags & Qt::WindowMinimizeButtonHint), "minimize");
        QTEST(bool(flags & Qt::WindowMaximizeButtonHint), "maximize");
    }

    // A label of its text's own height shows the dots of a capital "Ö": the
    // program's style sheet keeps a blank pixel row above the text.
    void labelsKeepTheDotsOfCapitals()
    {
        // The application style sheet is set only around the grab and cleared right after, so
        // later tests draw with the default style.
        qApp->setStyleSheet(kesif::ui::Application::styleSheet());
        QLabel label(QStringLiteral("ÖÖÖ İİ"));
        label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label.resize(label.sizeHint());
        const QImage image = label.grab().toImage();
        qApp->setStyleSheet(QString());
        // Reports whether row y of the grabbed image has any pixel darker than mid grey (qGray
        // below 128), counted as ink.
        const auto inkIn = [&image](int y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
            }
            return false;
        };
        // Row 0 must be blank; the loop then needs some lower row with ink, so an all-blank image
        // also fails.
        QVERIFY(!inkIn(0));
        int top = 1;
        while (top < image.height() && !inkIn(top))
            ++top;
        QVERIFY(top < image.height());
    }
};

int main(int argc, char** argv)
{
    // A 1600×1000 screen for the offscreen platform.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // windowFrameMargins makes the offscreen platform report a frame around each window, which the
    // work-area test needs; the screen sits at 0,0 at 96 dpi with a device pixel ratio of 1.
    file.write(R"({"windowFrameMargins": true, "screens": [{"name": "s", "x": 0, "y": 0, "width": 1600,
                  "height": 1000, "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})");
    file.close();
    // The platform reads this variable when QApplication is built, so it must be set first; dir
    // lives until main returns, so the file stays on disk for the whole run.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowFrame test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowframe.moc"
