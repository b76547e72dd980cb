#include "reports/report_paint.h"

#include "app/app_state.h"
#include "app/window_entries.h"
#include "platform/print_target.h"
#include "reports/report_fixture.h"
#include "reports/report_logo_paint.h"
#include "series/series_file.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace hk240 {
namespace {

// A word of pdftotext -bbox, in 0.1 mm from the paper's top-left corner.
struct Word
{
    int page = 0;
    QString text;
    double left = 0, top = 0, right = 0, bottom = 0;
    double MidY() const { return (top + bottom) / 2; }
    double MidX() const { return (left + right) / 2; }
};

std::vector<Word> PdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(20000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<Word> words;
    static const QRegularExpression re(QString::fromLatin1(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const double k = 254.0 / 72.0;
        words.push_back({page, m.captured(5).replace(QLatin1String("&amp;"), QLatin1String("&")),
                         m.captured(1).toDouble() * k, m.captured(2).toDouble() * k,
                         m.captured(3).toDouble() * k, m.captured(4).toDouble() * k});
    }
    return words;
}

// One page at 254 dpi: a pixel is 0.1 mm.
QImage RenderPage(const QString &pdf, int page)
{
    const QString prefix = pdf + QStringLiteral("-page");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

bool Dark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 100;
}

bool Red(const QImage &image, int x, int y)
{
    const QColor c(image.pixel(x, y));
    return c.red() > 240 && c.green() < 20 && c.blue() < 20;
}

class FailingPagePdf : public PdfTarget
{
public:
    using PdfTarget::PdfTarget;
    bool NewPage() override { return false; }
};

class SmallPaperPdf : public PdfTarget
{
public:
    using PdfTarget::PdfTarget;
    double PrintableHeightMm() const override { return 279.5; }
};

class ScriptedPrint : public PrintService
{
public:
    ScriptedPrint() : previous_(PrintService::Install(this)) {}
    ~ScriptedPrint() override { PrintService::Install(previous_); }
    std::unique_ptr<PrintTarget> ChooseTarget(QWidget *, const QString &name, const QString &proposedPdf,
                                              bool &noDevice) override
    {
        documentName = name;
        pdfPath = proposedPdf;
        noDevice = answer == NoDevice;
        return answer == Pdf ? std::make_unique<PdfTarget>(path) : nullptr;
    }
    enum { Pdf, Cancel, NoDevice } answer = Pdf;
    QString path;
    QString documentName;
    QString pdfPath;

private:
    PrintService *previous_;
};

// The real print dialog, answered in place: it notes what it proposes and picks the PDF writer.
class PdfChosenInDialog : public DialogPrintService
{
public:
    PdfChosenInDialog() : previous_(PrintService::Install(this)) {}
    ~PdfChosenInDialog() override { PrintService::Install(previous_); }
    QString proposedFile;
    QString documentName;

protected:
    int Exec(QPrintDialog &dialog) override
    {
        dialog.show();
        auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
        auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
        if (!file || !printers) {
            ADD_FAILURE() << "the print dialog has no file name or printer list";
            return QDialog::Rejected;
        }
        proposedFile = file->text();
        documentName = dialog.printer()->docName();
        printers->setCurrentIndex(printers->count() - 1);
        dialog.accept();
        return dialog.result();
    }

private:
    PrintService *previous_;
};

struct ReportPaintTest : ::testing::Test
{
    ReportPaintTest()
    {
        test::FillReportConfig(config);
        pdf = dir.filePath(QStringLiteral("report.pdf"));
    }

    int Print(const ReportOptions &options)
    {
        PdfTarget target(pdf);
        return PrintReport(target, config, *series, options);
    }

    const Word *FindWord(const std::vector<Word> &words, int page, const QString &text)
    {
        for (const Word &w : words)
            if (w.page == page && w.text == text)
                return &w;
        ADD_FAILURE() << "no word " << text.toStdString() << " on page " << page;
        return nullptr;
    }

    QTemporaryDir dir;
    QString pdf;
    ReportLetterhead config;
    std::unique_ptr<SeriesData> series = std::make_unique<SeriesData>();
};

TEST_F(ReportPaintTest, TextsStandWhereThePageSaysOnPaper)
{
    test::FillReportSeries(*series, 3, 2000);
    series->samples[1].inReport = 0;
    ASSERT_EQ(Print({true, PercentElongation, Force}), ReportPrinted);
    const std::vector<Word> words = PdfWords(pdf);

    // Depth d below the top reference is 100 + d from the paper's top; x from the left one, 250 + x.
    const Word *badanie = FindWord(words, 1, QStringLiteral("Badanie"));
    ASSERT_NE(badanie, nullptr);
    EXPECT_NEAR(badanie->left, 250, 4);
    EXPECT_NEAR(badanie->MidY(), 100 + (554 + 607) / 2.0, 8);
    EXPECT_NE(FindWord(words, 1, QStringLiteral("B-17")), nullptr);
    EXPECT_NE(FindWord(words, 1, QStringLiteral("12/2005")), nullptr);
    EXPECT_NE(FindWord(words, 1, QStringLiteral("Stal")), nullptr);

    // "Strona 1 / 2" ends at the right edge of the content.
    const Word *strona = FindWord(words, 1, QStringLiteral("Strona"));
    ASSERT_NE(strona, nullptr);
    EXPECT_NEAR(strona->MidY(), 100 + (335 + 388) / 2.0, 8);
    std::vector<Word> line;
    for (const Word &w : words)
        if (w.page == 1 && std::abs(w.MidY() - strona->MidY()) < 3 && w.left > strona->left)
            line.push_back(w);
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0].text + line[1].text + line[2].text, QStringLiteral("1/2"));
    EXPECT_NEAR(line[2].right, 1950, 4);

