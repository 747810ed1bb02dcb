#pragma once

#include "winsupport/cardwindow.h"

#include <QList>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextDocument;
class QTextEdit;

namespace kesif {

class NumberFormat;
class TFrm_DataModule;

namespace db {
class DataSet;
}
namespace ui {
class DataGrid;
class PictureBox;
class FieldBinding;
class LookupBox;
}

// "Ürün Kartı": one stock of STOK on five pages, with its extra barcodes,
// its picture and its notes. The card edits whatever row is current in
// Tbl_Stok_Kart, which its opener prepares; everything it writes stays in
// the card transaction Tr_Edit1 until "Kaydet" commits it or "İptal" rolls
// it back. It closes only through those two (Esc does nothing).
//
// The notes are rich text, stored in NOTLAR as HTML.
class TFrm_Stok_Kart : public CardWindow
{
    Q_OBJECT
public:
    using OpenMode = CardWindow::Mode;

    TFrm_Stok_Kart(AppContext& context, OpenMode mode, QWidget* parent = nullptr);
    ~TFrm_Stok_Kart() override;

    // Openers' steps (the stock list, the stock picker, the voucher window).
    // Tbl_Stok_Kart on a new, empty stock inserted and posted in the card
    // transaction ...
    static void prepareNewStock(TFrm_DataModule& dm);
    // ... or on one stock by its key (the view mode also closes the barcodes;
    // the card itself forbids changes while it shows a stock view-only) ...
    static void prepareStock(TFrm_DataModule& dm, qint64 id, OpenMode mode);
    // ... or on a stored copy of one stock and its extra barcodes, in edit
    // (false when that stock is gone).
    static bool prepareCopy(TFrm_DataModule& dm, qint64 sourceId);
    // Shows the card modally on what was prepared; onSaved runs when it saves.
    static int showCard(AppContext& context, QWidget* parent, OpenMode mode,
                        const std::function<void()>& onSaved = {});

    // Bottom row ("Kaydet" and "İptal" are the card's own)
    void bt_yeniClick();
    void bt_depo_durumClick();
    // "Otomatik Barkod Oluştur" of the general page: the stock's own barcode.
    void bt_otomatik_barkodClick();
    // Barcodes page
    void bt_barkod_ekleClick();
    void bt_barkod_silClick();
    // "Otomatik Barkod Oluştur" of the barcodes page: the focused extra barcode.
    void bt_otomatik_barkod2Click();
    // The picture's context menu
    void mn_kesClick();
    void mn_kopyalaClick();
    void mn_yapistirClick();
    void mn_silClick();
    void mn_yukleClick();
    void mn_farkli_kaydetClick();

    QTabWidget* pages() const { return m_pages; }
    ui::DataGrid* barcodeGrid() const { return m_barcodes; }
    ui::PictureBox* pictureBox() const { return m_picture; }
    QMenu* pictureMenu() const { return m_pictureMenu; }
    QTextEdit* notes() const { return m_notes; }

    // The notes as stored: the document's HTML, the empty text for an empty
    // document. Characters the database's Turkish code page cannot hold are
    // written as numeric character references, so any text survives.
    static QString notesToStore(const QTextDocument& document);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGeneralPage();
    QWidget* buildOtherPage();
    QWidget* buildBarcodePage();
    QWidget* buildPicturePage();
    QWidget* buildNotesPage();

    QLineEdit* textBox(const char* name, const QString& column);
    QLineEdit* numberBox(const char* name, const QString& column, NumberFormat* format, int decimals = -1);
    ui::LookupBox* lookupBox(const char* name, db::DataSet* list, const QString& key, const QString& display,
                             const QString& column);
    QPushButton* button(const char* name, const QString& caption, std::function<void()> handler);

    void applyMode();
    bool mayModifyStock() const;
    void setPicture(const QByteArray& bytes);
    void showNotes(const QVariant& value);
    void updatePictureMenu();
    void FormClose() override;
    // A 13-digit barcode whose check digit is wrong is saved only when the
    // user says so (labels print it as Code 128).
    bool canSave() override;

    QTabWidget* m_pages = nullptr;
    QLineEdit* m_stokKodu = nullptr;
    QLineEdit* m_barkod = nullptr;
    QList<QLineEdit*> m_textBoxes;
    QList<ui::LookupBox*> m_lookups;
    QList<QPushButton*> m_changeButtons;  // disabled in view-only mode
    ui::DataGrid* m_barcodes = nullptr;
    ui::PictureBox* m_picture = nullptr;
    ui::FieldBinding* m_pictureBinding = nullptr;
    QMenu* m_pictureMenu = nullptr;
    QAction* m_kes = nullptr;
    QAction* m_kopyala = nullptr;
    QAction* m_yapistir = nullptr;
    QAction* m_sil = nullptr;
    QAction* m_yukle = nullptr;
    QAction* m_farkliKaydet = nullptr;
    QTextEdit* m_notes = nullptr;
    QPushButton* m_yeni = nullptr;
    QPushButton* m_kaydet = nullptr;
};

} // namespace kesif
