#include "widgets/appresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initQelResources()
{
    Q_INIT_RESOURCE(qel);
}

namespace qel {

void loadResources()
{
    static const bool loaded = (initQelResources(), true);
    Q_UNUSED(loaded);
}

} // namespace qel
