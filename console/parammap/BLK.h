#pragma once

#include "BLKADRINFO.h"
#include "BLKPRM.h"

#include <QString>

#include <cstdint>

// One block of a memory map. The record is copied by value; the arrays it points to belong to
// the block list that built it (the editor block model, or a plug-in board).
struct BLK {
    int32_t memSize = 0;   // bytes in each of the three images
    int16_t midiType = 0;  // address type: fixes the address length, the type the block is found under
    int16_t sendType = 0;  // type whose templates send the block's parameter changes
    int16_t lineCount = 0; // numbered parameter lines of the block section
    BLKADRINFO* adrsInfo = nullptr;
    uint8_t adrsInfoSize = 0;
    QString name;
    uint8_t* defImage = nullptr;
    uint8_t* curImage = nullptr;
    uint8_t* cmpImage = nullptr;
    BLKPRM* prm = nullptr;
    uint8_t blkPrmSize = 0;             // parameter records in prm
    uint8_t* paramDirtyFlags = nullptr; // one per image byte; nothing sets them
    int32_t paramCount = 0;             // parameters read: the walk's GetParamAddress numbers
    uint8_t blkDirtyFlag = 0;           // nothing sets it
};
