#include "testrun/range_select_dlg.h"

#include "channels/channel_calibration.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace hk240 {

namespace {

constexpr int DefaultForceItem = 2;        // "200 kN"
constexpr int DefaultExtensometerItem = 1; // "25,0 mm"

} // namespace

CRangeSelectDlg::CRangeSelectDlg(QWidget *parent, const AcceleratorTable *keys, RunReadings runReadings)
    : ModalDialog(parent, keys), runReadings_(std::move(runReadings))
{
    setObjectName(QStringLiteral("rangeSelect"));
    setWindowTitle(QStringLiteral("Wybór zakresów pomiarowych"));
    auto *layout = new QHBoxLayout(this);
    auto *choices = new QVBoxLayout;

    auto *forceGroup = new QGroupBox(QStringLiteral("Siła"), this);
    auto *forceForm = new QFormLayout(forceGroup);
    force_ = new QComboBox(forceGroup);
    force_->setObjectName(QStringLiteral("forceRange"));
    force_->setProperty("controlId", range_select_ids::ForceRange);
    force_->addItems({QStringLiteral("1000 kN"), QStringLiteral("400 kN"), QStringLiteral("200 kN"),
                      QStringLiteral("100 kN")});
    forceForm->addRow(QStringLiteral("Zakres pomiarowy:"), force_);
    choices->addWidget(forceGroup);

    auto *elongationGroup = new QGroupBox(QStringLiteral("Wydłużenie"), this);
    auto *grid = new QGridLayout(elongationGroup);
    extensometerChoice_ = new QRadioButton(QStringLiteral("Ekstensometr:"), elongationGroup);
    extensometerChoice_->setObjectName(QStringLiteral("extensometerChoice"));
    extensometerChoice_->setProperty("controlId", range_select_ids::ExtensometerChoice);
    extensometer_ = new QComboBox(elongationGroup);
    extensometer_->setObjectName(QStringLiteral("extensometer"));
    extensometer_->setProperty("controlId", range_select_ids::Extensometer);
    extensometer_->addItems(
        {QStringLiteral("37,5 mm"), QStringLiteral("25,0 mm"), QStringLiteral("12,5 mm")});
    encoderChoice_ = new QRadioButton(QStringLiteral("Enkoder"), elongationGroup);
    encoderChoice_->setObjectName(QStringLiteral("encoderChoice"));
    encoderChoice_->setProperty("controlId", range_select_ids::EncoderChoice);
    grid->addWidget(extensometerChoice_, 0, 0);
    grid->addWidget(extensometer_, 0, 1);
    grid->addWidget(encoderChoice_, 1, 0);
    choices->addWidget(elongationGroup);
    choices->addStretch();
    layout->addLayout(choices);

    auto *side = new QVBoxLayout;
    auto addButton = [&](const QString &text, int id, const char *objectName) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setAutoDefault(false);
        AddButton(b, id);
        side->addWidget(b);
    };
    addButton(QStringLiteral("Dalej <F12>"), IdOk, "next");
    addButton(QStringLiteral("Powrót <Esc>"), IdCancel, "back");
    side->addStretch();
    layout->addLayout(side);

    connect(extensometerChoice_, &QRadioButton::toggled, this, [this] { ApplyChoice(); });
    connect(encoderChoice_, &QRadioButton::toggled, this, [this] { ApplyChoice(); });
}

void CRangeSelectDlg::OnInitDialog()
{
    extensometerChoice_->setChecked(true);
    force_->setCurrentIndex(DefaultForceItem);
    extensometer_->setCurrentIndex(DefaultExtensometerItem);
    ApplyChoice();
}

void CRangeSelectDlg::ApplyChoice()
{
    extensometer_->setEnabled(extensometerChoice_->isChecked());
}

int CRangeSelectDlg::ForceChannel() const
{
    return FirstForceChannel + std::max(force_->currentIndex(), 0);
}

int CRangeSelectDlg::ElongationChannel() const
{
    return encoderChoice_->isChecked() ? EncoderChannel : std::max(extensometer_->currentIndex(), 0);
}

void CRangeSelectDlg::OnOK()
{
    if (runReadings_)
        runReadings_(ForceChannel(), ElongationChannel());
}

} // namespace hk240
