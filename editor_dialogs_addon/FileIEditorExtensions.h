#pragma once

#include <IEditorExtensions.h>

#include <QObject>

class QWidget;

// One choice of the File menu: a short-lived command that asks for a file name where it needs one
// and hands the request to the memory API's document; it deletes itself once run.
class FileIEditorExtensions : public QObject, public IEditorExtensions {
    Q_OBJECT

public:
    enum SaveType { Open = 0, ImportVoice = 1, Save = 2, SaveAs = 3, New = 4 };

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
    SaveType m_type;
    IGenericEditorPluginInterface* m_pModule;
    IMemAPI* m_pMemAPI = nullptr;
};
