#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Container templates for the chunked library file, written from a readable table so that a test
// can see where every chunk, entry and voice lies.
//
// Layout of the bytes written:
//   0                          the header text (FileHeaderSize + 1 bytes)
//   header size + 8 n          catalogue entry n: chunk id (4 characters), chunk offset (big-endian)
//   chunk offset               chunk header: the id, then 28 bytes 0xC0
//   root chunk offset + 32     the root's second header: 32 bytes 0xC1
//   entries                    32 bytes each, 0xEE; a data entry holds its voice's data offset
//                              (from the chunk offset) at bytes 8 to 11
//   after a data chunk's entries  its voices' data, voiceSize bytes each, 0xDD
// Every other byte is 0x00.

namespace HwpnTemplate {

constexpr uint8_t kChunkHeaderFill = 0xC0;
constexpr uint8_t kRootHeaderFill = 0xC1;
constexpr uint8_t kEntryFill = 0xEE;
constexpr uint8_t kDataFill = 0xDD;

enum class Kind { Root, Name, Data };

struct Chunk {
    const char* id; // four characters
    uint32_t offset;
    Kind kind;
    int entries;
    int voiceSize; // data chunks: bytes of each voice's data after the entries
};

struct Layout {
    QByteArray header;      // FileHeaderSize + 1 bytes
    int catalogueSlots;     // 8-byte catalogue entries, the chunks' first, then zeros
    std::vector<Chunk> chunks;
    uint32_t size;
};

inline void putBig32(QByteArray& bytes, int at, uint32_t value)
{
    bytes[at] = char(value >> 24);
    bytes[at + 1] = char(value >> 16);
    bytes[at + 2] = char(value >> 8);
    bytes[at + 3] = char(value);
}

// Where the entries of a chunk start, counted from the chunk offset.
inline int entriesStart(const Chunk& chunk)
{
    return chunk.kind == Kind::Root ? 64 : 32;
}

// Data offset of voice `v` of a data chunk, counted from the chunk offset.
inline uint32_t dataOffset(const Chunk& chunk, int v)
{
    return uint32_t(entriesStart(chunk) + 32 * chunk.entries + chunk.voiceSize * v);
}

inline QByteArray write(const Layout& layout)
{
    QByteArray bytes(int(layout.size), '\0');
    bytes.replace(0, int(layout.header.size()), layout.header);
    for (size_t n = 0; n < layout.chunks.size() && int(n) < layout.catalogueSlots; ++n) {
        const int at = int(layout.header.size()) + 8 * int(n);
        bytes.replace(at, 4, QByteArray(layout.chunks[n].id, 4));
        putBig32(bytes, at + 4, layout.chunks[n].offset);
    }
    for (const Chunk& chunk : layout.chunks) {
        const int base = int(chunk.offset);
        bytes.replace(base, 4, QByteArray(chunk.id, 4));
        bytes.replace(base + 4, 28, QByteArray(28, char(kChunkHeaderFill)));
        if (chunk.kind == Kind::Root)
            bytes.replace(base + 32, 32, QByteArray(32, char(kRootHeaderFill)));
        for (int e = 0; e < chunk.entries; ++e) {
            const int entry = base + entriesStart(chunk) + 32 * e;
            bytes.replace(entry, 32, QByteArray(32, char(kEntryFill)));
            if (chunk.kind == Kind::Data)
                putBig32(bytes, entry + 8, dataOffset(chunk, e));
        }
        if (chunk.kind == Kind::Data) {
            const int data = base + int(dataOffset(chunk, 0));
            bytes.replace(data, chunk.voiceSize * chunk.entries, QByteArray(chunk.voiceSize * chunk.entries, char(kDataFill)));
        }
    }
    return bytes;
}

// The voice library's template: header "HWPNVORNVOICE01" and a zero (FileHeaderSize 15), six
// catalogue slots up to byte 64 (ChunkInformationSize 49), the root chunk listing all thirteen
// voices of the voice memory (the edit buffer's, then the eight user and four preset voices),
// user voices in UNAM/UDAT, preset voices in PNAM/PDAT, 16 bytes of voice data each, and 16 spare
// bytes at the end.
inline Layout voiceLayout()
{
    return Layout{
        QByteArray("HWPNVORNVOICE01", 16),
        6,
        {
            {"ROOT", 64, Kind::Root, 13, 0},   // 64 .. 544
            {"UNAM", 544, Kind::Name, 8, 0},   // 544 .. 832
            {"UDAT", 832, Kind::Data, 8, 16},  // 832 .. 1248, data from 1120
            {"PNAM", 1248, Kind::Name, 4, 0},  // 1248 .. 1408
            {"PDAT", 1408, Kind::Data, 4, 16}, // 1408 .. 1632, data from 1568
        },
        1648,
    };
}

// The multi's template: header "HWPNMUL" and a zero (FileHeaderSize 7), three catalogue slots up
// to byte 32 (ChunkInformationSize 25), the multi's name in MNAM and its 20 bytes in MDAT; no
// root chunk.
inline Layout multiLayout()
{
    return Layout{
        QByteArray("HWPNMUL", 8),
        3,
        {
            {"MNAM", 32, Kind::Name, 1, 0}, // 32 .. 96
            {"MDAT", 96, Kind::Data, 1, 20}, // 96 .. 180, data from 160
        },
        192,
    };
}

} // namespace HwpnTemplate
