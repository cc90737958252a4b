// Key-on jumps: a key press that moves the display to a fixed place of the window tree.

#include "CRemoteCtrlMng.h"
#include "SurfaceKeys.h"

#include <QMutexLocker>
#include <QtDebug>

#include <algorithm>

using namespace SurfaceKeys;

namespace {

// The jump's route as far as its end mark (end mark included); the rest stays as `under` had it.
// Returns the count of bytes taken.
int JumpRouteOver(const QByteArray& jump, RouteBytes& under, int limit)
{
    int count = 0;
    const int available = std::min<int>(int(jump.size()), int(under.size()));
    while (count < limit && count < available) {
        const uint8_t byte = uint8_t(jump.at(count));
        under[size_t(count++)] = byte;
        if (byte == kRouteEnd)
            break;
    }
    return count;
}

} // namespace

void CRemoteCtrlMng::KeyOnAndDisplay(int key)
{
    QMutexLocker locker(&m_lock);
    if (!Working())
        return;
    const bool selectedMode =
        kSelectedChannelMode < int(m_keys.size()) && m_keys[kSelectedChannelMode].ledValue == kOn;
    if (key < 0 || key >= int(m_keys.size()))
        return;

    for (const KEY_ON_JUMP_INFO& jump : m_keyOnJumps) {
        if (jump.key != key || (jump.mode != -1 && jump.mode != (selectedMode ? 1 : 0)))
            continue;
        if (jump.modifier != -1
            && (jump.modifier < 0 || jump.modifier >= int(m_keys.size()) || m_keys[size_t(jump.modifier)].keyValue != kOn))
            continue;

        const int levels = RouteLevels(m_cCurrentTreeRoute);
        if (levels < 1)
            return;
        // The route is stored in its format's memory: a route whose tree or format is unknown has
        // nowhere to go back to, so the jump is left out.
        const TOP_WINDOW_TREE* oldTop = RouteTop(m_cCurrentTreeRoute);
        if (!oldTop || oldTop->windowFormat < 0 || oldTop->windowFormat >= int(m_windowFormats.size()))
            continue;
        const int oldDisplay = oldTop->display;
        m_windowFormats[size_t(oldTop->windowFormat)].routeMemory = m_cCurrentTreeRoute;

        RouteBytes target;
        target.fill(kRouteEnd);
        JumpRouteOver(jump.route, target, int(target.size()));
        const int oldWindow = GetWindowNumber(m_cCurrentTreeRoute);
        const int newWindow = GetWindowNumber(target);
        SendMsgAfterChange(oldWindow);
        SendMsgBeforeChange(newWindow);
        MakeLcdString(newWindow);

        // The current route keeps its depth unless the jump's route is shorter.
        JumpRouteOver(jump.route, m_cCurrentTreeRoute, levels);

        const TOP_WINDOW_TREE* newTop = RouteTop(m_cCurrentTreeRoute);
        const int newDisplay = newTop ? newTop->display : 0;
        const int second = RouteLevels(m_cCurrentTreeRoute) >= 2 ? RouteIndex(m_cCurrentTreeRoute[1]) : -1;
        const bool modifierHeld = kModifier < int(m_keys.size()) && m_keys[kModifier].keyValue != 0;
        const int previous = !modifierHeld && oldDisplay != newDisplay ? oldDisplay : -1;
        emit openGuiWindow(newDisplay, second, previous);
        if (previous == -1)
            qDebug("SetCurrentDisp: %d %d\n", newDisplay, second);
        else
            qDebug("SetCurrentDisp: %d %d (%d)\n", newDisplay, second, oldDisplay);

        m_faderDisplay = 0;
        SendLedMsg(kSelectedChannelMode, newTop && newTop->selectedChannel != 0 ? kOn : 0);
    }
}
