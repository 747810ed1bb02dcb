#include "ui/windowframe.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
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
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->geometry().size(), QSize(1600, 1000));
        QDialog window;
        setTitleButtons(&window, TitleButtons::Close);
        takeWorkArea(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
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
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QTEST(bool(flags & Qt::WindowCloseButtonHint), "close");
        QTEST(bool(flags & Qt::WindowMinimizeButtonHint), "minimize");
        QTEST(bool(flags & Qt::WindowMaximizeButtonHint), "maximize");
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
    file.write(R"({"windowFrameMargins": true, "screens": [{"name": "s", "x": 0, "y": 0, "width": 1600,
                  "height": 1000, "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowFrame test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowframe.moc"
