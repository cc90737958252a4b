#pragma once

#include <QList>
#include <QWidget>

#include <cstdint>

class CDial;
class CFader;
class CHotspotLabel;
class COnOffButton;
class CPixmapSwitcher;
class CSimpleNotifier;
#include <IMemAPI.h>
class QFrame;
class QLabel;

// One part's strip of the part mixer: voice and category display, part label, EQ, effect sends,
// insertion, mute, solo, pan, volume and the detail button. Its controls bind by their address
// texts with the strip's part as channel; three observers of the part's program and bank select
// keep the voice and category labels current.
class ChannelStrip : public QWidget
{
    Q_OBJECT
public:
    explicit ChannelStrip(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~ChannelStrip() override;

    Q_INVOKABLE virtual uint32_t getCollapsible() const { return m_collapsible; }
    Q_INVOKABLE virtual QList<QWidget*> getLayerList() const { return m_layers; }
    virtual IMemAPI* memapi() const { return m_memAPI; }

    // The part index 0 to 15 the strip shows.
    void setLayerNumber(int part) { m_part = part; }
    int layerNumber() const { return m_part; }

    QFrame* wholeStrip;
    CPixmapSwitcher* ChannelVoiceBackGround;
    CHotspotLabel* ChVoiceName;
    CHotspotLabel* ChBankName;
    QLabel* ChPartNumber;
    COnOffButton* DetailButton;
    CFader* ChannelFader;
    CDial* ChPan;
    COnOffButton* SoloButton;
    COnOffButton* MuteButton;
    CDial* ChEffCho;
    CDial* ChEffRev;
    COnOffButton* InsertionButton;
    CDial* ChEqMid;
    CDial* ChEqHi;
    CDial* ChEqLow;

public slots:
    virtual void setUILayer(QWidget* widget, bool collapsible);
    virtual void modifyOverride() {}
    virtual void openDetail();
    virtual void connectMemAPI(IMemAPI* api);
    virtual void voicesChanged(int);
    virtual void openVoice();
    virtual void languageChange();

signals:
    void openPartDetail(int part);
    void openVoiceDialog(int part);

private:
    void init();
    void destroy();

    int m_part = 0;
    IMemAPI* m_memAPI = nullptr;
    CSimpleNotifier* m_programObserver = nullptr;
    CSimpleNotifier* m_bankLsbObserver = nullptr;
    CSimpleNotifier* m_bankMsbObserver = nullptr;
    QList<QWidget*> m_layers;
    uint32_t m_collapsible = 0;
};

// The strip as the part mixer places it: the texts and addresses the window gives it stay.
class ChannelStripEx : public ChannelStrip
{
    Q_OBJECT
public:
    using ChannelStrip::ChannelStrip;

public slots:
    void languageChange() override {}
};
