#include "platform/process_settings.h"

#include <clocale>
#include <csignal>

namespace hk240 {

void ApplyProcessSettings()
{
    std::signal(SIGXFSZ, SIG_IGN);
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace hk240
