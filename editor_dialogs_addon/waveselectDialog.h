#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class IMemAPI;
namespace Ui {
class WaveSelectDialog;
}

// Picks the wave of the drum key or of one element of a normal voice. Every highlighted wave is
// written at once; OK keeps it and Cancel puts back the wave found at opening.
class WaveSelectDialog : public QDialog {
    Q_OBJECT

public:
    WaveSelectDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~WaveSelectDialog() override;
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;
    // The symbolic address of the wave-number parameter; the wrapper gives it.
    virtual QString memAddr() const;
    // Elements 1 to 4 pick the wave of that normal element; 0 stands for the drum key.
    virtual void setNormalElement(int element);
    int normalElement() const { return m_element; }
    // The channel the parameter is read and written on; set when the dialog opens.
    int channel() const { return m_channel; }

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
    // Lists the waves and highlights `value`, then writes the highlighted one.
    virtual void updateList(int value);
    virtual void selectVoice(int);
    virtual void setWaveValue(int value);
    virtual void getWaveValue(int& value, int& minimum, int& maximum);
    void accept() override;
    void reject() override;
    // Writes the wave of the highlighted entry.
    virtual void updateFromList();

protected slots:
    virtual void languageChange();

protected:
    virtual void init();

private:
    void fillList(int value);

    std::unique_ptr<Ui::WaveSelectDialog> m_ui;
    int m_openingValue = 0;
    int m_minimum = 0;
    int m_maximum = -1;
    int m_channel = 0;
    int m_element = 0;
    // The wave behind each entry of the list.
    QList<int> m_values;
};
