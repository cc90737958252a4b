#pragma once

#include <QDataStream>
#include <QString>
#include <QVariant>

// Reads variants in Qt's stream form from streams the component did not write itself (host
// projects). Qt's own readers size a text, a list or a map by the count the stream states before
// they read an element, so a damaged project could ask for gigabytes: here every stated length is
// bounded by the bytes the device still holds, and a kind the caller did not allow is refused as
// damaged. Headers follow the caller's stream version as Qt writes them. A refusal sets the
// stream's status (ReadCorruptData unless it already failed) and answers false.
class TBoundedVariantReader {
public:
    enum Kind {
        // Numbers, characters and identifiers: fixed-size forms.
        kScalars = 0x1,
        // Texts and byte arrays.
        kStrings = 0x2,
        // Rectangles, points, sizes and lines.
        kGeometry = 0x4,
        // Lists and maps of variants, lists of texts and of byte arrays.
        kContainers = 0x8,
    };
    Q_DECLARE_FLAGS(Kinds, Kind)

    // Containers nest at most this deep; deeper ones are refused before Qt's recursion could run
    // out of stack.
    static constexpr int kMaxDepth = 32;

    static bool readVariant(QDataStream& stream, QVariant& value, Kinds kinds);
    // A length-prefixed byte string (0xFFFFFFFF: null).
    static bool readBytes(QDataStream& stream, QByteArray& bytes);
    // A text: its length in bytes, then UTF-16 code units in the stream's byte order.
    static bool readText(QDataStream& stream, QString& text);

private:
    static bool readVariantAt(QDataStream& stream, QVariant& value, Kinds kinds, int depth);
    static bool readContainer(QDataStream& stream, int typeId, QVariant& value, Kinds kinds, int depth);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TBoundedVariantReader::Kinds)
