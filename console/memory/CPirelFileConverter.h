#pragma once

#include <cstdint>

// Extension point through which a library file can accept a file that is not in its own layout.
//
// Every converter registers itself when it is constructed and stays registered for the rest of
// the process. A library file that meets a file failing its header or nativeness check offers
// the bytes to the registered converters in turn. The system registers none of its own, so such
// files are refused unless a converter is built into, or loaded with, the core library.
class CPirelFileConverter {
public:
    CPirelFileConverter();
    // Does not unregister: converters are created once and never destroyed.
    virtual ~CPirelFileConverter();

    CPirelFileConverter(const CPirelFileConverter&) = delete;
    CPirelFileConverter& operator=(const CPirelFileConverter&) = delete;

    // Non-zero when the converter recognised the file and wrote the converted library image (for
    // a document: the companion's image, then this map's image) into `out`.
    virtual int convert(const uint8_t* data, int32_t length, uint8_t* out, int32_t outLength) = 0;
    // Number of voices of category `category` in the converted file.
    virtual int voiceCount(int16_t category) = 0;

    // Offers the bytes to each registered converter in registration order; 1 with `used` set to
    // the first that accepted, else 0 with `used` null.
    static int ConvertFile(const uint8_t* data, int length, uint8_t* out, int outLength, CPirelFileConverter*& used);
    // Called by every library file on construction; nothing to prepare.
    static void initialise();
};