    // The diameter label in the cross-section column, second header line.
    const Word *diameter = FindWord(words, 1, QStringLiteral("Ø"));
    ASSERT_NE(diameter, nullptr);
    EXPECT_NEAR(diameter->MidY(), 100 + (1084 + 1137) / 2.0, 8);
    EXPECT_GT(diameter->left, 250 + 220);
    EXPECT_LT(diameter->right, 250 + 440);

    // Rm of the first specimen, then of the third right below it (the second is not marked).
    const Word *rm = FindWord(words, 1, QStringLiteral("1018,6"));
    ASSERT_NE(rm, nullptr);
    EXPECT_NEAR(rm->MidX(), 250 + 1350, 4);
    EXPECT_NEAR(rm->MidY(), 100 + 1137 + 26.5, 8);
    const Word *rm3 = FindWord(words, 1, QStringLiteral("1039,9"));
    ASSERT_NE(rm3, nullptr);
    EXPECT_NEAR(rm3->MidY(), rm->MidY() + 53, 3);
    EXPECT_NE(FindWord(words, 1, QStringLiteral("11,46")), nullptr);

    const Word *footer = FindWord(words, 1, QStringLiteral("Typ"));
    ASSERT_NE(footer, nullptr);
    EXPECT_NEAR(footer->MidY(), 100 + 2091 + 26.5, 8);
    EXPECT_NE(FindWord(words, 1, QStringLiteral("45,0%")), nullptr);
    EXPECT_NE(FindWord(words, 1, QStringLiteral("21,5°C")), nullptr);

    const Word *strona2 = FindWord(words, 2, QStringLiteral("Strona"));
    ASSERT_NE(strona2, nullptr);
    EXPECT_NEAR(strona2->MidY(), 100 + (193 + 246) / 2.0, 8);
    EXPECT_NE(FindWord(words, 2, QStringLiteral("A3")), nullptr);
    EXPECT_NE(FindWord(words, 2, QStringLiteral("F[kN]")), nullptr);

    test::FillReportSeries(*series, 1, 10);
    series->crossSectionShape = Arbitrary;
    ASSERT_EQ(Print({false, PercentElongation, Force}), ReportPrinted);
    const std::vector<Word> arbitrary = PdfWords(pdf);
    EXPECT_NE(FindWord(arbitrary, 1, QStringLiteral("mm²")), nullptr);
    EXPECT_NE(FindWord(arbitrary, 1, QStringLiteral("1")), nullptr); // "Strona 1 / 1"
    EXPECT_EQ(arbitrary.back().page, 1);
}

