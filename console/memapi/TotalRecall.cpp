#include "TotalRecall.h"

#include <ResultCodes.h>

RecallLogic::RecallLogic() = default;

RecallLogic::~RecallLogic() = default;

void RecallLogic::initialise(CSynthMemory*) {}

int RecallLogic::recall(unsigned, PirelIMemAPI*, bool, IMPClientProgressHandler*, int)
{
    return 0;
}

int32_t RecallLogic::cancel()
{
    return ResultCodes::kSuccess;
}

QString RecallLogic::description_string()
{
    return QString();
}

int RecallLogic::preferred_feature() const
{
    return 0;
}
