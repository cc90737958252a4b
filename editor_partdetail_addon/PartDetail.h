#pragma once

#include <IMemAPI.h>

#include <QWidget>

class COnOffButton;
class CSimpleNotifier;
class QFrame;
class QLabel;
class QStackedWidget;

// The part-detail form: a header with the part number and seven tab buttons over a stack of seven
// pages. The pages' controls are built from the cell table when the form is made and bind by their
// address texts with the form's part as channel; three observers of the part's program number and
// bank select keep the bank and voice names current and decide which controls the part's voice
// lets the user see.
class PartDetail : public QWidget
{
    Q_OBJECT
public:
    explicit PartDetail(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~PartDetail() override;

    // Turns tab button n on and the others off, and shows page n when there is one.
    Q_INVOKABLE virtual void selectTab(int n);
    virtual IMemAPI* memapi() const { return nullptr; }
    // The part index 0 to 15 the form shows.
    int layerNumber() const { return m_part; }

    QFrame* MainFrame;
    QStackedWidget* TabPages;
    QWidget* GeneralPage;
    QWidget* NoteVel;
    QWidget* PitchPage;
    QWidget* AEGPage;
    QWidget* FEGPage;
    QWidget* PartEQPage;
    QWidget* RCV_SWPage;
    QFrame* frame3;
    QFrame* frame4;
    QFrame* frame6;
    QFrame* frame6_2;
    QFrame* frame6_3;
    QFrame* frame6_4;
    QFrame* frame6_5;
    QFrame* HeaderFrame;
    QLabel* PartNumber;
    COnOffButton* Tab0;
    COnOffButton* Tab1;
    COnOffButton* Tab2;
    COnOffButton* Tab3;
    COnOffButton* Tab4;
    COnOffButton* Tab5;
    COnOffButton* Tab6;

public slots:
    virtual void tab0();
    virtual void tab1();
    virtual void tab2();
    virtual void tab3();
    virtual void tab4();
    virtual void tab5();
    virtual void tab6();
    virtual void setLayerNumber(const int part);
    virtual void connectMemAPI(IMemAPI* api);
    virtual void voicesChanged(int);
    virtual void languageChange();

signals:
    void bankTextChanged(const QString& text);
    void voiceTextChanged(const QString& text);
    void voiceClick();

protected:
    virtual void init();

    int m_part = 0;

private:
    void buildCells();
    void destroy();

    CSimpleNotifier* m_programObserver = nullptr;
    CSimpleNotifier* m_bankLsbObserver = nullptr;
    CSimpleNotifier* m_bankMsbObserver = nullptr;
};
