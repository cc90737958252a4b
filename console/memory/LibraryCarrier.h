#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class CPirelFileConverter;
class CPrmCtrl;
class QDataStream;
class QFileDevice;

// The plumbing both library carriers (the fixed layout and the chunked container) share, kept in
// one place so that the two cannot come to disagree: how far a library-voice dump reads from a
// voice, the length-prefixed stream form, the file writer that replaces a file only by a complete
// new one, the hand-off to the converters, and a file's name and title.
namespace LibraryCarrier {

// Bytes a library-voice dump reads from a voice's first byte: every block of the bank list as
// the dump walks it (mirror blocks mapped to the block the instrument takes, each block's
// parameter image offset skipped, then its line count), up to the first block the editor blocks
// do not know. -1 without a map or when a block would start before the voice.
int64_t DumpSpan(CPrmCtrl* map, int32_t blockList);

// True when a dump of the voice at `position` of an image of `imageSize` bytes stays inside it.
bool DumpFits(CPrmCtrl* map, int32_t blockList, int64_t position, uint32_t imageSize);

// ---- Stream form ----
// Lengths of the stream form: four big-endian bytes whatever byte order the stream was given.
void PutLength(uint8_t* bytes, uint32_t length);
uint32_t GetLength(const uint8_t* bytes);
// One length-prefixed field.
bool WriteField(QDataStream* stream, const uint8_t* bytes, uint32_t length);
// The length prefix of the next field; false when the stream ends before it.
bool ReadLength(QDataStream* stream, uint32_t& length);
// Exactly `length` bytes; false when the stream ends before them.
bool ReadBytes(QDataStream* stream, uint8_t* bytes, uint32_t length);

// ---- Files ----
// Writes `before` (the companion's part; may be empty), the image and `after` (a trailer; may be
// empty) to `path` through a temporary file renamed over it, so that a write failing part-way
// leaves the previous file as it was.
bool WriteFileAtomically(const QString& path, const std::function<bool(QFileDevice*)>& before, const uint8_t* image,
                         uint32_t size, const QByteArray& after = QByteArray());

// The map whose image a document of `map` carries first (the voice map of the multi map); null
// for a map without one.
CPrmCtrl* CompanionOf(CPrmCtrl* map);
// Bytes of that first part in a document at `path`; 0 without a companion.
uint32_t CompanionFileSize(CPrmCtrl* map, const QString& path);

// Writes the image built from `map`'s companion (the voice map of a document) to an open file:
// a document's first part. An empty writer when the map has no companion.
std::function<bool(QFileDevice*)> CompanionWriter(CPrmCtrl* map, const QString& path);

// The name of a library path after its last separator, and its title (the name up to its last
// dot).
QString FileNameOf(const QString& path);
QString FileTitleOf(const QString& path);

// ---- Converters ----
// Offers a file's bytes to the registered converters with `out` as output; `used` is the
// converter that took them, null when none did. Lengths beyond what a converter can address are
// offered to none.
bool Convert(const uint8_t* data, uint64_t length, uint8_t* out, uint64_t outLength, CPirelFileConverter*& used);

} // namespace LibraryCarrier
