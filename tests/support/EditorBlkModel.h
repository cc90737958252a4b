#pragma once

#include <CEditorBlk.h>
#include <CMidiFormat.h>

#include "TempModuleDir.h"
#include "TestBytes.h"

#include <QFile>
#include <QList>

// An editor block model read from one definition file in a module folder of its own, with the
// message templates it takes its address lengths from.
struct EditorBlkModel {
    TempModuleDir dir;
    CMidiFormat formats;
    CEditorBlk blocks;
    QString path;

    // Writes `bytes` as the definition file and reads it; the result of MakeList, or -1 when the
    // templates themselves could not be read.
    int Load(const QByteArray& bytes)
    {
        path = dir.write(QStringLiteral("model.tpm"), bytes);
        if (!formats.MakeList(path))
            return -1;
        blocks.InitSet(nullptr, &formats);
        return blocks.MakeList(path);
    }
};

inline QByteArray fixtureBytes(const char* name)
{
    QFile file(fixturePath(QStringLiteral("parammap/") + QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The definition text with the item `key` of section `section` removed (every occurrence).
inline QByteArray withoutItem(const QByteArray& text, const QByteArray& section, const QByteArray& key)
{
    QByteArray out;
    QByteArray current;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith('['))
            current = line.mid(1, line.indexOf(']') - 1);
        else if (current == section && line.startsWith(key + '='))
            continue;
        out += line + '\n';
    }
    out.chop(1);
    return out;
}

// The definition text with item `key` of section `section` set to `value`.
inline QByteArray withItem(const QByteArray& text, const QByteArray& section, const QByteArray& key,
                           const QByteArray& value)
{
    QByteArray out;
    QByteArray current;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith('['))
            current = line.mid(1, line.indexOf(']') - 1);
        else if (current == section && line.startsWith(key + '=')) {
            out += key + '=' + value + "\r\n";
            continue;
        }
        out += line + '\n';
    }
    out.chop(1);
    return out;
}

// The definition text with section `section` renamed, so that it is missing under its name.
inline QByteArray withoutSection(const QByteArray& text, const QByteArray& section)
{
    QByteArray out = text;
    return out.replace('[' + section + ']', '[' + section + "Gone]");
}

