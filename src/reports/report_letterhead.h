#pragma once

#include <cstdint>

namespace hk240 {

// What the printed report takes from the program's configuration: the owner's letterhead, the
// machine's lines, the logo and which parameters are printed. Texts are code page 1250, sized as the
// configuration stores them.
struct ReportLetterhead
{
    char ownerNameLine1[50] = {};
    char ownerNameLine2[50] = {};
    char ownerAddress[50] = {};
    char ownerPhone[50] = {};
    char ownerEmail[50] = {};
    char machineType[12] = {};
    char machineSerialNumber[12] = {};
    char machineMaker[12] = {};
    char extensometerName[12] = {};
    char encoderName[12] = {};
    char logoPath[500] = {};
    std::int32_t reportParameterMask = 0;
};

} // namespace hk240
