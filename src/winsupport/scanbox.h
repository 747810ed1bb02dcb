#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace kesif {

class TFrm_DataModule;
class VoucherDraft;

// The scan box of the voucher and estimate windows: "F9 - Okut :", the line a
// scanner types into, and beside it what the last scan did. Enter reads the
// box (ScanReader) as one command of the window; the box is emptied and keeps
// the focus for the next scan. A refused scan beeps and shows its reason in
// red; no message box takes the focus (the scanner's next Enter would close it
// unread). A scanner's group separator (ASCII 29, what many send as Ctrl+])
// shows in the box as "␝" and is read as the separator.
class ScanBox : public QWidget
{
    Q_OBJECT
public:
    ScanBox(TFrm_DataModule& dm, VoucherDraft& draft, QWidget* parent);

    QLineEdit* edit() const { return m_edit; }
    QLabel* resultLabel() const { return m_result; }
    // F9 of the window.
    void focusBox();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void read();

    TFrm_DataModule& m_dm;
    VoucherDraft& m_draft;
    QLineEdit* m_edit;
    QLabel* m_result;
};

} // namespace kesif
