#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class CPrmCtrl;
class CVoiceBanks;

// One parameter change as the control-surface manager takes it from the memory map.
struct _RCPARAM_INFO {
    int16_t midiType = 0;
    const uint8_t* address = nullptr; // the three address bytes
    uint16_t specialFunction = 0;     // 0 for a plain parameter
    uint16_t specialArgument = 0;
    int32_t value = 0;                // the value as a number
    int32_t fromSurface = 0;
};

// Manager of the ZK9 control surface on the second MIDI port pair.
//
// For now the manager holds no definitions and drives no surface: InitSet reads no files and
// shows nothing, and every other entry point does nothing, so that the memory maps can call it as
// they will once the surface is driven.
class CRemoteCtrlMng : public QObject {
    Q_OBJECT

public:
    CRemoteCtrlMng();
    ~CRemoteCtrlMng() override;

    void InitSet(CPrmCtrl* map, unsigned long deviceType, QString folder);
    int SetReceiveMsg(unsigned char status, unsigned char data1, unsigned char data2, bool all,
                      unsigned char** changed);
    int ChangeParam(_RCPARAM_INFO* info);
    void SetSoloStatus(int part, bool solo);
    void SetMuteStatus(int part, bool mute);
    void Refresh(unsigned long flags);

    // The parameter that SetReceiveMsg reports as touched by the surface (element, channel,
    // parameter), or none: the surface's own mapping is not driven yet, so a test sets it.
    void SetTouchedAddress(uint8_t element, uint8_t channel, uint8_t parameter);
    void ClearTouchedAddress() { m_hasTouched = false; }

    // The memory image's voice-bank table, not owned.
    void SetVoiceBanks(CVoiceBanks* banks) { m_voiceBanks = banks; }
    CVoiceBanks* VoiceBanks() const { return m_voiceBanks; }

signals:
    void openGuiWindow(int display, int route, int previous);

public slots:
    void OnTimer();

private:
    CPrmCtrl* m_map = nullptr;
    unsigned long m_deviceType = 0;
    QString m_folder;
    CVoiceBanks* m_voiceBanks = nullptr;
    uint8_t m_touched[3] = {0, 0, 0};
    bool m_hasTouched = false;
};
