/*
 * Writes MIDI bytes to the surface through the map's first MIDI port and keeps the per-key state
 * the surface sends back. SendLedMsg builds a three-byte note-on through SendChMessage and
 * SendLongMessage, then stores the value it sent. SetKeyStatus and SetLedStatus find a key by note
 * through RecordKeyValue.
 */
#include "CRemoteCtrlMng.h"

#include <CPrmCtrl.h>
#include <TMIDIProxyInOut.h>

#include <QMutexLocker>

void CRemoteCtrlMng::SendChMessage(uint8_t status, uint8_t data1, uint8_t data2)
{
    const uint8_t message[3] = {status, data1, data2};
    SendLongMessage(reinterpret_cast<const char*>(message), 3);
}

void CRemoteCtrlMng::SendLongMessage(const char* bytes, int length)
{
    QMutexLocker locker(&m_lock);
    // Nothing is written without a definition, a map, bytes or a positive length.
    if (!Working() || !m_pPrmCtrl || !bytes || length < 1)
        return;
    // The map clears the slot under this lock before the host deletes the proxy.
    if (TMIDIProxyInOut* port = m_pPrmCtrl->MIDI(1))
        port->write(length, bytes);
}

void CRemoteCtrlMng::SendLedMsg(int key, uint8_t value)
{
    QMutexLocker locker(&m_lock);
    if (!Working() || key < 0 || key >= int(m_keys.size()))
        return;
    SendChMessage(0x90, m_keys[size_t(key)].note, value);
    m_keys[size_t(key)].ledValue = value;
}

int CRemoteCtrlMng::SetKeyStatus(uint8_t note, uint8_t value)
{
    return RecordKeyValue(note, value, &KEY_INFO::keyValue);
}

int CRemoteCtrlMng::SetLedStatus(uint8_t note, uint8_t value)
{
    return RecordKeyValue(note, value, &KEY_INFO::ledValue);
}

int CRemoteCtrlMng::RecordKeyValue(uint8_t note, uint8_t value, uint8_t KEY_INFO::*field)
{
    QMutexLocker locker(&m_lock);
    for (KEY_INFO& key : m_keys) {
        if (key.note == note) {
            key.*field = value;
            // Gives the index of the first key with that note, so a note used twice updates only
            // that key; an unknown note gives -1.
            return int(&key - m_keys.data());
        }
    }
    return -1;
}
