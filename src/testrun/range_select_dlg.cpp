/*
 * Builds the range selection window: a force range list, an extensometer list with a radio choice
 * against the encoder, and two command buttons. OnInitDialog loads the opening values of a default
 * RangeChoice. The radio toggles keep the extensometer list enabled only while it is chosen.
 * Selection reads the three controls back into a RangeChoice, whose mapping both channel getters
 * share, and OnOK hands the two channels to the callback given at construction.
 */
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

namespace hk240 {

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
    // One entry per force channel in order, so a list position is the range index that
    // RangeChoice::ForceChannel maps back to a channel.
    for (int c = FirstForceChannel; c <= LastForceChannel; ++c)
        force_->addItem(QString::fromUtf8(ChannelTable(c).rangeLabel));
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
    // Channels from 0 up to the encoder's are listed, so position and channel number match;
    // RangeChoice::ElongationChannel relies on this by returning the position itself.
    for (int c = 0; c < EncoderChannel; ++c)
        extensometer_->addItem(QString::fromUtf8(ChannelTable(c).rangeLabel));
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
    AddCommandButton(side, QStringLiteral("Dalej <F12>"), IdOk, QStringLiteral("next"));
    AddCommandButton(side, QStringLiteral("Powrót <Esc>"), IdCancel, QStringLiteral("back"));
    side->addStretch();
    layout->addLayout(side);

    // Radio buttons sharing a parent are exclusive, so one change toggles both; ApplyChoice reads
    // the current state either way.
    connect(extensometerChoice_, &QRadioButton::toggled, this, [this] { ApplyChoice(); });
    connect(encoderChoice_, &QRadioButton::toggled, this, [this] { ApplyChoice(); });
}

void CRangeSelectDlg::OnInitDialog()
{
    // Opening values come from a default RangeChoice, so they stay in one place with its declared
    // defaults.
    const RangeChoice opening;
    (opening.encoder ? encoderChoice_ : extensometerChoice_)->setChecked(true);
    force_->setCurrentIndex(opening.forceRange);
    extensometer_->setCurrentIndex(opening.extensometer);
    // Called directly as well, since setChecked emits no toggled when the button already holds
    // that state.
    ApplyChoice();
}

void CRangeSelectDlg::ApplyChoice()
{
    extensometer_->setEnabled(extensometerChoice_->isChecked());
}

RangeChoice CRangeSelectDlg::Selection() const
{
    // An empty list gives position -1, which RangeChoice treats as the first entry.
    return RangeChoice{force_->currentIndex(), extensometer_->currentIndex(), encoderChoice_->isChecked()};
}

int CRangeSelectDlg::ForceChannel() const
{
    return Selection().ForceChannel();
}

int CRangeSelectDlg::ElongationChannel() const
{
    return Selection().ElongationChannel();
}

void CRangeSelectDlg::OnOK()
{
    // The channels are read from the controls at the moment of the press; without a callback
    // nothing happens.
    if (runReadings_)
        runReadings_(ForceChannel(), ElongationChannel());
}

} // namespace hk240
