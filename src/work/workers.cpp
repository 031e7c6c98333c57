#include "work/workers.h"

#include <QCoreApplication>
#include <QPointer>

namespace qel {

QThreadPool& workers()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        // Work may, through a question on the main thread, start more work.
        pool->setMaxThreadCount(64);
    }
    return *pool;
}

} // namespace qel
