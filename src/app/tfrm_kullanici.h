#pragma once

#include "app/registryeditor.h"

namespace kesif {

// The users window: the users of the registry with their passwords, rights
// flags and company restriction.
class TFrm_Kullanici : public RegistryEditor
{
    Q_OBJECT
public:
    explicit TFrm_Kullanici(AppContext& context, QWidget* parent = nullptr);

    void bt_kullanici_ekleClick();
    void bt_kullanici_degistirClick();
    void bt_kullanici_silClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool checkBeforeSave() override;
    bool prepareSave() override;
    void editingStarted() override;
    bool mayClose() override;
    void reread() override;

private:
    static QList<ui::PropertyRow> rows(AppContext& context);

    // SIFRE as stored when editing began (a hash, or nothing for a new user).
    QString m_storedPassword;
};

} // namespace kesif
