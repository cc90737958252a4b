// Preloaded into the host program by the start-up benchmark to time a start without the editor's
// fixed waits: the port proxies wait 50 ms before asking the host for each direction's port list,
// at their construction and again whenever every proxy is refreshed. The same symbol as the
// utilities library's, found first by the dynamic linker; every caller in the editor reaches
// it through the library's export. Never linked into anything.
#include <cstdint>

namespace NS_Utilities {

void milisecondDelay(int32_t)
{
}

} // namespace NS_Utilities
