#pragma once

#include <CLoopbackMIDIBackend.h>
#include <CompIMPInitialise.h>
#include <TInputOutput.h>

#include <QUuid>

// Puts the connected component's proxy 0 (the tone generator) on the first loopback pair and
// proxy 1 (the control surface) on the second.
inline void selectLoopbackPorts(CompIMPInitialise* component)
{
    const QUuid tone[2] = {CLoopbackMIDIBackend::kInput1, CLoopbackMIDIBackend::kOutput1};
    const QUuid surface[2] = {CLoopbackMIDIBackend::kInput2, CLoopbackMIDIBackend::kOutput2};
    component->inputOutput(0)->selectPorts(tone, 0);
    component->inputOutput(1)->selectPorts(surface, 1);
}
