#pragma once

#include <QList>
#include <QString>

class QSpinBox;

namespace kesif {

// The column choices of an import window, kept under the window's name in a
// settings file (Ayarlar/Aktarim.ini): offered again when the window opens,
// stored when it reads a file, put back to the window's own defaults by
// "Kolonları Sıfırla". A stored value the box cannot take is passed over.
class ImportChoices
{
public:
    // boxes: named column boxes, each holding its default now.
    ImportChoices(const QString& path, const QString& window, const QList<QSpinBox*>& boxes);

    void restore() const;
    void store() const;
    void reset() const;

private:
    QString m_path;
    QString m_window;
    QList<QSpinBox*> m_boxes;
    QList<int> m_defaults;
};

} // namespace kesif
