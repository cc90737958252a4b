#pragma once

#include "AS_DATA.h"
#include "AS_INFO.h"
#include "BLK.h"
#include "BLKSTORE.h"
#include "DSOBJ.h"
#include "PLUGIN_BOARD_INFO.h"
#include "PLUG_VOICE_MSB.h"

#include <QList>

#include <vector>

// One board as its definition file describes it: its identity, then what it brings. A value: a
// copy owns copies of the blocks' images, ranges and parameter records, so that copies never
// share (or free) each other's.
struct PLUGIN_BOARD_DATA : PLUGIN_BOARD_INFO {
    std::vector<BLK> blocks; // views into `store`; no dirty flags
    QList<DSOBJ> dispList;
    QList<AS_INFO> asgnList;
    QList<AS_DATA> asgnDataList;
    std::vector<PLUG_VOICE_MSB> voices;
    BLKSTORE store;

    PLUGIN_BOARD_DATA() = default;
    // When memory runs out the copy keeps no blocks.
    PLUGIN_BOARD_DATA(const PLUGIN_BOARD_DATA& other);
    PLUGIN_BOARD_DATA& operator=(const PLUGIN_BOARD_DATA& other);
    PLUGIN_BOARD_DATA(PLUGIN_BOARD_DATA&&) = default;
    PLUGIN_BOARD_DATA& operator=(PLUGIN_BOARD_DATA&&) = default;
};
