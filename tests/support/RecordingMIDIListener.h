#pragma once

#include <IMIDIBackend.h>

#include <QByteArray>
#include <QPair>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// The host's input queue as a backend meets it: records every piece of input and every report of
// changed ports, and lets a test wait for them.
class RecordingMIDIListener : public IMIDIInputListener {
public:
    using Input = QPair<uint32_t, QByteArray>;

    void midiInput(uint32_t number, const QByteArray& bytes) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_input.append({number, bytes});
        m_changed.notify_all();
    }
    void portsChanged() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_portsChanged;
        m_changed.notify_all();
    }

    bool waitPortsChanged(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] { return m_portsChanged >= count; });
    }
    // Until the input holds `count` pieces.
    bool waitInput(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] { return m_input.size() >= count; });
    }
    int portsChangedCount()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_portsChanged;
    }
    QVector<Input> input()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_input;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    QVector<Input> m_input;
    int m_portsChanged = 0;
};
