#pragma once

#include <IPrefsQuery.h>
#include <TMIDIProxyInOut.h>

#include <QComboBox>
#include <QDialog>
#include <QSettings>
#include <QString>
#include <QUuid>

#include <memory>

class IMemAPI;
class SetupPortList;
namespace Ui {
class SetupDialog;
}

// The MIDI ports of the tone generator and the control surface, the device number, the bulk
// interval and the dial movement. Each choice is kept twice: in the host's preferences, which
// travel with the project, and in the stored settings, which fill in what a fresh project lacks.
class SetupDialog : public QDialog {
    Q_OBJECT

public:
    SetupDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
    ~SetupDialog() override;

    // The bulk intervals offered, in milliseconds, in the box's order.
    static constexpr int kIntervals[] = {15, 20, 30, 50, 100};

    // Fills a port box from a port list: "Not Assigned", then the listed ports without their
    // direction marker up to the first that has no other name, then, when the port in use is not
    // listed, "N/A - " with its remembered name or its identifier. Selects the port in use. Each
    // entry keeps the identifier and name of its port for OK.
    static void fillPortBox(QComboBox* box, const SetupPortList& ports, bool output, const QUuid& inUse,
                            const QString& name);

    virtual void init();
    // The memory API the dialog works on; the add-on's wrapper answers it.
    virtual IMemAPI* memapi() const;
    // Stores the port of the entry chosen in `box`, as the box was filled, in the preferences and
    // the stored settings and answers its identifier, null for none.
    virtual QUuid ReadMidiComboBox(IPrefsQuery* prefs, QSettings& settings, TMIDIProxyInOut* proxy, bool output,
                                   int nameKey, int idKey, const QString& nameSetting, const QString& idSetting,
                                   QComboBox* box);

public slots:
    // Runs the dialog modally and stores the choices on OK; the dialog then deletes itself.
    virtual void execute();
    // Fills one port box and selects the port in use.
    virtual void SetupMidiComboBox(IPrefsQuery* prefs, QSettings& settings, TMIDIProxyInOut* proxy, bool output,
                                   int nameKey, int idKey, const QString& nameSetting, const QString& idSetting,
                                   QComboBox* box);

protected slots:
    virtual void languageChange();

private:
    void store(IPrefsQuery* prefs, QSettings& settings, TMIDIProxyInOut* tone, TMIDIProxyInOut* remote);

    std::unique_ptr<Ui::SetupDialog> m_ui;
};
