#pragma once

#include <QString>
#include <QWidget>

class CDial;
class COnOffButton;
class CSimpleNotifier;
class CTextSlider;
class IMemAPI;
class QFrame;
class QLabel;
class QLineEdit;
class QStackedWidget;

// The form of the common-detail editor: seven tab pages of the multi's common settings, laid out
// from the cell table, plus the observers of the few parameters the form follows itself (the
// arpeggio type and bank, the first EQ band's shape, the ten characters of the multi's name and
// each part's arpeggio switch). The form alone has no memory API; the editor gives it one.
class CommonDetail : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kVisibleTabs = 7;
    static constexpr int kNameLength = 10;
    static constexpr int kParts = 16;

    explicit CommonDetail(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~CommonDetail() override;

    // Tab n on and every other off; pages 0 to 6 also show (the eighth tab has no page to show).
    virtual void selectTab(int n);
    // Builds the cells of every page from the table.
    virtual void init();
    virtual IMemAPI* memapi() const;

    QFrame* MainFrame = nullptr;
    QFrame* HeaderFrame = nullptr;
    QStackedWidget* TabPages = nullptr;

    // Tab button 0 to 7 (7 is the hidden eighth); null outside.
    COnOffButton* tabButton(int n) const;
    // The background frame of page 0 to 7 that holds the cells' widgets; null outside.
    QFrame* pageFrame(int n) const;
    QLineEdit* nameEditor() const { return m_nameEditor; }

public slots:
    virtual void tab0();
    virtual void tab1();
    virtual void tab2();
    virtual void tab3();
    virtual void tab4();
    virtual void tab5();
    virtual void tab6();
    virtual void tab7();
    virtual void comboSelection(int index);
    virtual void updateParameterNames(QWidget* frame);
    virtual void initComboBoxesFromMemAPI();
    virtual void connectMemAPI();
    virtual void arpChanged(int value);
    virtual void commonNameChanged(int value);
    virtual void commonNameEnterPressed();
    virtual void OnARPTypeBankChanged(int value);
    virtual void OnEQShape1Changed(int value);
    virtual void OnPartArpSwChanged(int value);
    virtual void languageChange();

signals:
    void arpClick();
    void arpTextChanged(const QString& text);
    void nameTextChanged(const QString& text);

private:
    // Builds one cell's widgets; answers its label, null when it has none.
    QLabel* buildCell(QFrame* frame, int index, int kind, const char* label, const char* address, int namedLabel);
    // Makes a child observer of `address` for `part` reporting to `slot`; null when it cannot bind.
    CSimpleNotifier* observe(const char* address, int part, const char* slot);
    void dropObservers();
    // The arpeggio type's display text for its current value.
    void showArpText();

    COnOffButton* m_tabs[kVisibleTabs + 1] = {};
    QFrame* m_pageFrames[kVisibleTabs + 1] = {};

    CSimpleNotifier* m_nameObservers[kNameLength] = {};
    CSimpleNotifier* m_arpTypeObserver = nullptr;
    CSimpleNotifier* m_arpTypeBankObserver = nullptr;
    CSimpleNotifier* m_eqShape1Observer = nullptr;
    CSimpleNotifier* m_partArpSwObservers[kParts] = {};

    QLineEdit* m_nameEditor = nullptr;
    COnOffButton* m_arpSwitch = nullptr;
    CTextSlider* m_eqFreq1Slider = nullptr;
    CDial* m_eqFreq1Dial = nullptr;
    QString m_lastName;
};
