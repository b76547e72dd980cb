/*
 * Runs a hand-set load simulator that publishes a reading line to the clipboard. A SimulatorValues
 * held in `values` is the single source of truth: each control handler writes into it, applies the
 * force/elongation coupling, and then calls UpdateControls to write every widget back without
 * re-firing signals. A precise timer calls Publish every PublishPeriodMs. Publish formats either
 * the manual values or, whenever replay_ is set, the replay line for the elapsed time, and also
 * refreshes the replay row. StartReplay locks the manual controls and shows that row. StopReplay
 * freezes the index reached in replayHeld_, so the same line keeps being published.
 */
#include "simulator/simulator_dlg.h"

#include "simulator/simulator_icon_paint.h"
#include "platform/clock.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

namespace hk240 {

namespace {

// The spin box is created with `parent`, so Qt's parent ownership deletes it with the dialog. The
// range is inclusive at both ends.
QSpinBox *MakeEdit(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *edit = new QSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(minimum, maximum);
    edit->setAlignment(Qt::AlignRight);
    edit->setMinimumWidth(80);
    return edit;
}

// Arrow keys move the slider by one position and Page keys by ten.
QSlider *MakeSlider(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    slider->setMinimumWidth(220);
    return slider;
}

// Writing a value back must not restart the handlers, nor disturb a field being typed into.
void Show(QSpinBox *edit, int value)
{
    // The comparison also covers the control whose handler is running: the value it just reported
    // already matches, so it is left alone.
    if (edit->value() == value)
        return;
    // The blocker holds back valueChanged until the end of scope, so writing the value does not
    // re-enter OnForceEdited or the other handlers and repeat the coupling.
    const QSignalBlocker block(edit);
    edit->setValue(value);
}

// Same guard for sliders. The force slider shows the force in tenths, so only a change of at least
// one slider step is written.
void Show(QSlider *slider, int value)
{
    if (slider->value() == value)
        return;
    const QSignalBlocker block(slider);
    slider->setValue(value);
}

} // namespace

CSimulatorDlg::CSimulatorDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("HK240 Control");
    setWindowIcon(SimulatorIcon());
    setObjectName("CSimulatorDlg");

    // The edit spans 0..MaxForceCounts (10000) counts, while the slider spans 0..1000 with each
    // position worth 10 counts; an edit value of 1234 places the slider at 123.
    forceEdit = MakeEdit(this, "forceEdit", 0, MaxForceCounts);
    forceSlider = MakeSlider(this, "forceSlider", 0, MaxForceCounts / 10);
    couplingCheck = new QCheckBox("dF/dA:", this);
    couplingCheck->setObjectName("couplingCheck");
    // Stiffness maps one to one between edit and slider, over MinStiffness..MaxStiffness, so
    // negative stiffness can be chosen.
    stiffnessEdit = MakeEdit(this, "stiffnessEdit", MinStiffness, MaxStiffness);
    stiffnessSlider = MakeSlider(this, "stiffnessSlider", MinStiffness, MaxStiffness);
    elongationEdit = MakeEdit(this, "elongationEdit", 0, MaxElongationCounts);
    auto *restart = new QPushButton("Restart", this);
    restart->setObjectName("restartButton");
    auto *close = new QPushButton("Koniec", this);
    close->setObjectName("closeButton");
    // Enter in a field must not press a button.
    restart->setAutoDefault(false);
    close->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Siła:", this), 0, 0);
    grid->addWidget(forceEdit, 0, 1);
    grid->addWidget(new QLabel("0.1kN", this), 0, 2);
    grid->addWidget(forceSlider, 0, 3);
    grid->addWidget(couplingCheck, 1, 0);
    grid->addWidget(stiffnessEdit, 1, 1);
    grid->addWidget(new QLabel("kN/mm", this), 1, 2);
    grid->addWidget(stiffnessSlider, 1, 3);
    grid->addWidget(new QLabel("Wydłużenie:", this), 2, 0);
    grid->addWidget(elongationEdit, 2, 1);
    grid->addWidget(new QLabel("0.01mm", this), 2, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restart);
    buttons->addWidget(close);
    grid->addLayout(buttons, 2, 3);
    grid->setColumnStretch(3, 1);

