#include "CSysExAssembler.h"

namespace {

// The data bytes that follow a status byte other than F0 and the real-time ones.
int dataBytesOf(uint8_t status)
{
    switch (status >> 4) {
    case 0xC: // program change
    case 0xD: // channel pressure
        return 1;
    case 0x8:
    case 0x9:
    case 0xA:
    case 0xB:
    case 0xE:
        return 2;
    default:
        break;
    }
    switch (status) {
    case 0xF1: // time code quarter frame
    case 0xF3: // song select
        return 1;
    case 0xF2: // song position
        return 2;
    default: // tune request, undefined, a stray F7
        return 0;
    }
}

} // namespace

QVector<QByteArray> CSysExAssembler::feed(uint32_t port, const QByteArray& bytes)
{
    QVector<QByteArray> whole;
    std::lock_guard<std::mutex> lock(m_lock);
    PortState& state = m_ports[port];
    const auto close = [&state] {
        state.message.clear();
        state.missing = 0;
        state.skipping = false;
    };
    const auto finish = [&] {
        // System common messages are framed only to keep their data bytes out of the next one.
        if (uint8_t(state.message.at(0)) <= 0xF0)
            whole.append(state.message);
        close();
    };

    for (const char c : bytes) {
        const auto byte = uint8_t(c);
        if (byte >= 0xF8)
            continue;
        const bool open = !state.message.isEmpty() || state.skipping;
        const bool sysexOpen = open && state.missing < 0;
        if (byte == 0xF7) {
            if (sysexOpen && !state.skipping) {
                state.message.append(char(byte));
                finish();
            } else {
                close();
            }
            continue;
        }
        if (byte >= 0x80) {
            close();
            state.message.append(char(byte));
            if (byte == 0xF0) {
                state.missing = -1;
            } else {
                state.missing = dataBytesOf(byte);
                if (state.missing == 0)
                    finish();
            }
            continue;
        }
        if (!open)
            continue;
        if (sysexOpen) {
            if (state.skipping)
                continue;
            if (state.message.size() >= kMaxMessage - 1) {
                state.message.clear();
                state.skipping = true;
                continue;
            }
            state.message.append(char(byte));
            continue;
        }
        state.message.append(char(byte));
        if (--state.missing == 0)
            finish();
    }
    return whole;
}

void CSysExAssembler::forget(uint32_t port)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_ports.remove(port);
}

void CSysExAssembler::clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_ports.clear();
}