TEST_F(ReportPaintTest, ChartAxesAndCurveWhereTheRendererPutsThem)
{
    test::FillReportSeries(*series, 1, 120000);
    ASSERT_EQ(Print({true, PercentElongation, Force}), ReportPrinted);
    const QImage page = RenderPage(pdf, 2);
    ASSERT_EQ(page.width(), 2100);

    // Chart 1: box x 0-1700, depth 465-1565 at scale 2: axes cross 36 inside the left and bottom.
    const int x0 = 250 + 36;
    const int y0 = 100 + 1565 - 36;
    const int h = 1100 - 54;
    const int w = 1700 - 54;
    int axisRows = 0;
    for (int y = y0 - h + 20; y < y0; ++y)
        axisRows += Dark(page, x0, y) || Dark(page, x0 - 1, y) || Dark(page, x0 + 1, y);
    EXPECT_GT(axisRows, h - 20 - 5);
    int axisColumns = 0;
    for (int x = x0 + 10; x < x0 + w - 20; ++x)
        axisColumns += Dark(page, x, y0) || Dark(page, x, y0 - 1) || Dark(page, x, y0 + 1);
    EXPECT_GT(axisColumns, w - 30 - 5);

    // Fm (80 kN at A 12 %): px = 1646 / 11, py = 1046 / 11.2, data origin 10 inside the axes.
    const int fx = x0 + 10 + 12 * (w / 11) / 2;
    const int fy = y0 - (80 * static_cast<int>(h / 11.2) / 10 + 10);
    bool curve = false;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            curve = curve || Dark(page, fx + dx, fy + dy);
    EXPECT_TRUE(curve);
    // Nothing was drawn where the second chart of a lone specimen would be.
    int ink = 0;
    for (int y = 100 + 1700; y < 100 + 2700; y += 7)
        for (int x = 300; x < 1900; x += 7)
            ink += Dark(page, x, y);
    EXPECT_EQ(ink, 0);
}

TEST_F(ReportPaintTest, LogoFromABackslashPathIsStretchedIntoItsBox)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(255, 0, 0));
    const QString bmp = dir.filePath(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(logo.save(bmp, "BMP"));
    SetText(config.logoPath, QString(bmp).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdString());
    test::FillReportSeries(*series, 1, 10);
    ASSERT_EQ(Print({false, PercentElongation, Force}), ReportPrinted);
    const QImage page = RenderPage(pdf, 1);
    // Box x 0-330, depth 50-300.
    EXPECT_TRUE(Red(page, 250 + 10, 100 + 60));
    EXPECT_TRUE(Red(page, 250 + 320, 100 + 290));
    EXPECT_FALSE(Red(page, 250 + 340, 100 + 175));
    EXPECT_FALSE(Red(page, 250 + 165, 100 + 40));

    SetText(config.logoPath, "/no/such/logo.bmp");
    ASSERT_EQ(Print({false, PercentElongation, Force}), ReportPrinted);
    EXPECT_FALSE(Red(RenderPage(pdf, 1), 250 + 10, 100 + 60));
}