    // The replay row is built hidden and only appears through StartReplay.
    replayLabel = new QLabel(this);
    replayLabel->setObjectName("replayLabel");
    replayProgress = new QProgressBar(this);
    replayProgress->setObjectName("replayProgress");
    // The 0..100 range matches what ReplayPercent returns.
    replayProgress->setRange(0, 100);
    stopReplay = new QPushButton("Zatrzymaj", this);
    stopReplay->setObjectName("stopReplay");
    stopReplay->setAutoDefault(false);
    grid->addWidget(replayLabel, 3, 0, 1, 2);
    grid->addWidget(replayProgress, 3, 2, 1, 1);
    grid->addWidget(stopReplay, 3, 3, Qt::AlignRight);
    for (QWidget *w : {static_cast<QWidget *>(replayLabel), static_cast<QWidget *>(replayProgress),
                       static_cast<QWidget *>(stopReplay)})
        w->setVisible(false);
    connect(stopReplay, &QPushButton::clicked, this, &CSimulatorDlg::StopReplay);

    // Each value handler changes `values`, lets the coupling adjust the other quantity, and then
    // rewrites every widget from `values`.
    connect(forceEdit, &QSpinBox::valueChanged, this, &CSimulatorDlg::OnForceEdited);
    connect(forceSlider, &QSlider::valueChanged, this, &CSimulatorDlg::OnForceSlider);
    connect(stiffnessEdit, &QSpinBox::valueChanged, this, &CSimulatorDlg::OnStiffnessEdited);
    connect(stiffnessSlider, &QSlider::valueChanged, this, &CSimulatorDlg::OnStiffnessSlider);
    connect(elongationEdit, &QSpinBox::valueChanged, this, &CSimulatorDlg::OnElongationEdited);
    // Toggling coupling only stores the flag; nothing is recalculated until the next force or
    // elongation change.
    connect(couplingCheck, &QCheckBox::toggled, this, [this](bool on) { values.couplingEnabled = on; });
    connect(restart, &QPushButton::clicked, this, &CSimulatorDlg::OnRestart);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Qt::PreciseTimer keeps the ticks as close to PublishPeriodMs apart as Qt allows, because
    // each tick is one published sample.
    publishTimer = new QTimer(this);
    publishTimer->setTimerType(Qt::PreciseTimer);
    connect(publishTimer, &QTimer::timeout, this, &CSimulatorDlg::Publish);
    publishTimer->start(PublishPeriodMs);

    // The flag is set before the first UpdateControls so that the checkbox starts checked to match
    // it.
    values.couplingEnabled = true;
    UpdateControls();
}

// Writes all five value widgets and the checkbox from `values`; the checkbox is blocked too, so
// setChecked does not fire toggled back into `values`.
void CSimulatorDlg::UpdateControls()
{
    Show(forceEdit, values.forceCounts);
    // Integer division: 1234 counts puts the slider at 123.
    Show(forceSlider, values.forceCounts / 10);
    Show(stiffnessEdit, values.stiffness);
    Show(stiffnessSlider, values.stiffness);
    Show(elongationEdit, values.elongationCounts);
    const QSignalBlocker block(couplingCheck);
    couplingCheck->setChecked(values.couplingEnabled);
}

void CSimulatorDlg::OnForceEdited(int value)
{
    // The old force is kept so CoupleForceChange can work from the difference rather than the new
    // value.
    const std::int32_t old = values.forceCounts;
    values.forceCounts = value;
    CoupleForceChange(values, old);
    UpdateControls();
}

void CSimulatorDlg::OnForceSlider(int position)
{
    const std::int32_t old = values.forceCounts;
    // Slider positions are tens of counts: position 50 gives 500. Dragging the slider therefore
    // drops any units digit typed in the edit.
    values.forceCounts = position * 10;
    CoupleForceChange(values, old);
    UpdateControls();
}

void CSimulatorDlg::OnStiffnessEdited(int value)
{
    // Stiffness changes move neither force nor elongation; they only affect later coupled changes.
    values.stiffness = value;
    UpdateControls();
}

