/*
 * Lets page tests set CRemoteCtrlMng's bank, channel, display, fill and route fields directly and
 * read back the routes and the fader display flag, each under the manager's m_lock. A few methods
 * pass straight through to the manager's own page routines, so a test can run them after setting
 * the fields. route() builds RouteBytes values to feed setRoute and setInitialRoute, or to compare
 * with currentRoute and formRoute.
 */
#pragma once

#include <CRemoteCtrlMng.h>

#include <QMutexLocker>

#include <initializer_list>

// Sets what the surface keys would set (bank, selected channel, display mode, the route) and
// reads the route and the LCD state the page code keeps.
struct RemoteCtrlMngPageProbe {
    static void select(CRemoteCtrlMng& manager, int bank, int channel)
    {
        QMutexLocker locker(&manager.m_lock);
        // Bank and channel are written under one lock, so no other holder of m_lock sees the new
        // bank with the old channel.
        manager.m_bank = bank;
        manager.m_selectedChannel = channel;
    }
    static void setDisplayMode(CRemoteCtrlMng& manager, int mode)
    {
        QMutexLocker locker(&manager.m_lock);
        manager.m_displayMode = mode;
    }
    static void setFill(CRemoteCtrlMng& manager, uint8_t type, char character, const QByteArray& text)
    {
        QMutexLocker locker(&manager.m_lock);
        manager.m_fillType = type;
        manager.m_fillChar = character;
        manager.m_fillText = text;
    }
    static void setFaderDisplay(CRemoteCtrlMng& manager, int on)
    {
        QMutexLocker locker(&manager.m_lock);
        manager.m_faderDisplay = on;
    }
    static int faderDisplay(CRemoteCtrlMng& manager)
    {
        QMutexLocker locker(&manager.m_lock);
        return manager.m_faderDisplay;
    }
    // The bytes given, the rest of the 16 filled with `rest`.
    static RouteBytes route(std::initializer_list<int> bytes, uint8_t rest = 0)
    {
        // Filling first and then overwriting the front leaves `rest` in every byte the list does
        // not reach. For example, route({1, 2}, 0xFF) gives 01 02 followed by fourteen FF. The
        // list must not hold more values than RouteBytes, and each int is cut to its low byte.
        RouteBytes out;
        out.fill(rest);
        size_t i = 0;
        for (int byte : bytes)
            out[i++] = uint8_t(byte);
        return out;
    }
    static void setRoute(CRemoteCtrlMng& manager, const RouteBytes& route)
    {
        QMutexLocker locker(&manager.m_lock);
        manager.m_cCurrentTreeRoute = route;
    }
    static RouteBytes currentRoute(CRemoteCtrlMng& manager)
    {
        QMutexLocker locker(&manager.m_lock);
        return manager.m_cCurrentTreeRoute;
    }
    static void setInitialRoute(CRemoteCtrlMng& manager, const RouteBytes& route)
    {
        QMutexLocker locker(&manager.m_lock);
        manager.m_initialRoute = route;
    }
    static RouteBytes formRoute(CRemoteCtrlMng& manager, int format)
    {
        QMutexLocker locker(&manager.m_lock);
        // Reads the route memory kept for one window format; format must index an existing
        // m_windowFormats entry.
        return manager.m_windowFormats.at(size_t(format)).routeMemory;
    }
    // These four call the manager without taking m_lock here, unlike clearOverFields below.
    static int windowNumber(CRemoteCtrlMng& manager, const RouteBytes& route) { return manager.GetWindowNumber(route); }
    static int sendMsgBeforeChange(CRemoteCtrlMng& manager, int window) { return manager.SendMsgBeforeChange(window); }
    static void redraw(CRemoteCtrlMng& manager) { manager.RedrawLcdPage(); }
    static void sendInit(CRemoteCtrlMng& manager) { manager.SendInitMsg(); }
    static void clearOverFields(CRemoteCtrlMng& manager)
    {
        // ClearLcdOverField runs with m_lock held.
        QMutexLocker locker(&manager.m_lock);
        manager.ClearLcdOverField();
    }
    // Cells of the LCD table as the test wants them (upper, lower address per cell).
    static void setCells(CRemoteCtrlMng& manager, const std::vector<std::pair<uint8_t, uint8_t>>& cells)
    {
        QMutexLocker locker(&manager.m_lock);
        // Replaces the whole cell table in the given order. The two fields after the addresses
        // start at 0.
        manager.m_lcdCells.clear();
        for (const auto& cell : cells)
            manager.m_lcdCells.push_back({cell.first, cell.second, 0, 0});
    }
};
