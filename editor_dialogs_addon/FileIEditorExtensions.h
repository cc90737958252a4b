#pragma once

#include <IEditorExtensions.h>

#include <QObject>
#include <QString>

class QWidget;

// One choice of the File menu: a short-lived command that asks for a file name where it needs one
// and hands the request to the memory API's document; it deletes itself once run.
class FileIEditorExtensions : public QObject, public IEditorExtensions {
    Q_OBJECT

public:
    enum SaveType { Open = 0, ImportVoice = 1, Save = 2, SaveAs = 3, New = 4 };

    // Shared by every command: appended to a saved name without an extension, and the prompts'
    // filters.
    static const char* const file_extension;
    static const char* const filter_save;
    static const char* const filter_open;
    static const char* const filter_import_voice;

    // A child of `parent`, so it goes with the window before it has run.
    FileIEditorExtensions(SaveType type, IGenericEditorPluginInterface* module, QWidget* parent);

    SaveType type() const { return m_type; }

    int32_t ppd_save(QVariant* data) override;
    int32_t ppd_load(const QVariant* data) override;
    int32_t EX_postInitialize(IMemAPI* api) override;
    int32_t EX_module(IGenericEditorPluginInterface** out) override;
    virtual IMemAPI* memapi() const;

public slots:
    // Runs the command, then deletes it.
    int32_t EX_execute() override;

signals:
    // Connected to the memory API's document only while one is emitted.
    void fileNew();
    void fileOpen(const QString& name, const bool import);
    void fileSave(const QString& name);

private:
    void ExecOpen(bool import);
    void ExecSave();
    void ExecSaveAs();
    // The name chosen in the save prompt, with the document extension where it had none; empty
    // when there is nothing to save under.
    QString getSaveFileName();
    // `ask`: the user chose the name, so an existing file is only replaced when he says so.
    void DoSave(const QString& name, bool ask);
    // Tells the document that a save was given up before it began, so that a new document or an
    // open waiting for it is dropped.
    void GiveUpSave();
    // Connects `signal` to the document's `slot`, emits it through `emitIt`, and disconnects: the
    // document runs the whole request inside the emission.
    template <class Emit>
    void request(const char* slot, const char* signal, Emit emitIt);

    SaveType m_type;
    IGenericEditorPluginInterface* m_pModule;
    IMemAPI* m_pMemAPI = nullptr;
};
