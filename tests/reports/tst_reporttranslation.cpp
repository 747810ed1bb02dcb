/*
 * Checks that the report engine's texts come out in Turkish once the program's translations are
 * installed. engineTexts looks up single strings through QCoreApplication::translate by context
 * and source text. The two window tests open the engine's real preview and designer windows and
 * read what they show. textsOfWindow runs a blocking show call and, from a timer firing inside
 * that call's event loop, finds the engine window by class name, collects its texts with
 * shownTexts and closes it so the call can return. initTestCase has to succeed first, since every
 * check depends on the installed translations.
 */
#include "ui/application.h"

#include <LimeReport>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace kesif;

namespace {

// A one-page report: a header band with one text.
const char* const kReport = R"(<?xml version="1.0" encoding="UTF-8"?>
<Report>
  <object Type="Object" ClassName="LimeReport::ReportEnginePrivate">
    <pages Type="Collection">
      <item Type="Object" ClassName="LimeReport::PageDesignIntf">
        <objectName Type="QString">page1</objectName>
        <pageItem Type="Object" ClassName="PageItem">
          <objectName Type="QString">ReportPage1</objectName>
          <geometry Type="QRect" x="0" height="2970" y="0" width="2100"/>
          <children Type="Collection">
            <item Type="Object" ClassName="ReportHeader">
              <objectName Type="QString">ReportHeader1</objectName>
              <geometry Type="QRect" x="100" height="150" y="100" width="1900"/>
              <children Type="Collection">
                <item Type="Object" ClassName="TextItem">
                  <objectName Type="QString">Baslik</objectName>
                  <geometry Type="QRect" x="0" height="60" y="0" width="1900"/>
                  <parentName Type="QString">ReportHeader1</parentName>
                  <content Type="QString">Stok Listesi</content>
                </item>
              </children>
              <parentName Type="QString">ReportPage1</parentName>
            </item>
          </children>
        </pageItem>
      </item>
    </pages>
  </object>
</Report>
)";

// The engine's own English for texts its windows show.
const QStringList kEnglish{
    QStringLiteral("File"),        QStringLiteral("Edit"),        QStringLiteral("View"),
    QStringLiteral("Report"),      QStringLiteral("Info"),        QStringLiteral("Print"),
    QStringLiteral("Print To PDF"), QStringLiteral("Zoom In"),    QStringLiteral("Zoom Out"),
    QStringLiteral("Next Page"),   QStringLiteral("Prior Page"),  QStringLiteral("First Page"),
    QStringLiteral("Last Page"),   QStringLiteral("Close Preview"), QStringLiteral("Edit Mode"),
    QStringLiteral("Save to file"), QStringLiteral("Fit page width"), QStringLiteral("Fit page"),
    QStringLiteral("One to one"),  QStringLiteral("Show Toolbar"), QStringLiteral("Font"),
    QStringLiteral("New Report"),  QStringLiteral("Save Report"), QStringLiteral("Save Report As"),
    QStringLiteral("Load Report"), QStringLiteral("Undo"),        QStringLiteral("Redo"),
    QStringLiteral("Cut"),         QStringLiteral("Copy"),        QStringLiteral("Paste"),
    QStringLiteral("Settings"),    QStringLiteral("About"),       QStringLiteral("Text Item"),
    QStringLiteral("Data"),        QStringLiteral("Report Header"), QStringLiteral("Page Footer"),
    QStringLiteral("Object Inspector"), QStringLiteral("Data Browser"), QStringLiteral("Report structure"),
    QStringLiteral("Preview"),     QStringLiteral("Lime Report Preview")};

// What a window of the engine shows in words: its title, menus, actions,
// toolbar and dock titles.
QStringList shownTexts(QMainWindow* window)
{
    // The title comes first; each action gives both its text and its icon text, since either may
    // be what a menu or toolbar button shows.
    QStringList texts{window->windowTitle()};
    // The ampersand only marks the keyboard mnemonic, so it is stripped and "&File" is compared as
    // "File".
    for (QAction* action : window->findChildren<QAction*>())
        texts << action->text().remove(u'&') << action->iconText().remove(u'&');
    // Every child widget is scanned and only toolbars and dock widgets are kept; their window
    // titles are the captions those bars show.
    for (QWidget* bar : window->findChildren<QWidget*>()) {
        if (qobject_cast<QToolBar*>(bar) || qobject_cast<QDockWidget*>(bar))
            texts << bar->windowTitle();
    }
    // Drops empty entries, such as an action with no icon text or an untitled toolbar; an empty
    // string compares equal to QString(), so null and empty strings both go.
    texts.removeAll(QString());
    return texts;
}

// Runs show() and reads the engine's window of that class while it is open,
// then closes it.
QStringList textsOfWindow(const char* className, const std::function<void()>& show)
{
    // Stays empty if no matching window is ever found, which every caller checks with isEmpty.
    QStringList texts;
    // Set on the first match so the window is read only once, even if the timer fires again before
    // the close takes effect.
    bool seen = false;
    QTimer poll;
    // The lambda captures locals by reference; this holds because poll is destroyed when this
    // function returns, before those locals are.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<QMainWindow*>(w);
            // The meta object's class name carries its namespace, so callers pass names like
            // "LimeReport::PreviewReportWindow"; hidden windows are skipped until they are shown.
            if (!seen && window && window->isVisible() && qstrcmp(window->metaObject()->className(), className) == 0) {
                seen = true;
                texts = shownTexts(window);
                // The page spin box's prefix is added because the page label ("Page: " in the
                // source) is neither a title nor an action text.
                if (auto* pages = window->findChild<QSpinBox*>())
                    texts << pages->prefix();
                // Closing the window ends show()'s own loop and lets show() return.
                window->close();
            }
        }
    });
    // Polling every 10 ms does anything only while show() below runs an event loop; if show()
    // returned at once, the timer would never fire and the list would come back empty.
    poll.start(10);
    show();
    return texts;
}

} // namespace

