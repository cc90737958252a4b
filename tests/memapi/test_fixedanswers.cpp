/*
 * Checks operations of a fresh memory-API object whose answers do not depend on what its memory
 * holds. Each table row is one call with its expected result and the status it must leave behind.
 * The test runs every row twice: once with a status pre-filled with a sentinel, once with a null
 * status, and expects the same result both times.
 */
#include "MemAPIFixture.h"

#include <ResultCodes.h>

#include <functional>

using namespace ResultCodes;

namespace {

// Sentinel placed in the status before each call; a row that expects it asserts the operation
// writes no status.
constexpr int32_t kUntouched = 0x5A5A5A5A;

// One operation that answers the same whatever the memory holds: its answer and what it leaves in a
// status it is given (kUntouched: it has none).
struct FixedAnswer {
    // Names the row in the SCOPED_TRACE output.
    const char* operation;
    std::function<int64_t(IMemAPI&, int32_t*)> call;
    int64_t answer;
    int32_t status;
};

// An int& argument that the operation must leave alone.
int64_t valueKept(const std::function<int32_t(int&)>& call, int64_t answer)
{
    int value = 1234;
    const int32_t result = call(value);
    // If the call changed the argument, returns answer + 1, which cannot equal the row's expected
    // answer; e.g. with kSuccess expected, a changed value yields kSuccess + 1 and the row fails.
    return value == 1234 ? int64_t(result) : answer + 1;
}

const tagMPMSG& anyMessage()
{
    // Zero-filled static storage viewed as a message, for an operation whose answer must not
    // depend on the message.
    static const int64_t storage[4] = {};
    return *reinterpret_cast<const tagMPMSG*>(storage);
}

const FixedAnswer kFixedAnswers[] = {
    {"MAPI_pairCopy", [](IMemAPI& a, int32_t*) { return a.MAPI_pairCopy(0x37, 0, 1, true); }, kFailure, kUntouched},
    {"MAPI_pairBreak", [](IMemAPI& a, int32_t*) { return a.MAPI_pairBreak(0x37, 0, 1); }, kFailure, kUntouched},
    {"MAPI_getNumChannels(0)", [](IMemAPI& a, int32_t* s) { return a.MAPI_getNumChannels(0, s); }, 73, kSuccess},
    {"MAPI_getNumChannels(0x37)", [](IMemAPI& a, int32_t* s) { return a.MAPI_getNumChannels(0x37, s); }, 73,
     kSuccess},
    {"MAPI_getNumChannels(0x4C)", [](IMemAPI& a, int32_t* s) { return a.MAPI_getNumChannels(0x4C, s); }, 73,
     kSuccess},
    {"MAPI_getNumChannels(-1)", [](IMemAPI& a, int32_t* s) { return a.MAPI_getNumChannels(-1, s); }, 73, kSuccess},
    {"MAPI_getLibData",
     [](IMemAPI& a, int32_t*) {
         // Buffer and count are pre-filled; the call must leave both alone, otherwise -1 is
         // returned so the row fails.
         unsigned char data[4] = {9, 9, 9, 9};
         int written = 77;
         const int32_t result = a.MAPI_getLibData(true, 0, 0x40, 0, data, 4, &written);
         return (data[0] == 9 && data[3] == 9 && written == 77) ? int64_t(result) : -1;
     },
     kSuccess, kUntouched},
    {"MAPI_setLibData",
     [](IMemAPI& a, int32_t*) {
         const unsigned char data[2] = {1, 2};
         return a.MAPI_setLibData(0, 0x40, 0, data, 2, true);
     },
     kSuccess, kUntouched},
    {"MAPI_getLibInfo",
     [](IMemAPI& a, int32_t*) { return a.MAPI_getLibInfo(0, 0x40, nullptr, nullptr, true, 0); }, kFailure,
     kUntouched},
    {"MAPI_getIndParamDefault",
     [](IMemAPI& a, int32_t* s) { return a.MAPI_getIndParamDefault(0x37, 13, 0, false, s); }, 0, kSuccess},
    {"MAPI_getIndParamDefault(alternative)",
     [](IMemAPI& a, int32_t* s) { return a.MAPI_getIndParamDefault(0x36, 0x17, 0, true, s); }, 0, kSuccess},
    {"MAPI_dirtyAllFlags", [](IMemAPI& a, int32_t* s) { return a.MAPI_dirtyAllFlags(s); }, 0xFFFFFFFFll, kSuccess},
    {"MAPI_lcdFlags", [](IMemAPI& a, int32_t* s) { return a.MAPI_lcdFlags(s); }, 0, kFailure},
    {"MAPI_smFlags", [](IMemAPI& a, int32_t* s) { return a.MAPI_smFlags(s); }, 1, kSuccess},
    {"MAPI_setIncomingMidiMsgParamChangeHandle",
     [](IMemAPI& a, int32_t*) { return a.MAPI_setIncomingMidiMsgParamChangeHandle(nullptr); }, kSuccess, kUntouched},
    {"MAPI_proxiesNeeded", [](IMemAPI& a, int32_t*) { return a.MAPI_proxiesNeeded(); }, 2, kUntouched},
    {"MAPI_getIndParamDirectMemAPI",
     [](IMemAPI& a, int32_t*) {
         // The int& argument must come back unchanged.
         return valueKept([&](int& v) { return a.MAPI_getIndParamDirectMemAPI(v, 0x37, 13, 0); }, kSuccess);
     },
     kSuccess, kUntouched},
    {"MAPI_getElementDirty", [](IMemAPI& a, int32_t*) { return a.MAPI_getElementDirty(0x37, 1); }, 1, kUntouched},
    {"MAPI_getIndFloatParam", [](IMemAPI& a, int32_t*) { return a.MAPI_getIndFloatParam(3, 1.5f, 0); }, 0,
     kUntouched},
    {"MAPI_frequency", [](IMemAPI& a, int32_t* s) { return a.MAPI_frequency(s); }, 48000, kSuccess},
    {"MAPI_faderConvertLinearToNonLinear",
     [](IMemAPI& a, int32_t*) {
         // Both fader conversions answer kNotImplemented and must leave the value alone.
         return valueKept([&](int& v) { return a.MAPI_faderConvertLinearToNonLinear(v, 0x37, 13, 0); },
                          kNotImplemented);
     },
     kNotImplemented, kUntouched},
    {"MAPI_faderConvertNonLinearToLinear",
     [](IMemAPI& a, int32_t*) {
         return valueKept([&](int& v) { return a.MAPI_faderConvertNonLinearToLinear(v, 0x37, 13, 0); },
                          kNotImplemented);
     },
     kNotImplemented, kUntouched},
    {"MAPI_xtndInterface",
     [](IMemAPI& a, int32_t* s) { return a.MAPI_xtndInterface(s) == nullptr ? int64_t(0) : int64_t(1); }, 0,
     kSuccess},
    {"MAPI_maxAllChannels", [](IMemAPI& a, int32_t* s) { return a.MAPI_maxAllChannels(s); }, 0, kSuccess},
    {"MAPI_postParamChangeMIDImsg",
     [](IMemAPI& a, int32_t*) { return a.MAPI_postParamChangeMIDImsg(0x37, 13, 0, 100); }, kSuccess, kUntouched},
    {"MAPI_identicalElements",
     [](IMemAPI& a, int32_t* s) { return a.MAPI_identicalElements(0x37, 13, 0x37, s); }, 0, kSuccess},
    {"MAPI_MPNotify", [](IMemAPI& a, int32_t*) { return a.MAPI_MPNotify(anyMessage()); }, 1, kUntouched},
    {"MAPI_translateElementIndex(0x37)",
     [](IMemAPI& a, int32_t* s) { return a.MAPI_translateElementIndex(0, 0x37, s); }, 0x37, kSuccess},
    {"MAPI_translateElementIndex(-5)",
     [](IMemAPI& a, int32_t* s) { return a.MAPI_translateElementIndex(1, -5, s); }, -5, kSuccess},
};

using MemAPIFixedAnswers = MemAPITest;

TEST_F(MemAPIFixedAnswers, EveryRowAnswersAsTheInstrumentDoes)
{
    // A fresh object with no data, released at the end.
    IMemAPI* api = createMemAPI();
    ASSERT_NE(api, nullptr);
    for (const FixedAnswer& row : kFixedAnswers) {
        SCOPED_TRACE(row.operation);
        // Reset before each row, so a write left by an earlier row cannot hide a row that writes
        // nothing.
        int32_t status = kUntouched;
        EXPECT_EQ(row.answer, row.call(*api, &status));
        EXPECT_EQ(row.status, status);
        // A null status is skipped, never written through.
        EXPECT_EQ(row.answer, row.call(*api, nullptr));
    }
    api->Release();
}

} // namespace
