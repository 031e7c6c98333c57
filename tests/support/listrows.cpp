/*
 * Maps a name shown in a file list to the on-screen centre of its row.
 */
#include "support/listrows.h"

#include "browser/filelist.h"

#include <gtest/gtest.h>

namespace qel::test {

QPoint pointOfName(FileList& list, const QString& name)
{
    const qsizetype row = list.names().indexOf(name);
    // A missing name fails the test without stopping it.
    EXPECT_GE(row, 0) << qPrintable(name);
    const QModelIndex index = list.model()->index(int(row), 0);
    list.scrollTo(index);
    return list.visualRect(index).center();
}

} // namespace qel::test
