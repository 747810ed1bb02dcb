#include "winsupport/reconnect.h"

#include "db/database.h"
#include "winsupport/appcontext.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/tfrm_datamodule_firma.h"

namespace kesif {

void reconnectDataModules(AppContext& context)
{
    // The registry first: the company's row there names the company database.
    for (db::Database* db : {context.firma ? context.firma->IBDatabase : nullptr,
                             context.dm ? context.dm->IBDatabase : nullptr}) {
        if (db && (db->isLost() || (db->isOpen() && !db->isAlive())))
            db->reconnect();
    }
}

} // namespace kesif
