/*
 * Each feature starts one transfer of the memory image, a send for an upload and a request for a
 * download. The multi and the edit buffer move on their own, while the banks of an upload are
 * wrapped by recall_includefeature. Attach builds its queue as header, banks, footer, and recall
 * walks that queue in order. As the send reports segments, CheckUpdateItem and GetIncludedName
 * move the progress name from one bank to the next.
 */
#include "RecallFeatures.h"

#include <CSynthMemory.h>

recall_feature::recall_feature(const QString& name)
    : m_name(name)
{
}

recall_feature::~recall_feature() = default;

QString recall_feature::GetIncludedName() const
{
    return m_name;
}

bool recall_feature::needMultipleBulkControl() const
{
    // By default a feature asks to be wrapped; only the multi and the edit buffer override this to
    // stay outside a multiple bulk.
    return true;
}

bool recall_feature::CheckUpdateItem(int)
{
    // Base features have one name only, so a segment report never moves their progress text on.
    return false;
}

bool recall_feature::IsThereRemainingFeature() const
{
    return false;
}

bool recall_feature::IsThereIncludedFeature() const
{
    return false;
}

// ---- The multi and the edit buffer --------------------------------------------------------------

recall_multi::recall_multi()
    : recall_feature(QStringLiteral("Multi"))
{
}

void recall_multi::recall(CSynthMemory* memory, bool upload, QObject* receiver)
{
    if (!memory)
        return;
    if (upload)
        memory->sendMultiBulk(receiver);
    else
        memory->requestMultiBulk(receiver);
}

bool recall_multi::needMultipleBulkControl() const
{
    return false;
}

recall_current_voice::recall_current_voice()
    : recall_feature(QStringLiteral("Current"))
{
}

void recall_current_voice::recall(CSynthMemory* memory, bool upload, QObject* receiver)
{
    if (!memory)
        return;
    if (upload)
        memory->sendEditBufferBulk(receiver);
    else
        memory->requestEditBuffBulk(receiver);
}

bool recall_current_voice::needMultipleBulkControl() const
{
    return false;
}

// ---- Voice banks and their multiple bulk --------------------------------------------------------

recall_voice_bank::recall_voice_bank(const QString& name, int bank)
    : recall_feature(name)
    , m_bank(bank)
{
}

void recall_voice_bank::recall(CSynthMemory* memory, bool upload, QObject* receiver)
{
    if (!memory)
        return;
    if (upload)
        memory->sendUserVoiceBulk(m_bank, receiver);
    else
        memory->requestUserVoiceBulk(m_bank, receiver);
}

recall_header::recall_header()
    : recall_feature(QStringLiteral("multiple_header"))
{
}

void recall_header::recall(CSynthMemory* memory, bool upload, QObject* receiver)
{
    // A download has no header to request, so only an upload sends anything.
    if (memory && upload)
        memory->sendMultipleBulkHeader(receiver);
}

recall_footer::recall_footer()
    : recall_feature(QStringLiteral("multiple_footer"))
{
}

void recall_footer::recall(CSynthMemory* memory, bool upload, QObject* receiver)
{
    if (memory && upload)
        memory->sendMultipleBulkFooter(receiver);
}

recall_includefeature::recall_includefeature(recall_header* header, recall_footer* footer)
    : recall_feature(QStringLiteral("multiple_includefeature"))
    , m_pHeader(header)
    , m_pFooter(footer)
{
}

void recall_includefeature::Attach(const QList<recall_feature*>& features)
{
    // State is reset first so a second recall starts again at segment 0 and never shows an earlier
    // recall's names.
    m_queue.clear();
    m_names.clear();
    m_includedCount = 0;
    m_currentSegment = 0;
    // An empty list leaves the queue empty, so not even the header and footer go out.
    if (features.isEmpty())
        return;
    m_queue.append(m_pHeader);
    for (recall_feature* feature : features) {
        m_queue.append(feature);
        // Names follow the segment order: segment n shows m_names[n].
        m_names.append(feature->name());
        ++m_includedCount;
    }
    m_queue.append(m_pFooter);
}

void recall_includefeature::recall(CSynthMemory* memory, bool upload, QObject* receiver)
{
    // The header opens the multiple bulk, each bank adds its dump, and the footer closes it and
    // starts the send.
    if (!upload)
        return;
    for (recall_feature* feature : m_queue) {
        // A null header or footer is skipped rather than called.
        if (feature)
            feature->recall(memory, upload, receiver);
    }
}

QString recall_includefeature::GetIncludedName() const
{
    // A segment outside the list gives an empty name; with three banks, segment 3 shows nothing.
    return m_currentSegment >= 0 && m_currentSegment < m_names.size() ? m_names.at(m_currentSegment) : QString();
}

bool recall_includefeature::CheckUpdateItem(int segment)
{
    // A repeated report of the same segment returns false, so the caller counts each bank step
    // once.
    if (segment == m_currentSegment)
        return false;
    m_currentSegment = segment;
    return true;
}

bool recall_includefeature::IsThereRemainingFeature() const
{
    // Stays true until the reported segment reaches the bank count, so a send at 100 percent only
    // ends this feature after its last bank.
    return m_currentSegment < m_includedCount;
}

bool recall_includefeature::IsThereIncludedFeature() const
{
    return true;
}
