#pragma once

#include <QList>
#include <QStringList>
#include <QString>
#include <QtGlobal>

// What the fixture add-ons did, in order. A shared library of its own, so that a test and every
// add-on library it loads write into the same log.
namespace AddOnLog {

struct Entry {
    // The file name of the library that logged.
    QString library;
    // The add-on object; null for what the library itself did ("loaded", "unloaded").
    const void* object = nullptr;
    // The operation or event.
    QString call;
    // Pointer and number arguments, as numbers.
    QList<quintptr> arguments;
};

void record(const QString& library, const void* object, const QString& call, const QList<quintptr>& arguments = {});
QList<Entry> entries();
void clear();

// The position of the first entry of `library` with `call` (and `object`, when not null) at or
// after `from`; -1 when there is none.
int find(const QString& library, const QString& call, const void* object = nullptr, int from = 0);
// How many entries carry `call` for `object`.
int count(const void* object, const QString& call);
// The libraries that logged `call`, in log order.
QStringList librariesWith(const QString& call);

} // namespace AddOnLog
