#pragma once

#include <QPoint>
#include <QString>

namespace qel {
class FileList;
}

namespace qel::test {

// Where a user clicks `name` in a file list: the centre of its row, scrolled into view. A name the
// list does not show fails the test.
QPoint pointOfName(FileList& list, const QString& name);

} // namespace qel::test
