/*
 * Builds the "Kalibracja" window: two reading panels with start and stop buttons on the left, and
 * on the right a force group and an elongation group, each with a tare and a calibrate button.
 * OnInitDialog starts the acquisition engine on the chosen channels and a 20 ms timer. Each tick
 * takes the engine's latest averages into LiveReadings and redraws the panels while the display
 * runs. Tares ask for confirmation and change only this window's LiveReadings, while the
 * calibration dialogs edit the shared set, after which the engine is told to reload it.
 */
#include "channels/readings_dlg.h"

#include "acquisition/acquisition.h"
#include "channels/calibration_dlg.h"
#include "charts/chart_widget.h"
#include "platform/main_caption.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace hk240 {

namespace {

const char *const TimerFailureText =
    "Nie można zainicjować timera!\nZamknij inne aplikacje i spróbuj ponownie.";
const char *const ForceTareQuestion = "Czy na pewno tarować pomiar siły?";
const char *const ElongationTareQuestion = "Czy na pewno tarować pomiar wydłużenia?";

} // namespace

CReadingsDlg::CReadingsDlg(QWidget *parent, CalibrationSet &calibration, CAcquisition &acquisition,
                           std::string calibrationPath, const AcceleratorTable *keys,
                           const AcceleratorTable *calibrationKeys, int forceChannel, int elongationChannel)
    : ModalDialog(parent, keys), calibration_(calibration), acquisition_(acquisition),
      calibrationPath_(std::move(calibrationPath)), calibrationKeys_(calibrationKeys),
      readings_(calibration, forceChannel, elongationChannel)
{
    setObjectName(QStringLiteral("readings"));
    setWindowTitle(QStringLiteral("Kalibracja"));
    auto *layout = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    auto *values = new QGroupBox(QStringLiteral("Aktualne wartości"), this);
    values->setObjectName(QStringLiteral("values"));
    auto *valuesLayout = new QVBoxLayout(values);
    // This window filters each panel's events so that a resize redraws it, and each panel carries
    // its command id as the "controlId" property.
    auto makePanel = [&](const QString &placeholder, int id, const char *objectName) {
        auto *panel = new ChartWidget(values, placeholder);
        panel->setObjectName(QString::fromLatin1(objectName));
        panel->setProperty("controlId", id);
        panel->setMinimumSize(230, 84);
        panel->installEventFilter(this);
        valuesLayout->addWidget(panel);
        return panel;
    };
    forceControl_ = makePanel(QStringLiteral("F"), cmd::ReadingsForcePanel, "forcePanel");
    elongationControl_ = makePanel(QStringLiteral("A"), cmd::ReadingsElongationPanel, "elongationPanel");
    left->addWidget(values);
    auto *display = new QHBoxLayout;
    // The display runs from the start, so only the stop button is enabled; SetDisplayRunning swaps
    // the two.
    AddCommandButton(display, QStringLiteral("Start aktualizacji <S>"), cmd::ReadingsResume,
                     QStringLiteral("startDisplay"))
        ->setEnabled(false);
    AddCommandButton(display, QStringLiteral("Stop aktualizacji <T>"), cmd::ReadingsFreeze,
                     QStringLiteral("stopDisplay"));
    left->addLayout(display);
    layout->addLayout(left);

    auto *right = new QVBoxLayout;
    auto makeGroup = [&](const QString &title, int id, const char *objectName, const QString &tare,
                         int tareId, const char *tareName, const QString &calibrate, int calibrateId,
                         const char *calibrateName) {
        auto *group = new QGroupBox(title, this);
        group->setObjectName(QString::fromLatin1(objectName));
        group->setProperty("controlId", id);
        auto *row = new QHBoxLayout(group);
        AddCommandButton(row, tare, tareId, QString::fromLatin1(tareName));
        AddCommandButton(row, calibrate, calibrateId, QString::fromLatin1(calibrateName));
        right->addWidget(group);
        return group;
    };
    forceGroup_ = makeGroup(QStringLiteral("Siła"), cmd::ReadingsForceGroup, "forceGroup",
                            QStringLiteral("Wyzeruj <F5>"), cmd::ReadingsForceTare, "tareForce",
                            QStringLiteral("Kalibruj <F6>"), cmd::ReadingsForceCalibration, "calibrateForce");
    elongationGroup_ =
        makeGroup(QStringLiteral("Wydłużenie"), cmd::ReadingsElongationGroup, "elongationGroup",
                  QStringLiteral("Wyzeruj <F7>"), cmd::ReadingsElongationTare, "tareElongation",
                  QStringLiteral("Kalibruj <F8>"), cmd::ReadingsElongationCalibration, "calibrateElongation");
    right->addStretch();
    auto *bottom = new QHBoxLayout;
    AddCommandButton(bottom, QStringLiteral("Powrót <Esc>"), IdCancel, QStringLiteral("back"));
    AddCommandButton(bottom, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    right->addLayout(bottom);
    layout->addLayout(right);

    // The guards keep a repeated key or click from swapping the buttons again when the display is
    // already in the requested state.
    OnCommand(cmd::ReadingsFreeze, [this] {
        if (readings_.displayRunning)
            SetDisplayRunning(false);
    });
    OnCommand(cmd::ReadingsResume, [this] {
        if (!readings_.displayRunning)
            SetDisplayRunning(true);
    });
    OnCommand(cmd::ReadingsForceTare, [this] { OnTareForce(); });
    OnCommand(cmd::ReadingsElongationTare, [this] { OnTareElongation(); });
    OnCommand(cmd::ReadingsForceCalibration, [this] { OnCalibrate(true); });
    OnCommand(cmd::ReadingsElongationCalibration, [this] { OnCalibrate(false); });
    // Enter must not close the window.
    OnCommand(IdOk, [] {});
}

CReadingsDlg::~CReadingsDlg()
{
    // The sampling thread ends before the window it feeds is gone.
    if (engineStarted_)
        acquisition_.Stop();
    KillTimer(UpdateTimer);
}

void CReadingsDlg::OnInitDialog()
{
    forcePanel_.SetTexts(QStringLiteral("Siła"), QStringLiteral("kN"));
    elongationPanel_.SetTexts(QStringLiteral("Wydłużenie"), QStringLiteral("mm"));
    forceGroup_->setTitle(QString::fromStdString(readings_.ForceTitle()));
    elongationGroup_->setTitle(QString::fromStdString(readings_.ElongationTitle()));
    // Set before Start is tried, so the destructor calls Stop even when Start failed.
    engineStarted_ = true;
    // A failed start only shows a message; the window stays open and goes on to set up the timer.
    if (acquisition_.Start(readings_.elongationChannel, readings_.forceChannel) != 0)
        ShowMessage(this, QString::fromUtf8(ThreadStartFailureText),
                    QString::fromUtf8(ThreadStartFailureTitle), MessageIcon::Error);
    // Without the timer the panels could never update, so the window closes with IdCancel.
    if (!SetTimer(UpdateTimer, UpdatePeriodMs)) {
        ShowMessage(this, QString::fromUtf8(TimerFailureText), windowTitle(), MessageIcon::Error);
        EndDialog(IdCancel);
        return;
    }
    DrawPanels();
}

void CReadingsDlg::OnTimer(int id)
{
    if (id != UpdateTimer)
        return;
    // Cleared before the values are read, so an average arriving meanwhile is kept for the next tick.
    double average[3];
    // When there is no new average since the last tick, the readings and panels stay as they are.
    if (!acquisition_.TakeLiveAverage(average))
        return;
    // The array holds the force, extensometer and encoder averages in that order; LiveReadings
    // picks the elongation sensor itself.
    readings_.TakeAverage(average[0], average[1], average[2]);
    if (readings_.displayRunning)
        DrawPanels();
}

void CReadingsDlg::DrawPanels()
{
    const ShownReading force = readings_.Force();
    const ShownReading elongation = readings_.Elongation();
    forcePanel_.Draw(QString::fromStdString(force.text), *forceControl_, force.outOfRange);
    elongationPanel_.Draw(QString::fromStdString(elongation.text), *elongationControl_,
                          elongation.outOfRange);
}

bool CReadingsDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes before initialisation are ignored, since the panel texts are only set in
    // OnInitDialog.
    if (event->type() == QEvent::Resize && (watched == forceControl_ || watched == elongationControl_) &&
        Initialised())
        DrawPanels();
    return ModalDialog::eventFilter(watched, event);
}

