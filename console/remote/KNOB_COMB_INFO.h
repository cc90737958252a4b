#pragma once

// An encoder's push key and the encoder's id; the position in the list is the knob number.
struct KNOB_COMB_INFO {
    int pushKey = 0;
    int encoderId = 0;
};
