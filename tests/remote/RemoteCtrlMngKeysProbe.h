/*
 * Gives tests locked access to CRemoteCtrlMng's key and surface state. state() and keys() read;
 * the rest write one field or a few fields each. Every method holds the manager's m_lock for its
 * whole body, so each access is serialised with any other holder of m_lock. A test can set the
 * start state, let the manager handle surface input, then compare state() texts before and after.
 */
#pragma once

#include <CRemoteCtrlMng.h>

#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <vector>

// Reads the state the surface keys change and sets what a test starts from: key values, LED
// values, the jumps, the remote switch (bank, route and format memory: RemoteCtrlMngPageProbe).
struct RemoteCtrlMngKeysProbe {
    // Everything the keys can change except the key table, as one text.
    static QString state(CRemoteCtrlMng& m)
    {
        QMutexLocker locker(&m.m_lock);
        QStringList parts;
        // Each part prints as solo/mute, so solo 127 with mute 0 gives "127/0"; parts are joined
        // by commas in table order.
        for (const PART_INFO& part : m.m_parts)
            parts << QStringLiteral("%1/%2").arg(part.solo).arg(part.mute);
        QStringList pushes;
        for (uint8_t count : m.m_pushCounters)
            pushes << QString::number(count);
        QStringList route;
        // Route bytes print in unpadded hex joined by '-', so bytes 0A 03 read "a-3". Every byte
        // appears, trailing fill included.
        for (uint8_t byte : m.m_cCurrentTreeRoute)
            route << QString::number(byte, 16);
        // The text is space-separated name and value pairs, so a test can look a pair up as a
        // token. Each single-argument arg call replaces the lowest marker left, filling %1 to %10
        // in order. The last call's three strings then take %11, %12 and %13.
        return QStringLiteral("on %1 bank %2 sel %3 solo %4 armed %5 disp %6 resend %7 master %8/%9 fdisp %10 "
                              "push %11 parts %12 route %13")
            .arg(m.m_remoteOn)
            .arg(m.m_bank)
            .arg(m.m_selectedChannel)
            .arg(m.m_soloMode)
            .arg(m.m_modifierAllArmed)
            .arg(m.m_displayMode)
            .arg(m.m_fadersResend)
            .arg(m.m_masterSoloLed)
            .arg(m.m_masterMuteLed)
            .arg(m.m_faderDisplay)
            .arg(pushes.join(QLatin1Char(',')), parts.join(QLatin1Char(',')), route.join(QLatin1Char('-')));
    }
    // Returns a copy made under the lock, so the caller can inspect it after the lock is released.
    static std::vector<KEY_INFO> keys(CRemoteCtrlMng& m)
    {
        QMutexLocker locker(&m.m_lock);
        return m.m_keys;
    }
    static void setKeyValue(CRemoteCtrlMng& m, int key, uint8_t value)
    {
        QMutexLocker locker(&m.m_lock);
        // at() rejects an index outside the key table with std::out_of_range rather than writing
        // past it.
        m.m_keys.at(size_t(key)).keyValue = value;
    }
    static void setLedValue(CRemoteCtrlMng& m, int key, uint8_t value)
    {
        QMutexLocker locker(&m.m_lock);
        m.m_keys.at(size_t(key)).ledValue = value;
    }
    static void setJumps(CRemoteCtrlMng& m, std::vector<KEY_ON_JUMP_INFO> jumps)
    {
        QMutexLocker locker(&m.m_lock);
        // Replaces the whole jump table. The argument is taken by value and moved in.
        m.m_keyOnJumps = std::move(jumps);
    }
    static void setRemoteOn(CRemoteCtrlMng& m, int on)
    {
        QMutexLocker locker(&m.m_lock);
        m.m_remoteOn = on;
    }
    static void setPushCounter(CRemoteCtrlMng& m, int encoder, uint8_t count)
    {
        QMutexLocker locker(&m.m_lock);
        m.m_pushCounters.at(size_t(encoder)) = count;
    }
    // What one incoming message leaves for the manager to apply: encoder steps, moved faders
    // (the master is fader 8 x BankGroup), the faders' resend after a bank change.
    static void setEncoderSteps(CRemoteCtrlMng& m, int encoder, int steps)
    {
        QMutexLocker locker(&m.m_lock);
        m.m_encoders.at(size_t(encoder)).steps = steps;
    }
    static void setFaderMoved(CRemoteCtrlMng& m, int fader, int pos)
    {
        QMutexLocker locker(&m.m_lock);
        // An index equal to 8 times m_bankGroups selects the master. With m_bankGroups 2, fader 16
        // writes the master position and flag, and any other index writes that part. Each branch
        // raises the moved flag together with the position.
        if (fader == 8 * m.m_bankGroups) {
            m.m_masterFader = pos;
            m.m_masterMoved = 1;
        } else {
            m.m_parts.at(size_t(fader)).fader = pos;
            m.m_parts.at(size_t(fader)).moved = 1;
        }
    }
    static void setFadersResend(CRemoteCtrlMng& m, int on)
    {
        QMutexLocker locker(&m.m_lock);
        m.m_fadersResend = on;
    }
    static void setStatus(CRemoteCtrlMng& m, int part, uint8_t solo, uint8_t mute)
    {
        QMutexLocker locker(&m.m_lock);
        m.m_parts.at(size_t(part)).solo = solo;
        m.m_parts.at(size_t(part)).mute = mute;
    }
    static void setSoloMode(CRemoteCtrlMng& m, int solo)
    {
        QMutexLocker locker(&m.m_lock);
        m.m_soloMode = solo;
    }
    static void setTreeFormat(CRemoteCtrlMng& m, int tree, int format)
    {
        QMutexLocker locker(&m.m_lock);
        // Stores the format number in one window-tree entry; tree must index an existing entry.
        m.m_windowTree.at(size_t(tree)).windowFormat = format;
    }
};
