// Feeds arbitrary bytes to the report's letterhead and logo: the first bytes replace the start of a
// configuration image (letterhead, machine texts, logo path, report columns), the rest is a logo file's
// content decoded from memory. Besides not crashing, every text of the laid-out report must be UTF-8
// and a decoded logo must have a size and draw into its box.
#include "app/program_config.h"
#include "platform/numbers.h"
#include "reports/report_layout.h"
#include "reports/report_logo_paint.h"
#include "series/series_data.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace hk240;

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "report letterhead fuzz: %s\n", what);
        std::abort();
    }
}

bool IsUtf8(const std::string &text)
{
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

const SeriesData &Series()
{
    static SeriesData *series = [] {
        auto *s = new SeriesData;
        ResetSeries(*s, "Jan Kowalski");
        SetText(s->heatNumber, "12/2005");
        s->sampleCount = 3;
        for (int k = 0; k < s->sampleCount; ++k) {
            SampleRecord &x = s->samples[k];
            SetText(x.designation, "P" + std::to_string(k));
            x.inReport = k != 1;
            x.dimension1 = 10;
            x.area = 78.5;
            x.maxForce = 31.4;
            x.pointCount = 4;
            for (int i = 0; i < x.pointCount; ++i) {
                x.curveA[i] = 0.5 * i;
                x.curveF[i] = 10.0 * i;
                x.curveR[i] = 120.0 * i;
            }
        }
        return s;
    }();
    return *series;
}

} // namespace

// Only the fields a report reads: letterhead and machine texts, logo path, report columns.
constexpr size_t ConfigBytes = config_image::ReportParameterMask + 4;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t wanted = static_cast<size_t>(data[0] | (data[1] << 8));
    const size_t taken = std::min({wanted, ConfigBytes, size - 2});
    ProgramConfig defaults;
    BuildDefaultProgramConfig(defaults);
    ProgramConfigImage image = SerializeProgramConfig(defaults);
    std::copy(data + 2, data + 2 + taken, image.begin());
    ProgramConfig config;
    DeserializeProgramConfig(image.data(), config);

    const bool charts = taken > 0 && (data[2] & 1) != 0;
    const ReportDocument document =
        BuildReport(LetterheadOf(config), Series(), {charts, PercentElongation, Force});
    Check(document.pages.size() == (charts ? 2u : 1u), "wrong page count");
    for (const ReportPage &page : document.pages)
        for (const ReportText &text : page.texts)
            Check(IsUtf8(text.text), "a report text is not UTF-8");
    for (const std::string &path : LogoFileCandidates(LetterheadOf(config)))
        Check(!path.empty() && IsUtf8(path), "a logo path is empty or not UTF-8");

    const std::uint8_t *logoBytes = data + 2 + taken;
    const size_t logoSize = size - 2 - taken;
    const QImage logo = DecodeLogo(logoBytes, logoSize);
    if (!logo.isNull()) {
        Check(logo.width() > 0 && logo.height() > 0, "a decoded logo has no size");
        // Stretched into the 33 mm x 25 mm box as the report does, at a coarse scale.
        QImage box(33, 25, QImage::Format_RGB32);
        box.fill(Qt::white);
        QPainter painter(&box);
        painter.drawImage(QRect(0, 0, 33, 25), logo);
    }
    return 0;
}
