// "Programı Kapat" in the lost-connection box ends the program from any
// window, however deep in modal windows: each case runs this binary again as
// a program of its own, opens one kind of window by clicks, ends the
// program's attachments and answers the box. The program must end by itself
// with exit code 0.

#include "app/connectionrecovery.h"
#include "app/tfrm_ana_form.h"
#include "db/engine.h"
#include "db/query.h"
#include "db/transaction.h"
#include "shellfixture.h"
#include "ui/command.h"
#include "winsupport/voucherdraft.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace kesif;
using namespace kesif::test;

namespace {

// One step of a case: when a window of that object or class name shows, act on it.
struct Step
{
    const char* window;
    std::function<void(QWidget*)> act;
};

void click(QWidget* window, const char* name)
{
    if (auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name)))
        button->click();
    else
        std::fprintf(stderr, "no button %s on %s\n", name, qPrintable(window->objectName()));
}

std::function<void(QWidget*)> clicking(const char* name)
{
    return [name](QWidget* w) { click(w, name); };
}

// The windows of each case, from the main window on; the last one is where
// the lost connection is met.
QList<Step> stepsOf(const QString& kind, Shell& shell, qint64 stock)
{
    const Step main{"Frm_Ana_Form", {}};
    auto from = [&](const char* button) { return Step{"Frm_Ana_Form", clicking(button)}; };
    if (kind == QLatin1String("stock card"))
        return {from("bt_stok_listesi"), {"Frm_Stok_Liste", clicking("bt_yeni")}, {"Frm_Stok_Kart", {}}};
    if (kind == QLatin1String("account card"))
        return {from("bt_cari_listesi"), {"Frm_Cari_Liste", clicking("bt_yeni")}, {"Frm_Cari_Kart", {}}};
    if (kind == QLatin1String("voucher"))
        return {from("bt_stok_giris"), {"Frm_Islem", {}}};
    if (kind == QLatin1String("stock picker"))
        return {from("bt_stok_giris"), {"Frm_Islem", clicking("bt_urun_ekle")}, {"Frm_Stok_Sec", {}}};
    if (kind == QLatin1String("serial entry")) {
        auto addLine = [&shell, stock](QWidget* voucher) {
            shell.dm.voucherDraft().addLine({stock, 2, {}, {}, {}, {}});
            click(voucher, "bt_seri_no");
        };
        return {from("bt_stok_giris"), {"Frm_Islem", addLine}, {"kesif::TFrm_Giris_SeriNo", {}}};
    }
    if (kind == QLatin1String("estimate"))
        return {from("bt_kesif_listesi"), {"Frm_Kesif_Liste", clicking("bt_yeni")}, {"Frm_Kesif", {}}};
    if (kind == QLatin1String("voucher list"))
        return {from("bt_islem_listesi"), {"Frm_Giris_Cikis", {}}};
    if (kind == QLatin1String("serial query"))
        return {from("bt_serino"), {"Frm_SeriNo_Sorgu", {}}};
    if (kind == QLatin1String("lookup list")) {
        auto birim = [](QWidget* menu) {
            for (QAction* action : menu->actions()) {
                if (action->text() == QLatin1String("Birim")) {
                    menu->hide();
                    action->trigger();
                }
            }
        };
        return {from("bt_genel_tanimlar"), {"mn_genel_tanimlar", birim}, {"Frm_Birim", {}}};
    }
    if (kind == QLatin1String("report preview"))
        return {from("bt_stok_durum"), {"Frm_Envanter", clicking("bt_yazdir")}, {"LimeReport::PreviewReportWindow", {}}};
    if (kind == QLatin1String("report designer"))
        return {from("bt_stok_durum"), {"Frm_Envanter", clicking("bt_tasarla")}, {"LimeReport::ReportDesignWindow", {}}};
    return {main};
}

QWidget* shownWindow(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && (w->objectName() == QLatin1String(name) || w->inherits(name)))
            return w;
    }
    return nullptr;
}

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

