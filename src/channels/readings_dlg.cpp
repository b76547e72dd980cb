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
const char *const ElongationTareRefused = "Wydłużenie poza dopuszczalnym zakresem (±10% zakresu)!";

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

    auto makeButton = [&](QWidget *owner, const QString &text, int id, const char *objectName) {
        auto *b = new QPushButton(text, owner);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setAutoDefault(false);
        AddButton(b, id);
        return b;
    };

    auto *left = new QVBoxLayout;
    auto *values = new QGroupBox(QStringLiteral("Aktualne wartości"), this);
    values->setObjectName(QStringLiteral("values"));
    auto *valuesLayout = new QVBoxLayout(values);
    auto makePanel = [&](const QString &placeholder, int id, const char *objectName) {
        auto *panel = new ChartWidget(values, placeholder);
        panel->setObjectName(QString::fromLatin1(objectName));
        panel->setProperty("controlId", id);
        panel->setMinimumSize(230, 84);
        panel->installEventFilter(this);
        valuesLayout->addWidget(panel);
        return panel;
    };
    forceControl_ = makePanel(QStringLiteral("F"), readings_ids::ForcePanel, "forcePanel");
    elongationControl_ = makePanel(QStringLiteral("A"), readings_ids::ElongationPanel, "elongationPanel");
    left->addWidget(values);
    auto *display = new QHBoxLayout;
    QPushButton *start = makeButton(this, QStringLiteral("Start aktualizacji <S>"),
                                    readings_ids::StartDisplay, "startDisplay");
    start->setEnabled(false);
    display->addWidget(start);
    display->addWidget(
        makeButton(this, QStringLiteral("Stop aktualizacji <T>"), readings_ids::StopDisplay, "stopDisplay"));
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
        row->addWidget(makeButton(group, tare, tareId, tareName));
        row->addWidget(makeButton(group, calibrate, calibrateId, calibrateName));
        right->addWidget(group);
        return group;
    };
    forceGroup_ = makeGroup(QStringLiteral("Siła"), readings_ids::ForceGroup, "forceGroup",
                            QStringLiteral("Wyzeruj <F5>"), readings_ids::TareForce, "tareForce",
                            QStringLiteral("Kalibruj <F6>"), readings_ids::CalibrateForce, "calibrateForce");
    elongationGroup_ =
        makeGroup(QStringLiteral("Wydłużenie"), readings_ids::ElongationGroup, "elongationGroup",
                  QStringLiteral("Wyzeruj <F7>"), readings_ids::TareElongation, "tareElongation",
                  QStringLiteral("Kalibruj <F8>"), readings_ids::CalibrateElongation, "calibrateElongation");
    right->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(makeButton(this, QStringLiteral("Powrót <Esc>"), IdCancel, "back"));
    bottom->addWidget(makeButton(this, QStringLiteral("Pomoc <F1>"), IdHelp, "help"));
    right->addLayout(bottom);
    layout->addLayout(right);

    OnCommand(readings_ids::StopDisplay, [this] {
        if (readings_.displayRunning)
            SetDisplayRunning(false);
    });
    OnCommand(readings_ids::StartDisplay, [this] {
        if (!readings_.displayRunning)
            SetDisplayRunning(true);
    });
    OnCommand(readings_ids::TareForce, [this] { OnTareForce(); });
    OnCommand(readings_ids::TareElongation, [this] { OnTareElongation(); });
    OnCommand(readings_ids::CalibrateForce, [this] { OnCalibrate(true); });
    OnCommand(readings_ids::CalibrateElongation, [this] { OnCalibrate(false); });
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
    engineStarted_ = true;
    if (acquisition_.Start(readings_.elongationChannel, readings_.forceChannel) != 0)
        ShowMessage(this, QString::fromUtf8(ThreadStartFailureText),
                    QString::fromUtf8(ThreadStartFailureTitle), MessageIcon::Error);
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
    if (acquisition_.averageReady.exchange(0) == 0)
        return;
    readings_.TakeAverage(acquisition_.liveAverage[0].load(), acquisition_.liveAverage[1].load(),
                          acquisition_.liveAverage[2].load());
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
    if (event->type() == QEvent::Resize && (watched == forceControl_ || watched == elongationControl_) &&
        Initialised())
        DrawPanels();
    return ModalDialog::eventFilter(watched, event);
}

void CReadingsDlg::SetDisplayRunning(bool running)
{
    QAbstractButton *start = ButtonFor(readings_ids::StartDisplay);
    QAbstractButton *stop = ButtonFor(readings_ids::StopDisplay);
    QAbstractButton *from = running ? start : stop;
    QAbstractButton *to = running ? stop : start;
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
    if (ShowMessage(this, QString::fromUtf8(ForceTareQuestion), windowTitle(), MessageIcon::Question,
                    MessageButtons::YesNo, IdNo) == IdYes)
        readings_.TareForce(acquisition_.liveAverage[0].load());
}

void CReadingsDlg::OnTareElongation()
{
    const double reading =
        readings_.ElongationOf(acquisition_.liveAverage[1].load(), acquisition_.liveAverage[2].load());
    const QString title = QString::fromUtf8(MainCaption);
    if (!readings_.ElongationTareAllowed(reading)) {
        ShowMessage(this, QString::fromUtf8(ElongationTareRefused), title, MessageIcon::Error);
        return;
    }
    if (ShowMessage(this, QString::fromUtf8(ElongationTareQuestion), title, MessageIcon::Question,
                    MessageButtons::YesNo, IdNo) == IdYes)
        readings_.TareElongation(reading);
}

void CReadingsDlg::OnCalibrate(bool force)
{
    int result = IdCancel;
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