void CSimulatorDlg::OnStiffnessSlider(int position)
{
    values.stiffness = position;
    UpdateControls();
}

void CSimulatorDlg::OnElongationEdited(int value)
{
    // The old elongation lets CoupleElongationChange move the force by stiffness times the
    // difference.
    const std::int32_t old = values.elongationCounts;
    values.elongationCounts = value;
    CoupleElongationChange(values, old);
    UpdateControls();
}

// Restart returns to all-zero defaults with coupling on. It does not touch a replay, which keeps
// taking precedence in CurrentText.
void CSimulatorDlg::OnRestart()
{
    values = SimulatorValues{};
    values.couplingEnabled = true;
    UpdateControls();
}

// Requires replay_ to be set. While running, the index comes from the nanoseconds elapsed since
// replayStart_; once stopped, it is the index frozen by StopReplay.
std::size_t CSimulatorDlg::ReplayIndex() const
{
    return replayStopped_ ? replayHeld_ : replay_->IndexAt(MonotonicNanos() - replayStart_);
}

// A set replay wins over the manual values even after it is stopped or finished, so the line
// reached keeps being published.
std::size_t CSimulatorDlg::CurrentText(char (&text)[ReadingTextSize]) const
{
    if (replay_)
        return replay_->Text(ReplayIndex(), text);
    return SimulatorText(values, text);
}

// Returns 0 with no replay and 100 for a replay of zero or one lines, which also avoids dividing
// by zero. Otherwise the index is scaled over the last index: index 49 of 101 lines gives
// 100*49/100 = 49.
int CSimulatorDlg::ReplayPercent() const
{
    if (!replay_ || replay_->Count() <= 1)
        return replay_ ? 100 : 0;
    // Multiplying before dividing keeps integer precision, and the last index gives exactly 100.
    return static_cast<int>(100 * ReplayIndex() / (replay_->Count() - 1));
}

// Takes ownership of the replay; an earlier replay, if any, is destroyed by the move-assignment.
// Time starts from this call.
void CSimulatorDlg::StartReplay(std::unique_ptr<CurveReplay> replay, const QString &name)
{
    replay_ = std::move(replay);
    replayName_ = name;
    replayStart_ = MonotonicNanos();
    replayStopped_ = false;
    for (QWidget *w : {static_cast<QWidget *>(forceEdit), static_cast<QWidget *>(forceSlider),
                       static_cast<QWidget *>(couplingCheck), static_cast<QWidget *>(stiffnessEdit),
                       static_cast<QWidget *>(stiffnessSlider), static_cast<QWidget *>(elongationEdit)})
        w->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(replayLabel), static_cast<QWidget *>(replayProgress),
                       static_cast<QWidget *>(stopReplay)})
        w->setVisible(true);
    // Called at once so the label and progress show before the first timer tick.
    ShowReplay();
}

// Does nothing without a replay or when already stopped.
void CSimulatorDlg::StopReplay()
{
    if (!Replaying())
        return;
    // The index must be read while replayStopped_ is still false; otherwise ReplayIndex would
    // return the old replayHeld_ instead of the clock position.
    replayHeld_ = ReplayIndex();
    replayStopped_ = true;
    ShowReplay();
}

void CSimulatorDlg::ShowReplay()
{
    if (!replay_)
        return;
    // A stopped replay counts as finished, so the stop button is disabled in both cases.
    const bool finished = replayStopped_ || replay_->Finished(MonotonicNanos() - replayStart_);
    replayLabel->setText((replayStopped_ ? QString("Zatrzymano: ")
                          : finished     ? QString("Koniec odtwarzania: ")
                                         : QString("Odtwarzanie: ")) +
                         replayName_);
    replayProgress->setValue(ReplayPercent());
    stopReplay->setEnabled(!finished);
}

// Builds the line first, then updates the replay row, then publishes. A failed clipboard lookup
// skips only the publishing.
void CSimulatorDlg::Publish()
{
    char text[ReadingTextSize];
    CurrentText(text);
    ShowReplay();
    // The text is taken as Latin-1 and set on the main clipboard rather than the selection.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromLatin1(text), QClipboard::Clipboard);
}

} // namespace hk240
