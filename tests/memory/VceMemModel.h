#pragma once

#include <CVceMem.h>

#include "EditorBlkModel.h"
#include "PrmCtrlModel.h"

#include <QFile>

// A voice map whose templates, editor blocks and voice memory are read from one definition file
// in a module folder of its own, in the order the map's build reads them.
struct VceMemModel : PrmCtrlModel {
    using PrmCtrlModel::PrmCtrlModel;

    // The result of the voice memory's MakeList, or that of the step before it when it failed.
    int Load(const QByteArray& bytes)
    {
        const int blocks = PrmCtrlModel::Load(bytes, 1);
        if (blocks != 1)
            return blocks;
        vce().InitSet(map.GetEditorBlk(), map.GetMidiFormat(), &map);
        return vce().MakeList(path);
    }

    CVceMem& vce() { return *map.GetVceMem(); }

    // The current image of the block at a three-byte address of type 0.
    uint8_t* image(std::initializer_list<uint8_t> address)
    {
        BLK blk;
        return blocks().GetBlk(0, std::data(address), blk) ? blk.curImage : nullptr;
    }
    BLK block(std::initializer_list<uint8_t> address)
    {
        BLK blk;
        blocks().GetBlk(0, std::data(address), blk);
        return blk;
    }
};

inline QByteArray memoryFixture(const char* name)
{
    QFile file(fixturePath(QStringLiteral("memory/") + QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
