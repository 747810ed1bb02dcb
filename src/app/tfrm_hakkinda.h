#pragma once

#include <QDialog>

namespace kesif {

// The about box: product name and version and the maker's contact rows.
class TFrm_Hakkinda : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Hakkinda(QWidget* parent = nullptr);
};

} // namespace kesif
