#include "charts/axis_settings_dlg.h"

#include "charts/auto_correction_dlg.h"
#include "charts/chart_control_ids.h"
#include "platform/main_caption.h"
#include "platform/numbers.h"
#include "platform/qt_text.h"
#include "series/quantities.h"
#include "series/series_file.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace hk240 {

namespace {

constexpr int XKindNone = 4;
constexpr int YSourceNone = 2;
constexpr double XLimit = 100.0;
constexpr double YLimit = 1000.0;
constexpr double XRounding = 0.001;

QString Caption()
{
    return QString::fromUtf8(MainCaption);
}

// The keys written on the buttons; the charts' own table is not the one of this window.
const AcceleratorTable *AxisKeys()
{
    static const AcceleratorTable table{0,
                                        {{keys::F(10), ModNone, cmd::AxisRecalculate},
                                         {keys::F(12), ModNone, IdOk},
                                         {keys::Escape, ModNone, IdCancel}}};
    return &table;
}

} // namespace

AxisSettingsDlg::AxisSettingsDlg(QWidget *parent, const ChartWindowContext &context, int quantity,
                                 std::vector<int> samples, bool xAxis)
    : ModalDialog(parent, AxisKeys()), context_(context), samples_(std::move(samples)), xAxis_(xAxis),
      initialQuantity_(quantity)
{
    setObjectName(xAxis ? QStringLiteral("axisX") : QStringLiteral("axisY"));
    setWindowTitle(xAxis ? QStringLiteral("Ustawienia wykresu - oś X")
                         : QStringLiteral("Ustawienia wykresu - oś Y"));
    auto *layout = new QVBoxLayout(this);

    auto *choice = new QGroupBox(QStringLiteral("Wybór wielkości"), this);
    auto *choiceLayout = new QVBoxLayout(choice);
    quantities_ = new QButtonGroup(this);
    struct Radio
    {
        const ChartQuantity &quantityEntry;
        const char *name;
        int quantity;
    };
    const std::vector<Radio> radios =
        xAxis ? std::vector<Radio>{{XQuantity(PercentElongation), "percentElongation", PercentElongation},
                                   {XQuantity(Elongation), "elongation", Elongation},
                                   {XQuantity(Time), "time", Time}}
              : std::vector<Radio>{{YQuantity(Force), "force", Force}, {YQuantity(Stress), "stress", Stress}};
    for (const Radio &r : radios) {
        auto *button = new QRadioButton(QString::fromUtf8(r.quantityEntry.axisDialogName), choice);
        button->setObjectName(QString::fromLatin1(r.name));
        quantities_->addButton(button, r.quantity);
        choiceLayout->addWidget(button);
    }
    connect(quantities_, &QButtonGroup::idClicked, this, [this] { Validate(); });
    layout->addWidget(choice);

    auto *correction = new QGroupBox(QStringLiteral("Korekcja wartości"), this);
    auto *grid = new QGridLayout(correction);
    grid->addWidget(
        new QLabel(xAxis ? QStringLiteral("Korekcja:") : QStringLiteral("Źródło danych:"), correction), 0, 0);
    kind_ = new QComboBox(correction);
    kind_->setObjectName(QStringLiteral("kind"));
    if (xAxis)
        kind_->addItems({QStringLiteral("automatyczna [mm]"), QStringLiteral("automatyczna [%]"),
                         QStringLiteral("manualna [mm]"), QStringLiteral("manualna [%]"),
                         QStringLiteral("brak")});
    else
        kind_->addItems({QStringLiteral("siła"), QStringLiteral("naprężenie"), QStringLiteral("brak")});
    grid->addWidget(kind_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Dodatkowy mnożnik:"), correction), 1, 0);
    multiplierEdit_ = new QLineEdit(correction);
    multiplierEdit_->setObjectName(QStringLiteral("multiplier"));
    multiplierEdit_->setMaxLength(7);
    grid->addWidget(multiplierEdit_, 1, 1);
    multiplierUnit_ = new QLabel(correction);
    multiplierUnit_->setObjectName(QStringLiteral("multiplierUnit"));
    grid->addWidget(multiplierUnit_, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Stałe przesunięcie:"), correction), 2, 0);
    offsetEdit_ = new QLineEdit(correction);
    offsetEdit_->setObjectName(QStringLiteral("offset"));
    offsetEdit_->setMaxLength(7);
    grid->addWidget(offsetEdit_, 2, 1);
    offsetUnit_ = new QLabel(correction);
    offsetUnit_->setObjectName(QStringLiteral("offsetUnit"));
    grid->addWidget(offsetUnit_, 2, 2);
    CommandButtonOptions wide;
    wide.gridColumnSpan = 3;
    AddCommandButton(grid, 3, 0, QStringLiteral("Przelicz wyniki <F10>"), cmd::AxisRecalculate,
                     QStringLiteral("recalculate"), wide);
    layout->addWidget(correction);
    OnCommand(cmd::AxisRecalculate, [this] { OnRecalculate(); });

    auto *buttons = new QHBoxLayout;
    AddCommandButton(buttons, QStringLiteral("OK <F12>"), IdOk, QStringLiteral("ok"));
    AddCommandButton(buttons, QStringLiteral("Anuluj <Esc>"), IdCancel, QStringLiteral("cancel"));
    AddCommandButton(buttons, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    layout->addLayout(buttons);

    connect(kind_, &QComboBox::activated, this, &AxisSettingsDlg::OnKindChosen);
    AddFocusCheck(offsetEdit_, [this] { return Validate(); });
    AddFocusCheck(multiplierEdit_, [this] { return Validate(); });
}

void AxisSettingsDlg::OnInitDialog()
{
    for (int index : samples_) {
        if (index < 0 || index >= MaxSamplesPerSeries) {
            ShowMessage(this, QStringLiteral("Nieprawidłowy numer pomiaru !!!"), Caption(),
                        MessageIcon::Question, MessageButtons::YesNo);
            EndDialog(IdCancel);
            return;
        }
    }
    if (!samples_.empty()) {
        const SampleRecord &first = context_.series.samples[samples_.front()];
        resolution_ = xAxis_ ? first.elongationResolution : first.forceResolution;
    }
    if (!(resolution_ > 0.0) || !std::isfinite(resolution_))
        resolution_ = 0.01;
    QAbstractButton *radio = quantities_->button(initialQuantity_);
    if (!radio)
        radio = quantities_->buttons().front();
    radio->setChecked(true);
    SetNoCorrection();
}

int AxisSettingsDlg::Quantity() const
{
    const int id = quantities_->checkedId();
    return id >= 0 ? id : initialQuantity_;
}

bool AxisSettingsDlg::NoCorrection() const
{
    return kind_->currentIndex() == (xAxis_ ? XKindNone : YSourceNone);
}

void AxisSettingsDlg::SetNoCorrection()
{
    kind_->setCurrentIndex(xAxis_ ? XKindNone : YSourceNone);
    multiplier_ = 1.0;
    offset_ = 0.0;
    automatic_ = false;
    UpdateControls();
}

void AxisSettingsDlg::UpdateControls()
{
    const int k = kind_->currentIndex();
    const bool none = NoCorrection();
    QString unit;
    if (xAxis_)
        unit = k == 0 || k == 2 ? QStringLiteral("mm") : QStringLiteral("%");
    else
        unit = k == 0 ? QStringLiteral("kN") : QStringLiteral("MPa");
    for (QLabel *label : {multiplierUnit_, offsetUnit_}) {
        label->setText(unit);
        label->setVisible(!none);
    }
    multiplierEdit_->setEnabled(!none);
    offsetEdit_->setEnabled(!none);
    ButtonFor(cmd::AxisRecalculate)->setEnabled(!none);
    std::string format = "%.03lf";
    double step = XRounding;
    if (!xAxis_) {
        step = resolution_;
        const SampleRecord *first = samples_.empty() ? nullptr : &context_.series.samples[samples_.front()];
        format = k == 0 && first ? std::string(GetText(first->forceFormat)) : "%.01lf";
    }
    multiplierEdit_->setText(
        QString::fromStdString(FormatNumber(format.c_str(), RoundHalfUp(multiplier_, step))));
    offsetEdit_->setText(QString::fromStdString(FormatNumber(format.c_str(), RoundHalfUp(offset_, step))));
}

bool AxisSettingsDlg::Validate()
{
    if (validating_)
        return true;
    validating_ = true;
    const double limit = xAxis_ ? XLimit : YLimit;
    const double step = xAxis_ ? XRounding : resolution_;
    bool ok = true;
    double offset = 0.0;
    double multiplier = 0.0;
    QLineEdit *failed = nullptr;
    if (!ParseCorrectionNumber(ToCp1250(offsetEdit_->text()), limit, step, offset))
        failed = offsetEdit_;
    else if (!ParseCorrectionNumber(ToCp1250(multiplierEdit_->text()), limit, step, multiplier) ||
             !(multiplier > 0.0) || RoundHalfUp(multiplier, step) == 0.0)
        failed = multiplierEdit_;
    if (failed) {
        ok = false;
        QApplication::beep();
        FocusRefusedField(failed);
    } else if (xAxis_) {
        automatic_ = automatic_ && RoundHalfUp(offset, step) == RoundHalfUp(offset_, step) &&
                     RoundHalfUp(multiplier, step) == RoundHalfUp(multiplier_, step);
        offset_ = offset;
        multiplier_ = multiplier;
    } else {
        offset_ = RoundHalfUp(offset, step);
        multiplier_ = RoundHalfUp(multiplier, step);
    }
    validating_ = false;
    return ok;
}

void AxisSettingsDlg::OnKindChosen(int index)
{
    if (xAxis_ && (index == 0 || index == 1) && !samples_.empty()) {
        CAutoCorrectionDlg dialog(this, context_.autoCorrectionKeys,
                                  context_.series.samples[samples_.front()],
                                  index == 0 ? ElongationUnit::Millimetres : ElongationUnit::Percent);
        if (dialog.DoModal() == IdOk) {
            offset_ = dialog.Offset();
            multiplier_ = dialog.Multiplier();
            automatic_ = true;
        } else {
            offset_ = 0.0;
            multiplier_ = 1.0;
            automatic_ = false;
        }
    }
    UpdateControls();
}

AxisCorrection AxisSettingsDlg::Correction() const
{
    AxisCorrection c;
    const int k = kind_->currentIndex();
    c.elongation = xAxis_;
    c.unit = k == 0 || k == 2 ? ElongationUnit::Millimetres : ElongationUnit::Percent;
    c.source = k == 0 ? ForceSource::Force : ForceSource::Stress;
    c.offset = offset_;
    c.multiplier = multiplier_;
    c.automatic = automatic_;
    c.resolution = resolution_;
    return c;
}

void AxisSettingsDlg::OnRecalculate()
{
    if (NoCorrection() || !Validate())
        return;
    SeriesData &series = context_.series;
    QString question =
        QStringLiteral("Czy zmodyfikować dane w serii %1 ?\n ").arg(FromCp1250(series.heatNumber));
    for (size_t i = 0; i < samples_.size(); ++i)
        question += QStringLiteral("Próbka %1: %2\n")
                        .arg(i + 1)
                        .arg(FromCp1250(series.samples[samples_[i]].designation));
    if (ShowMessage(this, question, Caption(), MessageIcon::Question, MessageButtons::YesNo) != IdYes) {
        SetNoCorrection();
        return;
    }
    const AxisCorrection correction = Correction();
    for (int index : samples_) {
        if (CheckCorrection(series.samples[index], correction) != CorrectionRefusal::None) {
            ShowMessage(this,
                        QStringLiteral("Próbka %1 nie ma prawidłowych wymiarów (L0, S0) - wyniki nie zostały "
                                       "przeliczone !!!")
                            .arg(FromCp1250(series.samples[index].designation)),
                        Caption(), MessageIcon::Error);
            SetNoCorrection();
            return;
        }
    }
    SetNoCorrection();
    const SeriesAlteration result = CorrectAndSaveSeries(series, samples_, correction, context_.paths);
    seriesChanged_ = seriesChanged_ || IsSaved(result);
    const std::string message = SeriesAlterationMessage(result, GetText(series.filePath));
    if (message.empty())
        return;
    const bool error =
        result != SeriesAlteration::SavedCompanionMade && result != SeriesAlteration::IsCompanion;
    ShowMessage(this, QString::fromStdString(message),
                result == SeriesAlteration::SaveFailed ? windowTitle() : Caption(),
                error ? MessageIcon::Error : MessageIcon::Information);
}

void AxisSettingsDlg::OnOK()
{
    if (Validate())
        EndDialog(IdOk);
}

} // namespace hk240