// A FIFO named as the logo would hold the report for ever; it, and whatever else is no readable
// picture file, prints without the logo.
TEST_F(ReportPaintTest, LogoIsReadOnlyFromARegularFile)
{
    const std::string fifo = dir.filePath(QStringLiteral("fifo.bmp")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SetText(config.logoPath, fifo);
    test::FillReportSeries(*series, 1, 10);
    std::atomic<bool> done{false};
    std::atomic<bool> rescued{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A reader blocked on the FIFO gets end of file once a writer came and went.
        while (!done) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                rescued = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    EXPECT_EQ(Print({false, PercentElongation, Force}), ReportPrinted);
    done = true;
    watchdog.join();
    EXPECT_FALSE(rescued) << "the report waited for a writer of the FIFO";

    namespace fs = std::filesystem;
    const fs::path base = dir.path().toStdString();
    std::ofstream(base / "empty.bmp");
    std::ofstream(base / "text.bmp") << "no picture";
    std::ofstream(base / "huge.bmp");
    fs::resize_file(base / "huge.bmp", MaxLogoFileSize + 1);
    for (const char *name : {"fifo.bmp", "missing.bmp", "empty.bmp", "text.bmp", "huge.bmp", "."})
        EXPECT_TRUE(LoadLogoFile((base / name).string()).isNull()) << name;
}

// "\" is a legal character of a file name here: the name as stored is tried before the one read with
// Windows separators.
TEST_F(ReportPaintTest, LogoNameWithABackslash)
{
    QImage logo(4, 2, QImage::Format_RGB32);
    logo.fill(QColor(255, 0, 0));
    const QString named = dir.filePath(QStringLiteral("firma\\logo.bmp"));
    ASSERT_TRUE(logo.save(named, "BMP"));
    SetText(config.logoPath, named.toStdString());
    EXPECT_EQ(LoadLogo(LogoFileCandidates(config)).size(), QSize(4, 2));
    const QString plain = dir.filePath(QStringLiteral("plain.bmp"));
    ASSERT_TRUE(logo.save(plain, "BMP"));
    SetText(config.logoPath, QString(plain).replace(QLatin1Char('/'), QLatin1Char('\\')).toStdString());
    EXPECT_EQ(LoadLogo(LogoFileCandidates(config)).size(), QSize(4, 2));
}

TEST_F(ReportPaintTest, FailuresLeaveNoHalfDocument)
{
    test::FillReportSeries(*series, 3, 100);
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    {
        FailingPagePdf target(pdf);
        EXPECT_EQ(PrintReport(target, config, *series, {true, PercentElongation, Force}), ReportPageFailed);
    }
    {
        SmallPaperPdf target(pdf);
        EXPECT_EQ(PrintReport(target, config, *series, {false, PercentElongation, Force}),
                  ReportPaperTooSmall);
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    old.close();
    // Without charts there is no second page to fail.
    FailingPagePdf target(pdf);
    EXPECT_EQ(PrintReport(target, config, *series, {false, PercentElongation, Force}), ReportPrinted);
}

TEST_F(ReportPaintTest, EntryGoesThroughThePrintService)
{
    AppState state;
    test::FillReportConfig(state.config);
    test::FillReportSeries(state.series, 2, 100);
    ScriptedPrint print;
    print.path = pdf;

    print.answer = ScriptedPrint::Cancel;
    EXPECT_EQ(PrintSeriesReport(state, SeriesReportOptions{true, PercentElongation, Force}, nullptr),
              ReportPrinted);
    EXPECT_FALSE(QFile::exists(pdf));
    print.answer = ScriptedPrint::NoDevice;
    EXPECT_EQ(PrintSeriesReport(state, SeriesReportOptions{true, PercentElongation, Force}, nullptr),
              ReportNoPrinter);

    print.answer = ScriptedPrint::Pdf;
    EXPECT_EQ(PrintSeriesReport(state, SeriesReportOptions{false, Time, Stress}, nullptr), ReportPrinted);
    EXPECT_EQ(print.documentName, QStringLiteral("HK240 - Raport"));
    EXPECT_EQ(PdfWords(pdf).back().page, 1);
    EXPECT_EQ(PrintSeriesReport(state, nullptr), ReportPrinted);
    EXPECT_EQ(PdfWords(pdf).back().page, 2);
}

TEST_F(ReportPaintTest, PrintDialogProposesThePdfBesideTheSeriesFile)
{
    AppState state;
    state.workingDirectory = dir.path().toStdString() + "/";
    test::FillReportConfig(state.config);
    test::FillReportSeries(state.series, 1, 100);
    ASSERT_EQ(SaveSeries(state.series, false, state.Paths()), 0);
    ScriptedPrint scripted;
    scripted.answer = ScriptedPrint::Cancel;
    EXPECT_EQ(PrintSeriesReport(state, SeriesReportOptions{false, PercentElongation, Force}, nullptr),
              ReportPrinted);
    const QString expected = dir.filePath(QStringLiteral("2005/03/12_2005.pdf"));
    EXPECT_EQ(scripted.pdfPath.toStdString(), expected.toStdString());

    PdfChosenInDialog dialog;
    EXPECT_EQ(PrintSeriesReport(state, SeriesReportOptions{false, PercentElongation, Force}, nullptr),
              ReportPrinted);
    EXPECT_EQ(dialog.proposedFile.toStdString(), expected.toStdString());
    EXPECT_EQ(dialog.documentName.toStdString(), "HK240 - Raport");
    ASSERT_TRUE(QFile::exists(expected));
    EXPECT_EQ(PdfWords(expected).back().page, 1);
}

} // namespace
} // namespace hk240
