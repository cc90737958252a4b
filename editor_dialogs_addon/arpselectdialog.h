#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class IMemAPI;
namespace Ui {
class ArpSelectDialog;
}

// Picks a value of one list parameter (an arpeggio type or an audition phrase) from the texts of
// its values. Every highlighted value is written at once, so the instrument follows the choice;
// OK keeps it and Cancel puts back the value found at opening.
class ArpSelectDialog : public QDialog {
    Q_OBJECT

public:
    ArpSelectDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~ArpSelectDialog() override;
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;
    // The symbolic address of the parameter picked; the wrapper gives it.
    virtual QString memAddr();
    // Whether the parameter's range is asked of the memory API; the wrapper gives it.
    virtual bool queryRange();
    virtual int minParamUser();
    virtual int maxParamUser();
    virtual int minParamPreset();
    virtual int maxParamPreset();
    // The window caption; the wrapper gives it.
    virtual QString caption();

    // The value that stands for no type at all.
    static constexpr int kNoType = 0x3FFF;

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
    virtual void selectBank(int bank);
    // Lists the values and highlights `value`, then writes the highlighted one.
    virtual void updateList(int value);
    virtual void selectVoice(int);
    virtual void setArpValue(int value);
    virtual void getArpValue(int& value, int& minimum, int& maximum);
    void accept() override;
    void reject() override;
    // Writes the value of the highlighted entry.
    virtual void updateFromList();

protected slots:
    virtual void languageChange();

private:
    void fillList(int value);

    std::unique_ptr<Ui::ArpSelectDialog> m_ui;
    int m_openingValue = 0;
    // The value behind each entry of the list.
    QList<int> m_values;
};
