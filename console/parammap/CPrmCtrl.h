#pragma once

// One memory map: the complete model of one region of the instrument's parameter memory (the
// multi map or the voice map), built from one definition file and owning every table read from
// it. So far it only gives the editor blocks their owner; the tables and the build join it as
// they are written.
class CPrmCtrl {
public:
    CPrmCtrl();
    virtual ~CPrmCtrl();

    CPrmCtrl(const CPrmCtrl&) = delete;
    CPrmCtrl& operator=(const CPrmCtrl&) = delete;
};
