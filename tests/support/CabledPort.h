#pragma once

#include "KernelPortSequencer.h"
#include "ManualMIDIClock.h"
#include "RecordingPortProxy.h"

#include <CMPAsyncOutput.h>
#include <CSequencerMIDIBackend.h>
#include <ResultCodes.h>

#include <algorithm>
#include <memory>

// The tone generator's port as the editor meets it on a real MIDI cable: every message written goes
// through the host's asynchronous output and the product's ALSA backend to a MIDI system that
// behaves as the kernel's port does (KernelPortSequencer), on a clock the test moves. What is
// written is also recorded, as RecordingPortProxy records it.
class CabledPort : public RecordingPortProxy {
public:
    static inline const QString kCable = QStringLiteral("UM-ONE:UM-ONE MIDI 1 24:0");

    CabledPort()
    {
        m_state->outputs = {kCable};
        m_backend = std::make_shared<CSequencerMIDIBackend>(std::make_unique<KernelPortSequencer>(m_state, clock), clock);
        const IMIDIBackend::Port port = m_backend->ports(true).value(0);
        m_backend->acquire(true, port.identifier, QString());
        m_number = port.number;
        m_output = new CMPAsyncOutput(m_backend);
    }
    ~CabledPort() override
    {
        m_output->drop();
        m_output->Release();
    }

    int write(int length, const void* data) override
    {
        RecordingPortProxy::write(length, data);
        if (length <= 0 || !data)
            return 1;
        const auto* bytes = static_cast<const uint8_t*>(data);
        tagMPEVENT event;
        event.port = m_number;
        if (bytes[0] == 0xF0) {
            event.kind = MPEVENT_SYSEX;
            event.length = uint32_t(length - 1);
            event.sysexData = const_cast<uint8_t*>(bytes + 1);
        } else {
            event.kind = 32u << ((bytes[0] >> 4) - 0x8);
            event.channel = bytes[0] & 0x0F;
            std::copy(bytes + 1, bytes + std::min(length, 3), event.data);
        }
        if (m_tally && m_tally->id == 0)
            m_output->MPNewTally(&m_tally->id);
        const int32_t result =
            m_tally ? m_output->MPSendTallied(&event, 1, m_tally->id) : m_output->MPSendEvents(&event, 1);
        if (result == ResultCodes::kSuccess)
            return 1;
        if (m_tally)
            ++m_tally->failed;
        return 0;
    }
    // As the product's proxy counts them, for the one thread the tests write on.
    void countWrites(WriteTally* tally) override { m_tally = tally; }
    unsigned takeTally(WriteTally& tally) override
    {
        uint32_t refused = 0;
        if (tally.id != 0)
            m_output->MPTakeTally(tally.id, &refused);
        tally.id = 0;
        return tally.failed + refused;
    }
    int writeDelay(int length) override
    {
        int64_t micros = 0;
        m_output->MPSendDelay(m_number, uint32_t(length), &micros);
        return int((micros + 999) / 1000);
    }
    // How many messages the MIDI system refused on the port, as the host counts them.
    unsigned refusedCount() const
    {
        uint32_t count = 0;
        m_output->MPRefusedCount(m_number, &count);
        return count;
    }

    // Moves the clock on, the output handing over what may go before and after.
    void advanceMs(int64_t ms)
    {
        m_output->settle();
        clock->advanceMs(ms);
        m_output->settle();
    }
    // The far end of the cable.
    KernelPortSequencer::Port cable() const
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        return m_state->ports.value(kCable);
    }
    void refuse(bool on)
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        m_state->ports[kCable].refuse = on;
    }
    CMPAsyncOutput* output() const { return m_output; }

    const std::shared_ptr<ManualMIDIClock> clock = std::make_shared<ManualMIDIClock>();

private:
    std::shared_ptr<KernelPortSequencer::State> m_state = std::make_shared<KernelPortSequencer::State>();
    std::shared_ptr<CSequencerMIDIBackend> m_backend;
    uint32_t m_number = 0;
    CMPAsyncOutput* m_output = nullptr;
    WriteTally* m_tally = nullptr;
};
