#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>

class CMPAsyncOutput;
class IMIDIBackend;
class QTimer;
class QWidget;

// What the host tells the user about its MIDI output, beyond the component's own words:
// - A message the MIDI system refused: one box a moment after the first refusal names each port
//   and how many of its messages were refused meanwhile.
// - Quitting while messages still wait for a cable: a window says that the host is still sending
//   and how much is left, and the host goes once all is out. Its button stops waiting: what was
//   not sent is then named port by port.
class CHostOutputWatch : public QObject {
    Q_OBJECT
public:
    // How long refusals are gathered into one box.
    static constexpr int kGatherMs = 300;
    // The name of the window shown while quitting waits.
    static constexpr const char* kDrainName = "midiDrain";

    CHostOutputWatch(std::shared_ptr<IMIDIBackend> backend, CMPAsyncOutput* output, QWidget* window);
    ~CHostOutputWatch() override;

    // Waits, serving the GUI thread, until every message has left the host and the cables have
    // carried them, or the user stops waiting. Call it once the editor is closed and before the
    // component gives its ports back.
    void drain();

    // The box of refused messages, at once if one is gathering; `wait`: a box that waits for its
    // answer, for a host about to go.
    void reportRefusals(bool wait = false);

private:
    // The port's name for a box, also once the backend no longer lists it; its number only for a
    // port the host never sent to.
    QString portName(uint32_t port) const;
    void noteRefused(uint32_t port);

    std::shared_ptr<IMIDIBackend> m_backend;
    CMPAsyncOutput* m_pOutput;
    QPointer<QWidget> m_window;
    QTimer* m_gather;
    // Refused messages per port since the last box.
    QHash<uint32_t, int> m_refused;
};
