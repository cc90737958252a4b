#pragma once

#include "FuzzSupport.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace FuzzSupport {

// The body of the surface-definition target, kept apart from the fuzzer's entry point so that a
// test can run it over many inputs in one process, as a long run does.
//
// Each input is the only ".tpr" of a surface folder of its own (beside the shipped "parts.ini"),
// read by the surface manager's set-up on the shipped maps. The surface it describes is then
// played as a person would: the full refresh after a load, every key pressed and released, every
// fader to both ends and the middle, every encoder turned both ways, a push with the modifier
// held, the fader parameters changed elsewhere, and the timer ticked. A definition the manager
// refuses leaves it inert, and the same playing must then do nothing.
class SurfaceDefinitionBench : public SurfaceBench {
public:
    SurfaceDefinitionBench();

    void run(const uint8_t* data, size_t size);

private:
    QByteArray m_partsIni;
    QTemporaryDir m_surfaces{scratchPath(QStringLiteral("-surfaces-XXXXXX"))};
    int m_inputs = 0;
};

} // namespace FuzzSupport