// The program of one case. Prints what it meets; its exit code is the test's verdict.
int runCase(int argc, char** argv, const QString& kind)
{
    QApplication app(argc, argv);
    TestDataFolder::initEngine();
    int result = 0;
    {
        auto shell = Shell::loggedIn({{QStringLiteral("ali"), QStringLiteral("x")}});
        // Real windows in their own loops; only the boxes are answered.
        ui::Dialogs::setDialogHandler({});
        QElapsedTimer sinceTheBox;
        ui::Dialogs::setMessageHandler([&](const ui::MessageRequest& request) {
            std::fprintf(stderr, "box: %s\n", qPrintable(request.text.left(60)));
            if (request.text == ConnectionRecovery::lostText()) {
                sinceTheBox.start();
                return ui::MsgAnswer::No;
            }
            return ui::ScriptedDialogs::defaultAnswer(request.buttons);
        });
        shell->rapor->showPreview = [](LimeReport::ReportEngine* report) { report->showPreparedPages(); };
        shell->rapor->showDesigner = [](LimeReport::ReportEngine* report) { report->designReport(); };
        copyFolder(qEnvironmentVariable("KESIF_BIN_DIR") + QStringLiteral("/Rapor"),
                   shell->programFolder() + QStringLiteral("/Rapor"));
        const qint64 stock = shell->addStock({{QStringLiteral("STOK_KODU"), QStringLiteral("S1")}});
        ConnectionRecovery recovery(shell->context);
        TFrm_Ana_Form mainWindow(shell->context);
        mainWindow.show();

        const QList<Step> steps = stepsOf(kind, *shell, stock);
        int next = 0;
        // A fresh shot each time: a repeating timer would not fire again while
        // its own slot sits in a window's loop.
        std::function<void()> poll = [&] {
            QTimer::singleShot(50, poll);
            if (next >= steps.size())
                return;
            QWidget* window = shownWindow(steps[next].window);
            if (!window)
                return;
            const Step& step = steps[next++];
            std::fprintf(stderr, "window: %s\n", step.window);
            if (step.act) {
                step.act(window);
                return;
            }
            // The last window: the attachments end under it and its next command fails.
            TFrm_DataModule& dm = shell->dm;
            TestDataFolder::endOtherAttachments(shell->folder.companyPath());
            TestDataFolder::endOtherAttachments(shell->folder.registryPath());
            ui::runCommand(window, [&dm] {
                db::Transaction tr(dm.IBDatabase);
                db::Query::scalar(dm.IBDatabase, &tr, QStringLiteral("select count(*) from stok"));
            });
        };
        QTimer::singleShot(0, poll);
        // A case that never reaches its last window fails instead of hanging.
        QTimer::singleShot(30000, [] {
            std::fprintf(stderr, "the case did not end\n");
            std::fflush(stderr);
            std::_Exit(3);
        });
        result = app.exec();
        if (!sinceTheBox.isValid()) {
            std::fprintf(stderr, "no lost-connection box\n");
            return 4;
        }
        std::fprintf(stderr, "ended %lld ms after the box\n", static_cast<long long>(sinceTheBox.elapsed()));
    }
    db::Engine::shutdown();
    return result;
}

} // namespace

class TestProgramClose : public QObject
{
    Q_OBJECT
private slots:
    void programEndsFromEveryWindow_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"main window", "stock card", "account card", "voucher", "stock picker",
                                 "serial entry", "estimate", "voucher list", "serial query", "lookup list",
                                 "report preview", "report designer"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void programEndsFromEveryWindow()
    {
        QFETCH(QString, kind);
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--case"), kind});
        QVERIFY(program.waitForFinished(90000));
        const QString output = QString::fromLocal8Bit(program.readAll());
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, qPrintable(output));
        QVERIFY2(program.exitCode() == 0, qPrintable(output));
        // Every window of the case was met, the box was answered, and the
        // program was gone within seconds of the answer.
        const QRegularExpressionMatch ended = QRegularExpression(QStringLiteral("ended (\\d+) ms")).match(output);
        QVERIFY2(ended.hasMatch(), qPrintable(output));
        QVERIFY2(ended.captured(1).toInt() < 10000, qPrintable(output));
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--case") == 0)
        return runCase(1, argv, QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    TestProgramClose test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programclose.moc"
