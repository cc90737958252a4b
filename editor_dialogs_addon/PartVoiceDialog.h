#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class IMemAPI;
namespace Ui {
class VoiceList;
}

// The voice picker of one part of the multi: lists the instrument's voices bank by bank or by
// category, plays the highlighted voice on the part at once, keeps it on OK and puts the part's
// voice back on Cancel. While it runs, the memory API holds a snapshot of the part data, taken
// when it opens, put back on Cancel and dropped on OK.
class VoiceList : public QDialog {
    Q_OBJECT

public:
    VoiceList(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~VoiceList() override;

    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;
    // The part (0 to 15) whose voice is picked.
    int channel() const { return m_part; }

public slots:
    // Runs the dialog modally; the dialog then deletes itself.
    virtual void execute();
    // Chooses the part; called before execute().
    virtual void setChannel(int part);
    virtual void selectBank(int index);
    virtual void selectVoice(int);
    // Plays the highlighted voice on the part.
    virtual void setupAudition();
    void setMemAPI(int program, int lsb, int msb) { setMemAPI(program, lsb, msb, false); }
    // Writes the part's voice; the bank select only when it changed, unless forced.
    virtual void setMemAPI(int program, int lsb, int msb, bool force);
    // Reads the part's voice.
    virtual void getMemAPI(int& program, int& lsb, int& msb);
    void accept() override;
    void reject() override;
    virtual void selectSearchMode(int mode);

signals:
    void getVoiceParameterData();
    void resetVoiceParameterData();
    void deleteVoiceParameterData();

protected slots:
    virtual void languageChange();

public:
    // Builds the bank rows and the category rows.
    virtual void makeDataMap();
    // The category row of a voice, 0 when it has none.
    virtual int getVoiceID(int program, int lsb, int msb);
    // 0 by bank, 1 by category.
    virtual int searchMode();
    virtual void BANK_init();
    virtual void BANK_updateList(int program, int lsb, int msb);
    virtual void CATE_init();
    virtual void CATE_updateList(int program, int lsb, int msb);
    virtual void CATE_updateList(int row, int position);
    // The voice and display bank of the highlighted category entry; false when none is.
    virtual bool CATE_getCurrentVoice(int& program, int& bankIndex);

private:
    struct Bank {
        int key;
        int msb;
        int lsb;
        QString name;
    };
    struct CategoryRow {
        QString text;
        QString code;
        int voice;
        int bankIndex;
    };

    bool searchModeIsBank() const { return m_searchMode == 0; }
    bool showBankVoices(int program, int lsb, int msb);
    bool currentVoice(int& program, int& bankIndex);
    void enableOK();

    std::unique_ptr<Ui::VoiceList> m_ui;
    int m_part = 0;
    int m_entryProgram = -1;
    int m_entryLsb = -1;
    int m_entryMsb = -1;
    int m_searchMode = 1;
    QList<Bank> m_banks;
    QList<CategoryRow> m_categoryRows;
    QList<int> m_shownRows;
};
