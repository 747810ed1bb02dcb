#include "app/connectionrecovery.h"

#include "db/dberror.h"
#include "ui/application.h"
#include "ui/command.h"
#include "ui/dialogs.h"
#include "winsupport/appcontext.h"
#include "winsupport/reconnect.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace kesif {

ConnectionRecovery::ConnectionRecovery(AppContext& context) : m_context(context)
{
    ui::setConnectionLostHandler([this](QWidget* window, const db::DbError& error) { onLost(window, error); });
}

ConnectionRecovery::~ConnectionRecovery()
{
    ui::setConnectionLostHandler({});
}

QString ConnectionRecovery::lostText()
{
    return QStringLiteral("Veritabanıyla bağlantı koptu (sunucu yeniden başladı, ağ kesildi ya da veritabanı "
                          "kapatıldı). Saklanmamış değişiklikler kayboldu.\n\n"
                          "Ağı ve sunucuyu denetleyip yeniden bağlanabilir ya da programı kapatabilirsiniz. "
                          "Yeniden bağlanınca ana pencere dışındaki açık pencereler kapanır; onları ana "
                          "pencereden yeniden açabilirsiniz.");
}

QString ConnectionRecovery::reconnectFailedText()
{
    return QStringLiteral("Veritabanına yeniden bağlanılamadı. Ağı ve sunucuyu denetleyip yeniden deneyin "
                          "ya da programı kapatın.");
}

void ConnectionRecovery::closeWindowsOverTheMainWindow()
{
    // Their rows and edits belonged to the lost connection (a voucher being
    // written is gone with it): they end as if cancelled, each through its own
    // done(), and open again from the main window on what the database holds.
    // The main window's own lists were opened again by the reconnect.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
    }
}

void ConnectionRecovery::onLost(QWidget* window, const db::DbError& error)
{
    // One box for one loss: what fails after it while it is answered does not ask again.
    if (m_busy || m_closing)
        return;
    m_busy = true;
    const QPointer<QWidget> parent(window);
    ui::MessageRequest request{ui::Dialogs::applicationTitle(), lostText(), ui::MsgIcon::Error,
                               ui::MsgButtons::YesNo, error.message(),
                               {QStringLiteral("Yeniden Bağlan"), QStringLiteral("Programı Kapat")}};
    for (;;) {
        if (ui::Dialogs::message(parent, request) != ui::MsgAnswer::Yes)
            break;
        try {
            reconnectDataModules(m_context);
            closeWindowsOverTheMainWindow();
            m_busy = false;
            return;
        } catch (const db::DbError& again) {
            request.text = reconnectFailedText();
            request.details = again.message();
        }
    }
    m_busy = false;
    m_closing = true;
    ui::Application::endProgram(0);
}

} // namespace kesif