class TestReportTranslation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // The temporary folder holds the settings files the window tests create.
        QVERIFY(m_dir.isValid());
        // Called twice, and both calls must report success, so installing the translations again
        // is accepted.
        QVERIFY(ui::Application::installTranslations());
        QVERIFY(ui::Application::installTranslations());
    }

    void engineTexts_data()
    {
        // Each row gives a translation context, the engine's source text and the Turkish text
        // expected for it.
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("turkish");
        QTest::newRow("preview print") << "LimeReport::PreviewReportWindow" << "Print" << "Yazdır";
        QTest::newRow("preview pdf") << "LimeReport::PreviewReportWindow" << "Print To PDF" << "PDF'e Aktar";
        // Leading and trailing spaces are part of these source texts and must survive in the
        // translations.
        QTest::newRow("preview page") << "LimeReport::PreviewReportWindow" << "Page: " << "Sayfa: ";
        QTest::newRow("preview of") << "LimeReport::PreviewReportWindow" << " of %1" << " / %1";
        QTest::newRow("preview title") << "LimeReport::ReportEnginePrivate" << "Preview" << "Önizleme";
        QTest::newRow("designer file") << "LimeReport::ReportDesignWindow" << "File" << "Dosya";
        // "Edit" appears under two contexts with different Turkish, so a lookup has to use the
        // right context, not just the source text.
        QTest::newRow("designer edit menu") << "LimeReport::ReportDesignWindow" << "Edit" << "Düzen";
        QTest::newRow("text edit command") << "LimeReport::TextItem" << "Edit" << "Düzenle";
        // Some engine texts are looked up under the plain QObject context rather than a class
        // name.
        QTest::newRow("band menu") << "QObject" << "Report Header" << "Rapor Başlığı";
        // The %1 placeholder and the quotes around it must stay in the translation, so arg() can
        // still fill in the variable name.
        QTest::newRow("placeholder") << "LimeReport::DataBrowser"
                                     << "Do you really want to delete variable \"%1\"?"
                                     << "\"%1\" değişkenini silmek istediğinize emin misiniz?";
    }

    void engineTexts()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, turkish);
        // Contexts are class names, so Latin-1 is enough for them; the source goes as UTF-8, the
        // encoding translate expects for source text.
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), source.toUtf8().constData()), turkish);
    }

    // The real preview window the program shows for a printout.
    void previewWindowSpeaksTurkish()
    {
        // The engine gets its own settings file in the temporary folder, kept apart from the
        // designer test's file.
        QSettings settings(m_dir.filePath(QStringLiteral("preview.ini")), QSettings::IniFormat);
        LimeReport::ReportEngine report;
        report.setSettings(&settings);
        QVERIFY(report.loadFromString(QString::fromUtf8(kReport)));
        // Pages must be prepared before showPreparedPages can display them.
        QVERIFY(report.prepareReportPages());

        const QStringList texts = textsOfWindow("LimeReport::PreviewReportWindow", [&] { report.showPreparedPages(); });
        QVERIFY(!texts.isEmpty());
        // On failure the message lists every text read, joined with '|'.
        QVERIFY2(texts.contains(QStringLiteral("Önizleme")), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("Yazdır")));
        QVERIFY(texts.contains(QStringLiteral("PDF'e Aktar")));
        QVERIFY(texts.contains(QStringLiteral("Sayfa: ")));
        // No collected text may still be exactly one of the engine's English strings.
        for (const QString& english : kEnglish)
            QVERIFY2(!texts.contains(english), qPrintable(english));
    }

    // The designer the program opens for "Çıktı Tasarla".
    void designerSpeaksTurkish()
    {
        QSettings settings(m_dir.filePath(QStringLiteral("designer.ini")), QSettings::IniFormat);
        LimeReport::ReportEngine report;
        report.setSettings(&settings);
        // With a modal designer, designReport() stays in its own loop until the window closes,
        // which textsOfWindow needs in order to read it.
        report.setShowDesignerModal(true);
        QVERIFY(report.loadFromString(QString::fromUtf8(kReport)));

        const QStringList texts = textsOfWindow("LimeReport::ReportDesignWindow", [&] { report.designReport(); });
        QVERIFY(!texts.isEmpty());
        // Each missing caption is reported together with the full list of texts read.
        for (const QString& turkish : {QStringLiteral("Dosya"), QStringLiteral("Düzen"), QStringLiteral("Geri Al"),
                                       QStringLiteral("Nesne Denetçisi"), QStringLiteral("Veri Gezgini")})
            QVERIFY2(texts.contains(turkish), qPrintable(turkish + u' ' + texts.join(u'|')));
        for (const QString& english : kEnglish)
            QVERIFY2(!texts.contains(english), qPrintable(english));
    }
};

QTEST_MAIN(TestReportTranslation)
#include "tst_reporttranslation.moc"
