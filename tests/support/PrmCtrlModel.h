#pragma once

#include <CPrmCtrl.h>

#include "RecordingPortProxy.h"
#include "TempModuleDir.h"

#include <QByteArray>
#include <QString>

// A memory map whose message templates and editor blocks are read from one definition file in a
// module folder of its own, the way the map's build reads them, with a recording proxy in each
// port slot.
struct PrmCtrlModel {
    TempModuleDir dir;
    // The proxies outlive the map: a map may still send through its ports while it is destroyed.
    RecordingPortProxy port0;
    RecordingPortProxy port1;
    CPrmCtrl map;
    QString path;

    PrmCtrlModel() = default;
    // A map that fetches its worker task from `api`, as a map of the memory image does.
    explicit PrmCtrlModel(IMemAPI* api)
        : map(api)
    {
    }

    // Writes `bytes` as the definition file and reads it into a map of `kind`; the result of the
    // editor blocks' MakeList, or -1 when the templates themselves could not be read.
    int Load(const QByteArray& bytes, int32_t kind = 0)
    {
        path = dir.write(QStringLiteral("model.tpm"), bytes);
        map.SetKind(kind);
        if (!map.GetMidiFormat()->MakeList(path))
            return -1;
        map.GetEditorBlk()->InitSet(&map, map.GetMidiFormat());
        const int result = map.GetEditorBlk()->MakeList(path);
        map.SetMIDI(&port0, 0);
        map.SetMIDI(&port1, 1);
        return result;
    }

    CEditorBlk& blocks() { return *map.GetEditorBlk(); }
};
