/*
 * Saves and restores an import window's column box values in an INI file, one section per window
 * and one key per box object name; the defaults are the values the boxes hold when this is
 * constructed.
 */
#include "import/importchoices.h"

#include "core/inifile.h"

#include <QSpinBox>

namespace kesif {

ImportChoices::ImportChoices(const QString& path, const QString& window, const QList<QSpinBox*>& boxes)
    : m_path(path), m_window(window), m_boxes(boxes)
{
    for (const QSpinBox* box : boxes)
        m_defaults << box->value();
}

void ImportChoices::restore() const
{
    const IniFile ini = IniFile::load(m_path);
    for (QSpinBox* box : m_boxes) {
        bool ok = false;
        const int value = ini.value(m_window, box->objectName()).toInt(&ok);
        // A stored value that is not an integer or lies outside the box's range leaves the box
        // unchanged.
        if (ok && value >= box->minimum() && value <= box->maximum())
            box->setValue(value);
    }
}

void ImportChoices::store() const
{
    // Loads the file first so that other windows' sections in the same file survive the save.
    IniFile ini = IniFile::load(m_path);
    for (const QSpinBox* box : m_boxes)
        ini.setValue(m_window, box->objectName(), QString::number(box->value()));
    ini.save(m_path);
}

void ImportChoices::reset() const
{
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setValue(m_defaults[i]);
    store();
}

} // namespace kesif