void CReadingsDlg::SetDisplayRunning(bool running)
{
    QAbstractButton *start = ButtonFor(cmd::ReadingsResume);
    QAbstractButton *stop = ButtonFor(cmd::ReadingsFreeze);
    QAbstractButton *from = running ? start : stop;
    QAbstractButton *to = running ? stop : start;
    // Focus moves only if the button being disabled had it, so the keyboard is not left on a
    // disabled button.
    const bool hadFocus = from->hasFocus();
    to->setEnabled(true);
    from->setEnabled(false);
    if (hadFocus)
        to->setFocus(Qt::OtherFocusReason);
    if (running)
        readings_.StartDisplay();
    else
        readings_.StopDisplay();
}

void CReadingsDlg::OnTareForce()
{
    // No is the default answer, so Enter does not tare. The untared force average is read only
    // after the answer is Yes.
    if (ShowMessage(this, QString::fromUtf8(ForceTareQuestion), windowTitle(), MessageIcon::Question,
                    MessageButtons::YesNo, IdNo) == IdYes)
        readings_.TareForce(acquisition_.LiveAverage(0));
}

void CReadingsDlg::OnTareElongation()
{
    // Average 1 is the extensometer and average 2 the encoder; ElongationOf picks the one of the
    // chosen channel, and that same reading is both checked and tared.
    const double reading = readings_.ElongationOf(acquisition_.LiveAverage(1), acquisition_.LiveAverage(2));
    const QString title = QString::fromUtf8(MainCaption);
    // The limit is checked before asking, so an out-of-limit reading is refused without a
    // question.
    if (!readings_.ElongationTareAllowed(reading)) {
        ShowMessage(this, QString::fromUtf8(ElongationTareRefusedText), title, MessageIcon::Error);
        return;
    }
    if (ShowMessage(this, QString::fromUtf8(ElongationTareQuestion), title, MessageIcon::Question,
                    MessageButtons::YesNo, IdNo) == IdYes)
        readings_.TareElongation(reading);
}

void CReadingsDlg::OnCalibrate(bool force)
{
    int result = IdCancel;
    // Each calibration dialog gets the shared set and the file path. LiveReadings holds a
    // reference to the same set, so changed formats and limits apply on the next tick.
    if (force) {
        CForceCalibrationDlg dialog(this, calibration_, readings_.forceChannel, calibrationPath_,
                                    calibrationKeys_);
        result = dialog.DoModal();
    } else {
        CElongationCalibrationDlg dialog(this, calibration_, readings_.elongationChannel, calibrationPath_,
                                         calibrationKeys_);
        result = dialog.DoModal();
    }
    // The engine converts with its own copy of the calibration.
    if (result == IdOk)
        acquisition_.RefreshCalibration();
}

} // namespace hk240
