#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CSynthMemory;
class QObject;

// One step of a total recall: a transfer of the memory image that the recall logic starts and
// whose progress reaches the receiver's slots through the bulk engines. Every call of `recall`
// goes to the memory image and does nothing without one.
class recall_feature {
public:
    explicit recall_feature(const QString& name);
    virtual ~recall_feature();

    recall_feature(const recall_feature&) = delete;
    recall_feature& operator=(const recall_feature&) = delete;

    // Starts the feature's transfer: a send for an upload, a request for a download.
    virtual void recall(CSynthMemory* memory, bool upload, QObject* receiver) = 0;
    // The name the progress text shows while the feature runs.
    virtual QString GetIncludedName() const;
    // An upload wraps such a feature with the others like it into one multiple bulk.
    virtual bool needMultipleBulkControl() const;
    // A send reached another segment: true when that moves the feature on to another name.
    virtual bool CheckUpdateItem(int segment);
    virtual bool IsThereRemainingFeature() const;
    virtual bool IsThereIncludedFeature() const;

    const QString& name() const { return m_name; }

private:
    QString m_name;
};

// The multi: sent or requested as a whole.
class recall_multi : public recall_feature {
public:
    recall_multi();
    void recall(CSynthMemory* memory, bool upload, QObject* receiver) override;
    bool needMultipleBulkControl() const override;
};

// The voice in the instrument's edit buffer.
class recall_current_voice : public recall_feature {
public:
    recall_current_voice();
    void recall(CSynthMemory* memory, bool upload, QObject* receiver) override;
    bool needMultipleBulkControl() const override;
};

// One bulk-out category of the voice map, named as the voice map names it; a download asks for
// the request category of the same number.
class recall_voice_bank : public recall_feature {
public:
    recall_voice_bank(const QString& name, int bank);
    void recall(CSynthMemory* memory, bool upload, QObject* receiver) override;
    int bank() const { return m_bank; }

private:
    int m_bank;
};

// The opening message of a multiple bulk; a download has none.
class recall_header : public recall_feature {
public:
    recall_header();
    void recall(CSynthMemory* memory, bool upload, QObject* receiver) override;
};

// The closing message of a multiple bulk, which also starts its sending.
class recall_footer : public recall_feature {
public:
    recall_footer();
    void recall(CSynthMemory* memory, bool upload, QObject* receiver) override;
};

// The banks of an upload as one multiple bulk: header, one category dump per bank, footer. Its
// send reports one segment per bank, which moves the progress text on to that bank's name.
class recall_includefeature : public recall_feature {
public:
    // The header and footer stay with their owner.
    recall_includefeature(recall_header* header, recall_footer* footer);
    void recall(CSynthMemory* memory, bool upload, QObject* receiver) override;
    QString GetIncludedName() const override;
    bool CheckUpdateItem(int segment) override;
    bool IsThereRemainingFeature() const override;
    bool IsThereIncludedFeature() const override;

    // Takes the features to wrap, in order; none leaves nothing to send.
    void Attach(const QList<recall_feature*>& features);

private:
    int m_currentSegment = 0;
    int m_includedCount = 0;
    recall_header* m_pHeader;
    recall_footer* m_pFooter;
    // Not owned: the recall logic owns every feature.
    QList<recall_feature*> m_queue;
    QStringList m_names;
};
