#pragma once

#include <NS_LookupUtility.h>

// The built-in name tables of the voice map's blocks (normal, drum and plug-in voices, their
// effects, elements, keys and audition settings). A row's high/mid above 0xFF names element and
// channel; up to 0xFF it names the element alone and the channel comes from the address text.
namespace VoiceBlockTables {

struct BLOCK_TABLE {
    const char* name;
    const valentry* rows; // ended by a row with a null name
};

constexpr int kBlockCount = 45;
extern const BLOCK_TABLE blocks[kBlockCount];

// The rows of the block of that name, or null. Never adds anything: any thread may ask.
const valentry* find(const char* name);
// The member's row in the block of that name (the first row for a null or empty member), or null.
const valentry* findMember(const char* block, const char* member);

} // namespace VoiceBlockTables
