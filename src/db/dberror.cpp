#include "db/dberror.h"

namespace kesif::db {

DbError::DbError(Category category, QString message, QString sql, long gdsCode, int sqlCode,
                 QVector<long> gdsCodes)
    : m_category(category)
    , m_message(std::move(message))
    , m_sql(std::move(sql))
    , m_gdsCode(gdsCode)
    , m_sqlCode(sqlCode)
    , m_gdsCodes(std::move(gdsCodes))
    , m_what(m_message.toStdString())
{
}

} // namespace kesif::db
