#pragma once

#include <QList>
#include <QWidget>

#include <cstdint>

class CDial;
class CFader;
class COnOffButton;
class CPopup;
#include <IMemAPI.h>
class QFrame;

// The master section of the part mixer: master EQ, chorus and reverb types, master volume and the
// detail button that opens the common-detail editor. It binds with channel 0. The master effect
// switch and type are built but stay hidden and unbound.
class MasterStrip : public QWidget
{
    Q_OBJECT
public:
    explicit MasterStrip(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~MasterStrip() override;

    Q_INVOKABLE virtual uint32_t getCollapsible() const { return m_collapsible; }
    Q_INVOKABLE virtual QList<QWidget*> getLayerList() const { return m_layers; }
    virtual IMemAPI* memapi() const { return m_memAPI; }

    QFrame* BackGround;
    COnOffButton* DetailButton;
    CDial* MasterEqHiMidDial;
    CDial* MasterEqHiDial;
    COnOffButton* MasterEffectButton;
    CFader* MasterFader;
    CPopup* ChorusType_2;
    CPopup* ChorusType;
    CPopup* ReverbType;
    CDial* MasterEqLowDial;
    CDial* MasterEqLowMidDial;

public slots:
    virtual void setUILayer(QWidget* widget, bool collapsible);
    virtual void modifyOverride() {}
    virtual void setMemAPI(IMemAPI* api);
    virtual void openDetail();
    virtual void initComboBoxesFromMemAPI();
    virtual void languageChange();

signals:
    void openMasterDetail();

private:
    void init();

    IMemAPI* m_memAPI = nullptr;
    QList<QWidget*> m_layers;
    uint32_t m_collapsible = 0;
};

// The master strip as the part mixer places it: the texts and addresses the window gives it stay.
class MasterStripEx : public MasterStrip
{
    Q_OBJECT
public:
    using MasterStrip::MasterStrip;

public slots:
    void languageChange() override {}
};
