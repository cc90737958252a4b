/*
 * Gives lifecycle tests direct access to CRemoteCtrlMng: it installs a key list, reads the route
 * and the count of reported changes, pushes the surface state away from its start values and
 * checks those values again. fillTables puts entries into the owned tables and the master fader
 * address, and tableEntries sums their sizes, so a test can fill, let the manager release, and
 * count again. disturb and startState work as a pair: disturb writes values that startState
 * rejects, so a true startState afterwards shows the state was set up again.
 */
#pragma once

#include <CRemoteCtrlMng.h>

#include <QMutexLocker>

#include <cstdint>
#include <vector>

// Reaches into the manager for what tests set without writing a definition: keys and a display
// time; it also fills every table that the manager must release again and disturbs the state
// that InitSet sets up.
struct RemoteCtrlMngProbe {
    static void setKeys(CRemoteCtrlMng& manager, const std::vector<uint8_t>& notes)
    {
        QMutexLocker locker(&manager.m_lock);
        manager.m_keys.clear();
        // Key i gets index i and note notes[i], with the last two fields 0, so notes {0x18, 0x7F}
        // make keys 0 and 1. An empty list leaves no keys.
        for (size_t i = 0; i < notes.size(); ++i)
            manager.m_keys.push_back({int(i), notes[i], 0, 0});
    }
    static std::vector<KEY_INFO> keys(CRemoteCtrlMng& manager)
    {
        QMutexLocker locker(&manager.m_lock);
        return manager.m_keys;
    }
    static void setDisplayTime(CRemoteCtrlMng& manager, int ms) { manager.m_displayTime = ms; }
    static RouteBytes currentRoute(CRemoteCtrlMng& manager) { return manager.m_cCurrentTreeRoute; }
    // How many changes the map has reported through ChangeParam.
    static int reportedChanges(CRemoteCtrlMng& manager)
    {
        QMutexLocker locker(&manager.m_lock);
        return manager.m_reportedChanges;
    }

    // A surface state far from the one set up at start.
    static void disturb(CRemoteCtrlMng& manager)
    {
        QMutexLocker locker(&manager.m_lock);
        // Every part gets the same values, and startState compares none of them.
        for (PART_INFO& part : manager.m_parts)
            part = {127, 0, 1023, 1};
        // Each value here differs from what startState wants: for example, master solo LED 0
        // against 127 and bank 1 against 0. So startState is false straight after disturb.
        manager.m_masterSoloLed = 0;
        manager.m_masterMuteLed = 0;
        manager.m_masterFader = 3;
        manager.m_masterMoved = 1;
        manager.m_bank = 1;
        manager.m_previousBank = 1;
        manager.m_selectedChannel = 5;
        manager.m_soloMode = 1;
        manager.m_modifierAllArmed = 1;
        manager.m_fadersResend = 1;
        manager.m_faderDisplay = 1;
        manager.m_displayMode = 1;
        manager.m_pushCounters.fill(9);
        // The route is filled too, though startState does not read it; currentRoute shows whether
        // it was reset.
        manager.m_cCurrentTreeRoute.fill(3);
    }
    static bool startState(CRemoteCtrlMng& manager)
    {
        QMutexLocker locker(&manager.m_lock);
        // Any non-zero push counter fails the check at once.
        for (uint8_t count : manager.m_pushCounters) {
            if (count != 0)
                return false;
        }
        // Both master LEDs must be 127, and every other flag, bank and mode must be 0. Parts,
        // master fader and route are not compared.
        return manager.m_masterSoloLed == 127 && manager.m_masterMuteLed == 127 && manager.m_masterMoved == 0
               && manager.m_bank == 0 && manager.m_previousBank == 0 && manager.m_selectedChannel == 0
               && manager.m_soloMode == 0 && manager.m_modifierAllArmed == 0 && manager.m_fadersResend == 0
               && manager.m_faderDisplay == 0 && manager.m_displayMode == 0;
    }

    // One entry in every table that points at something the manager owns.
    static void fillTables(CRemoteCtrlMng& manager)
    {
        QMutexLocker locker(&manager.m_lock);
        WINDOW_INFO mixer;
        mixer.name = QStringLiteral("MIXER");
        // The mixer window owns its form through unique_ptr, with one entry in its variable list
        // and one message set. This puts owned storage below the window entry.
        mixer.partMixer = std::make_unique<FORM_PART_MIXER>();
        mixer.partMixer->valueVariables.push_back({});
        mixer.partMixer->sendMsg1.SetAt(0, QStringLiteral("3,904F7F"));
        manager.m_windows.push_back(std::move(mixer));
        WINDOW_INFO edit;
        edit.formType = 1;
        edit.multiEdit = std::make_unique<FORM_MULTI_EDIT>();
        edit.multiEdit->params.push_back({});
        manager.m_windows.push_back(std::move(edit));
        // Addresses are built with an explicit length because they hold zero bytes, where a plain
        // C-string constructor would stop.
        manager.m_faderAddresses.push_back({QByteArray("\x36\x00\x0B", 3), QByteArray("\x36\x08\x0B", 3)});
        manager.m_masterFaderAddress = QByteArray("\x00\x00\x01", 3);
        manager.m_keyOnJumps.push_back({-1, 38, -1, QByteArray("\x00\x01\xFF", 3)});
        TOP_WINDOW_TREE top;
        top.subTree = std::make_unique<std::vector<windowTreeStruct>>();
        windowTreeStruct branch;
        // The branch owns two default children, which puts owned storage two levels below the top
        // entry.
        branch.children = std::make_unique<std::vector<windowTreeStruct>>(2);
        top.subTree->push_back(std::move(branch));
        manager.m_windowTree.push_back(std::move(top));
        manager.m_windowFormats.push_back({0, {}});
        // The style is owned by m_dispStyles through unique_ptr.
        auto style = std::make_unique<DISP_STYLE_INFO>();
        style->rows.push_back({QByteArray("0"), QByteArray("OFF")});
        manager.m_dispStyles.push_back(std::move(style));
        manager.m_bitMasks.push_back({QByteArray("\x01", 1), 1});
        manager.m_initMessages.SetAt(0, QStringLiteral("3,904F7F"));
        manager.m_categories[0].push_back({QByteArray("Piano"), QByteArray("Pf"), 0, 7, 0});
    }
    static size_t tableEntries(CRemoteCtrlMng& manager)
    {
        QMutexLocker locker(&manager.m_lock);
        // Sums the sizes of each table, the key list and every category list. The count is zero
        // only when all of them are empty and the master address is null.
        size_t count = manager.m_windows.size() + manager.m_faderAddresses.size() + manager.m_keyOnJumps.size()
                       + manager.m_windowTree.size() + manager.m_windowFormats.size() + manager.m_dispStyles.size()
                       + manager.m_bitMasks.size() + size_t(manager.m_initMessages.size()) + manager.m_keys.size();
        for (const auto& list : manager.m_categories)
            count += list.size();
        // An empty but non-null master address still counts as one.
        return count + (manager.m_masterFaderAddress.isNull() ? 0 : 1);
    }
};
