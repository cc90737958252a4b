#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Copies every file below `from` to the same place below `to`, making folders as needed and
// replacing files already there. False when a file cannot be copied or there was none.
inline bool copyTree(const QString& from, const QString& to)
{
    const QDir root(from);
    QDirIterator files(root.path(), QDir::Files, QDirIterator::Subdirectories);
    bool any = false;
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = QDir(to).filePath(root.relativeFilePath(source));
        if (!QDir().mkpath(QFileInfo(target).path()))
            return false;
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
        any = true;
    }
    return any;
}
