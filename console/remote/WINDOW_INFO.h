#pragma once

#include "FORM_MULTI_EDIT.h"
#include "FORM_PART_MIXER.h"

#include <QString>

#include <memory>

// One LCD window with the form of its type (at most one of the two is set).
struct WINDOW_INFO {
    QString name;
    int formType = 0;
    std::unique_ptr<FORM_PART_MIXER> partMixer;
    std::unique_ptr<FORM_MULTI_EDIT> multiEdit;
};
