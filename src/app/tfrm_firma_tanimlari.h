#pragma once

#include "app/registryeditor.h"
#include "core/dbsettings.h"

#include <QDateTime>

#include <functional>

namespace kesif {

// The companies window: the companies of the registry and their data; a new
// company gets its own database, a copy of the template.
class TFrm_Firma_Tanimlari : public RegistryEditor
{
    Q_OBJECT
public:
    enum class Mode { None, New, Change };

    explicit TFrm_Firma_Tanimlari(AppContext& context, QWidget* parent = nullptr);

    // The clock that names new company databases; tests may fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    void bt_firma_ekleClick();
    void bt_firma_degistirClick();
    Mode mode() const { return m_mode; }

protected:
    bool checkBeforeSave() override;
    bool prepareSave() override;
    void saveFailed() override;
    void reread() override;

private:
    QString m_createdFile;  // the database made for a company not yet saved
    Mode m_mode = Mode::None;
    DbSettings m_settings;
};

} // namespace kesif
