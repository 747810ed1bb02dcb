#pragma once

#include "winsupport/cardwindow.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kesif {

class TFrm_DataModule;

namespace ui {
class LookupBox;
}

// The account card: one current account (CARI) on three pages. The card never
// loads an account itself: its opener prepares Tbl_Cari_Kart and makes the row
// to edit current there. Everything the card writes stays in the card
// transaction Tr_Edit1 until "Kaydet" commits or "İptal" rolls it back.
class TFrm_Cari_Kart : public CardWindow
{
    Q_OBJECT
public:
    using OpenMode = CardWindow::Mode;

    TFrm_Cari_Kart(AppContext& context, OpenMode mode, QWidget* parent = nullptr);
    ~TFrm_Cari_Kart() override;

    // Openers' steps, shared by the account list and the voucher and estimate
    // windows.
    // Tbl_Cari_Kart on a new empty account inserted and posted at once
    // (inside the card transaction) ...
    static void prepareNewAccount(TFrm_DataModule& dm);
    // ... or on one account by its key ...
    static void prepareAccount(TFrm_DataModule& dm, qint64 id);
    // ... or on a stored copy of one account, in edit (false when it is gone).
    static bool prepareCopy(TFrm_DataModule& dm, qint64 sourceId);
    // Sets the opening mode and shows the card modally; returns its result
    // (Accepted after "Kaydet"). onSaved runs when it saves.
    static int showCard(AppContext& context, QWidget* parent, OpenMode mode,
                        const std::function<void()>& onSaved = {});
    // The small button beside the account box of the voucher and estimate
    // windows: the add right, then a new account on the card. The card re-reads
    // Tbl_Cari_Lkp when it saves, so the account can be chosen there at once.
    static int openNewAccount(AppContext& context, QWidget* parent);

    void bt_yeniClick();
    void bt_cari_grupClick();

    QTabWidget* pages() const { return m_pages; }
    QLineEdit* koduEdit() const { return m_kodu; }
    QPlainTextEdit* aciklamaEdit() const { return m_aciklama; }
    QPlainTextEdit* notlarEdit() const { return m_notlar; }
    ui::LookupBox* grupBox() const { return m_grup; }
    QPushButton* yeniButton() const { return m_yeni; }
    QPushButton* kaydetButton() const { return m_kaydet; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void afterSave() override;
    void FormClose() override;

private:
    QWidget* buildGeneralPage();
    QWidget* buildContactPage();
    QWidget* buildNotesPage();
    QLineEdit* lineEdit(const char* name, const char* field, QWidget* parent);
    QPlainTextEdit* memoEdit(const char* name, const char* field, QWidget* parent);
    void FormShow();

    QTabWidget* m_pages = nullptr;
    QLineEdit* m_kodu = nullptr;
    ui::LookupBox* m_grup = nullptr;
    QToolButton* m_grupButton = nullptr;
    QPlainTextEdit* m_aciklama = nullptr;
    QPlainTextEdit* m_notlar = nullptr;
    QPushButton* m_yeni = nullptr;
    QPushButton* m_kaydet = nullptr;
    QPushButton* m_iptal = nullptr;
    bool m_shown = false;
};

} // namespace kesif
