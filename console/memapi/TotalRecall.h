#pragma once

#include <QObject>

#include <cstdint>

class CSynthMemory;
class IMPClientProgressHandler;
class PirelIMemAPI;

// The total recall: brings the instrument and the editor into the same state for the host, by
// uploading the multi and the user voice banks as bulk dumps or requesting them, one feature after
// another, and reports progress and errors to the host's progress handler. Lives on the GUI
// thread, where its timer runs.
class RecallLogic : public QObject {
    Q_OBJECT

public:
    RecallLogic();
    ~RecallLogic() override;

    // Builds the recall features on the first call; later calls change nothing.
    void initialise(CSynthMemory* memory);
    // Runs a recall of the features in `mask` (0: all) upwards or downwards.
    int recall(unsigned mask, PirelIMemAPI* api, bool upload, IMPClientProgressHandler* handler, int interval);
    // Ends a running recall.
    int32_t cancel();
    // The features the host may choose from, ";"-separated, and the one it should offer first.
    QString description_string();
    int preferred_feature() const;

signals:
    void recallComplete(bool upload, bool otherDataReceived, bool currentVoiceReceived);
    void identityReplyChecked();
};
