#pragma once

#include "FuzzSupport.h"

#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace FuzzSupport {

// The body of the surface-definition target, kept apart from the fuzzer's entry point so that a
// test can run it over many inputs in one process, as a long run does.
//
// Each input is the only ".tpr" of the surface folder (beside the shipped "parts.ini"), read by
// the surface manager's set-up on the shipped maps. The surface it describes is then played as a
// person would: the full refresh after a load, every key pressed and released with the encoders
// turned both ways after it (all of them where the key may have changed what they edit, one of
// them otherwise), every fader to both ends and the middle, a push with the modifier held, the
// fader parameters changed elsewhere, and the timer ticked. A definition the manager refuses
// leaves it inert, and the same playing must then do nothing.
class SurfaceDefinitionBench : public SurfaceBench {
public:
    SurfaceDefinitionBench();

    void run(const uint8_t* data, size_t size);

private:
    // The surface folder: the shipped "parts.ini" and each input in turn as its ".tpr".
    QTemporaryDir m_surfaces{scratchPath(QStringLiteral("-surfaces-XXXXXX"))};
};

} // namespace FuzzSupport
