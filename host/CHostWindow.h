#pragma once

#include "CHostClassRegistry.h"

#include <QLibrary>
#include <QMainWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

class CHostOutputWatch;
class CHostRecallProgress;
class CMPAsyncOutput;
class CMPHost;
class CMPMidiInput;
class IMIDIBackend;
class IMPInitialise;
class IMPServices;
class IPersistStream;
class IPropertyPage;
class QFile;
class QMdiArea;
class QMenu;
class QTimer;

// The stand-in host sequencer's main window and what it does with the component: loads the
// component's module and makes the component through its exported factory, connects it to the
// host's MIDI system, embeds its property page, opens and saves projects, runs recalls with a
// progress dialog, rescans the MIDI ports and shuts everything down in order. Everything runs on
// the GUI thread except the recall's blocking call, which runs on a thread of the host's own.
class CHostWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit CHostWindow(std::shared_ptr<IMIDIBackend> backend, QWidget* parent = nullptr);
    // Shuts down first, if nobody did.
    ~CHostWindow() override;

    // Loads the module and makes the component; false with `error` set when the module does not
    // load, has no factory entry, or the factory makes no component.
    bool loadComponent(const QString& modulePath, QString* error);
    // Connects the loaded component to the host and hands it the MIDI input; false with `error`.
    bool connectComponent(QString* error);
    // Opens the project in the file and, when the editor is shown, has it reopen the windows that
    // were open at the save. A file that cannot be a project is refused before the component sees
    // it. On failure the reporter says why in words, and the editor, its ports and the host's
    // project stay as they were. False when the project did not load.
    bool openProjectFile(const QString& file);
    // Writes the project the component saves into the file as named, replacing it only once the
    // whole project was written. False (told through the reporter) when it was not saved.
    bool saveProjectFile(const QString& file);

    // The component as made by the module's factory (null before loadComponent and after shutdown).
    IMPInitialise* component() const { return m_pComponent; }
    // The page of the editor and the widget that holds it.
    IPropertyPage* page() const { return m_pPage; }
    QWidget* pageContainer() const { return m_pContainer; }
    // The workspace of the shown editor, or null.
    QMdiArea* workspace() const;
    // The titles of the editor windows shown in the workspace, sorted.
    QStringList editorWindows() const;
    // The file names of the add-on libraries the component has loaded, sorted.
    QStringList loadedAddOns() const;
    // The MIDI ports: how many of each direction, how many the component uses.
    QString portSummary() const;
    QString modulePath() const { return m_library.fileName(); }
    QString projectFile() const { return m_projectFile; }
    bool recallRunning() const { return m_recallThread.joinable(); }
    // The dialog of the running recall, or of the one that ended well while it shows the
    // completion; null otherwise.
    QProgressDialog* recallDialog() const { return m_pRecallDialog; }
    // How long the completion of a recall stays on screen when the user does not close it.
    void setCompletionShownFor(int ms) { m_completionShownMs = ms; }
    // The last code the recall ended with (0x80000007 when it was terminated).
    int32_t lastRecallResult() const { return m_lastRecallResult; }
    bool isConnected() const { return m_connected; }
    // False once the shutdown has begun.
    bool running() const { return !m_shutDown; }
    // The asynchronous output the component sends through; for those who step a cable's clock by
    // hand and must let it hand over what may go.
    CMPAsyncOutput* asyncOutput() const { return m_pOutput; }

public slots:
    // Activates the page (its objects set, sized from the page's own information) and shows it.
    void openEditor();
    void hideEditor();
    // Deactivates the page: the editor saves its window layout and closes its windows.
    void closeEditor();
    // Asks whether to save unsaved changes first (Cancel changes nothing), then for the file.
    void openProject();
    // Saves into the project's file, asking for one when there is none yet. False when the
    // project was not saved (no file given, or the save failed).
    bool saveProject();
    // Asks for a file and saves into it; the projects' extension is added to a name without one,
    // and an existing file is replaced only once the user said so.
    bool saveProjectAs();
    // A recall of the features (0: all, else a bit per feature) with its progress dialog.
    void startRecall(bool upload, uint32_t features);
    // What the dialog's Cancel does.
    void terminateRecall();
    // Closes the dialog of a recall that has ended (it shows the completion); nothing while the
    // recall runs.
    void closeRecallDialog();
    void rescanPorts();
    // Quits as a person asks to: with unsaved changes the reporter asks whether to save them
    // first (Cancel stays), then shuts down. Emits quitting() before the shutdown.
    void quit();
    // Shuts down with no question: a recall still running is ended, then the page deactivated and
    // released, the component disconnected and released, and the GUI thread served until it is
    // gone. Once is enough; later calls do nothing.
    void shutdown();

signals:
    // The window is about to shut down and then wants the program to end.
    void quitting();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Puts the written project in place of the file; false when the file was not replaced.
    virtual bool replaceProjectFile(QSaveFile& device) { return device.commit(); }

private:
    void buildMenus();
    void fillRecallMenu(QMenu* menu, bool upload);
    void recallEnded();
    // What the box says when a recall failed with `result`, after the component's last words.
    static QString recallFailureText(bool upload, int32_t result, const QString& componentText);
    bool makePage();
    // Whether the opened file can be a project the component reads: one of its own, or one of the
    // older layout of a length that layout can have.
    bool canBeProject(QFile& device) const;
    void report(const QString& caption, const QString& text) const;
    // Whether quitting now would lose changes.
    bool hasUnsavedChanges() const;
    // The title names the project's file ("Untitled" before the first save) and marks it with "*"
    // while it has unsaved changes.
    void updateTitle();

    std::shared_ptr<IMIDIBackend> m_backend;
    CMPHost* m_pHost = nullptr;
    CMPAsyncOutput* m_pOutput = nullptr;
    std::unique_ptr<CMPMidiInput> m_input;
    // Refused messages in words, and the wait for the cables when quitting.
    std::unique_ptr<CHostOutputWatch> m_outputWatch;

    QLibrary m_library;
    CHostClassRegistry m_registry;
    IMPInitialise* m_pComponent = nullptr;
    IMPServices* m_pServices = nullptr;
    IPersistStream* m_pPersist = nullptr;
    IPropertyPage* m_pPage = nullptr;
    bool m_connected = false;
    bool m_pageActive = false;
    bool m_pageShown = false;
    bool m_shutDown = false;

    QWidget* m_pContainer = nullptr;
    QString m_projectFile;
    // Asks the component for the project's mark from time to time, for the title.
    QTimer* m_pProjectMark = nullptr;
    // The component took its unsaved mark away once it had written the project, but the file was
    // not replaced: its changes are still unsaved.
    bool m_saveNotInPlace = false;

    QPointer<QProgressDialog> m_pRecallDialog;
    std::unique_ptr<CHostRecallProgress> m_recallProgress;
    std::thread m_recallThread;
    // Written by the recall's thread before it posts its end.
    std::atomic<int32_t> m_recallResult{0};
    bool m_recallCancelled = false;
    bool m_recallUpload = false;
    int32_t m_lastRecallResult = 0;
    int m_completionShownMs;
};
