#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

// The gallery's sheets of the add-ons' embedded image tables: every image as the default image
// source hands it out while the table is registered, so a sheet shows what decoding the table
// gives, not what the generator drew.
namespace TablesPage {

// One add-on's table: its library name, its rows file in tools/imagetables and its registration.
struct Table {
    const char* library;
    const char* rows;
    void (*init)();
    void (*cleanup)();
};

// The four add-ons' tables.
const QVector<Table>& tables();

// The sheet of table, made with only that table registered, so that names several tables share
// come from it; rowsFolder holds the rows files.
QImage tableSheet(const Table& table, const QString& rowsFolder);

// The image names of a table's rows file (tools/imagetables), in row order.
QStringList rowNames(const QString& rowsFile);

// Every name as fromMimeSource answers it now, in order, with its row number, name, size and
// alpha; a name nobody answers shows as a red cell marked "missing".
QImage tableSheet(const QString& title, const QStringList& names);

} // namespace TablesPage
