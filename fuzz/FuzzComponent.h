#pragma once

#include "FakeHost.h"
#include "FuzzSupport.h"

#include <QByteArray>
#include <QString>

#include <memory>

class CompIMPInitialise;
class EditorIPrefsQuery;
class PirelIMemAPI;
class PirelIMemAPIQObject;
class QApplication;

namespace FuzzSupport {

// The whole editor as a host holds it, for the targets whose input arrives from the host: an
// offscreen application, the component made by the plug-in's factory with the real memory API
// on a copy of a module folder, connected to a host on the loopback backend (proxy 0 on the
// first pair, proxy 1 on the second, what the editor sends never coming back) and its event
// filter attached to the host's MIDI thread. Stored settings live in a scratch folder of the
// process, never the user's.
// One per process, on the module folder `tree` of the first call; aborts when the editor cannot
// be brought up.
class ComponentBench {
public:
    static ComponentBench& instance(const QString& tree);

    CompIMPInitialise* component() const { return m_component; }
    PirelIMemAPI* api() const;
    PirelIMemAPIQObject* q() const;
    EditorIPrefsQuery* prefs() const;
    FakeHost& host() { return *m_host; }
    const QString& folder() const { return m_folder; }

    // Runs what the editor posted to the GUI thread.
    void serveGuiThread();
    // Puts the editor back as it was brought up: both memory maps, the device number, the
    // preferences; clears the host's logs.
    void restore();

private:
    explicit ComponentBench(const QString& tree);

    std::unique_ptr<QApplication> m_app;
    QString m_folder;
    std::unique_ptr<FakeHost> m_host;
    CompIMPInitialise* m_component = nullptr;
    std::unique_ptr<MapSnapshot> m_multi;
    std::unique_ptr<MapSnapshot> m_voice;
    uint8_t m_device = 0;
    // The preferences as the connection left them, in their stream form.
    QByteArray m_prefs;
};

} // namespace FuzzSupport
