/*
 * Adds each converter to a process-wide list as it is constructed, and offers a file's bytes to
 * every listed converter in that order, stopping at the first that accepts.
 */
#include "CPirelFileConverter.h"

#include <QList>

namespace {

// Registration order is the order in which files are offered.
QList<CPirelFileConverter*>& registry()
{
    // A function-local static is built on first use, so a converter constructed during another
    // unit's static initialisation still finds the list.
    static QList<CPirelFileConverter*> list;
    return list;
}

} // namespace

CPirelFileConverter::CPirelFileConverter()
{
    registry().append(this);
}

CPirelFileConverter::~CPirelFileConverter() = default;

int CPirelFileConverter::ConvertFile(const uint8_t* data, int length, uint8_t* out, int outLength,
                                     CPirelFileConverter*& used)
{
    used = nullptr;
    for (CPirelFileConverter* converter : registry()) {
        if (converter->convert(data, length, out, outLength)) {
            used = converter;
            return 1;
        }
    }
    return 0;
}

void CPirelFileConverter::initialise()
{
}
