/*
 * Runs one specimen's test through a TestRun model, `run_`. It shows five reading panels, the
 * stress rate, a repeated-samples figure and the live curve, and maps button ids to handlers. Each
 * handler calls the model and then re-enables buttons from its Buttons(). OnInitDialog opens the
 * run and starts a 40 ms refresh timer; each OnTimer tick takes a TickResult and redraws only the
 * parts it flags. Finishing goes through Finish, a yes/no question, Accept and Save. Cancelling
 * goes through Abort and an optional confirmation. done closes the run once, guarded by closed_,
 * and calls Leave for every result but OK.
 */
#include "testrun/measure_dlg.h"

#include "charts/chart_widget.h"
#include "platform/qt_text.h"
#include "series/quantities.h"
#include "series/series_texts.h"
#include "testrun/measure_ids.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace hk240 {

namespace {

enum Panel { StressPanel, ForcePanel, PercentPanel, ElongationPanel, TimePanel };

// The Polish literals in this source are UTF-8, so they are converted as such rather than as
// Latin-1.
QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

CMeasureDlg::CMeasureDlg(QWidget *parent, const AcceleratorTable *accelerators, CAcquisition &engine,
                         SeriesData &series, const CalibrationSet &calibration, TestRun::Sampling sampling,
                         DataPaths paths)
    : ModalDialog(parent, accelerators), run_(engine, series, calibration), sampling_(sampling),
      paths_(std::move(paths)), renderer_(1)
{
    setObjectName(QStringLiteral("measure"));
    setWindowTitle(QStringLiteral("Pomiar"));
    auto *layout = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    auto *readings = new QGroupBox(QStringLiteral("Aktualne wartości"), this);
    auto *panelsLayout = new QVBoxLayout(readings);
    // The row order (stress, force, percent elongation, elongation, time) is the index order
    // ShowPanels relies on for texts and highlights.
    const struct
    {
        const char *name, *unit, *objectName, *placeholder;
    } panels[5] = {{"Naprężenie", "MPa", "stressPanel", "S"},
                   {"Siła", "kN", "forcePanel", "F"},
                   {"Wydłużenie proc.", "%", "percentPanel", "A"},
                   {"Wydłużenie", "mm", "elongationPanel", "L"},
                   {"Czas", "s", "timePanel", "t"}};
    // Each ReadingPanel gets its caption and unit, and is drawn onto its own ChartWidget, which
    // shows the letter placeholder until the first draw.
    for (int k = 0; k < 5; ++k) {
        panels_[k].SetTexts(Utf8(panels[k].name), Utf8(panels[k].unit));
        panelControls_[k] = new ChartWidget(readings, QString::fromLatin1(panels[k].placeholder));
        panelControls_[k]->setObjectName(QString::fromLatin1(panels[k].objectName));
        panelControls_[k]->setFixedSize(230, 74);
        panelsLayout->addWidget(panelControls_[k]);
    }
    left->addWidget(readings);
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(new QLabel(QStringLiteral("Szybkość przyrostu naprężenia:"), this));
    stressRate_ = new QLineEdit(this);
    stressRate_->setObjectName(QStringLiteral("stressRate"));
    stressRate_->setReadOnly(true);
    stressRate_->setFocusPolicy(Qt::NoFocus);
    stressRate_->setAlignment(Qt::AlignRight);
    stressRate_->setFixedWidth(60);
    rateRow->addWidget(stressRate_);
    rateRow->addWidget(new QLabel(QStringLiteral("MPa/s"), this));
    rateRow->addStretch();
    left->addLayout(rateRow);
    // A slow or absent clipboard owner shows here before it spoils the curve.
    auto *repeatedRow = new QHBoxLayout;
    repeatedRow->addWidget(new QLabel(Utf8(RepeatedSamplesLabel), this));
    repeatedSamples_ = new QLineEdit(this);
    repeatedSamples_->setObjectName(QStringLiteral("repeatedSamples"));
    repeatedSamples_->setReadOnly(true);
    repeatedSamples_->setFocusPolicy(Qt::NoFocus);
    repeatedSamples_->setAlignment(Qt::AlignRight);
    // The width is measured from the figure for 999999 and 1000000, plus 12 px, so the read-only
    // field keeps one fixed width as its text changes.
    repeatedSamples_->setFixedWidth(repeatedSamples_->fontMetrics().horizontalAdvance(
                                        QString::fromStdString(RepeatedSamplesFigure(999999, 1000000))) +
                                    12);
    repeatedRow->addWidget(repeatedSamples_);
    repeatedRow->addStretch();
    left->addLayout(repeatedRow);
    left->addStretch();
    layout->addLayout(left);

    // The placeholder text stays until DrawChart first presents onto the widget.
    chart_ = new ChartWidget(this, QStringLiteral("Analiza wyników - Proszę czekać"));
    chart_->setObjectName(QStringLiteral("chart"));
    chart_->setFixedSize(660, 520);
    layout->addWidget(chart_);

    auto *buttonsBox = new QGroupBox(this);
    auto *buttons = new QVBoxLayout(buttonsBox);
    CommandButtonOptions tall;
    tall.minimumHeight = 48;
    // Every command button shares the 48 px minimum height; only the start button adds being the
    // default.
    auto addButton = [&](const char *text, int id, const char *objectName) {
        return AddCommandButton(buttons, Utf8(text), id, QString::fromLatin1(objectName), tall);
    };
    CommandButtonOptions startButton = tall;
    // Being default, the start button answers Enter.
    startButton.isDefault = true;
    AddCommandButton(buttons, Utf8("Rozpocznij pomiar <R>"), cmd::MeasureStart, QStringLiteral("start"),
                     startButton);
    addButton("Koniec pomiaru \n wydłużenia <W>", cmd::MeasureEndElongation, "endElongation");
    addButton("Tarowanie siły <T>", cmd::MeasureForceTare, "forceTare");
    addButton("Tarowanie\n wydłużenia <A>", cmd::MeasureElongationTare, "elongationTare");
    addButton("Zakończ pomiar <Z>", cmd::MeasureFinish, "finish");
    // The gap separates Rezygnacja and Pomoc from the measurement commands.
    buttons->addSpacing(24);
    addButton("Rezygnacja <Esc>", IdCancel, "cancel");
    addButton("Pomoc <F1>", IdHelp, "help");
    buttons->addStretch();
    buttonsBox->setFixedWidth(190);
    layout->addWidget(buttonsBox);

    // The commands arrive by id; Rezygnacja and Pomoc use IdCancel and IdHelp, which are not
    // mapped here.
    OnCommand(cmd::MeasureStart, [this] { OnStart(); });
    OnCommand(cmd::MeasureEndElongation, [this] { OnEndElongation(); });
    OnCommand(cmd::MeasureForceTare, [this] { OnForceTare(); });
    OnCommand(cmd::MeasureElongationTare, [this] { OnElongationTare(); });
    OnCommand(cmd::MeasureFinish, [this] { OnFinish(); });
}

CMeasureDlg::~CMeasureDlg()
{
    // The timer is killed before the run is closed, so no refresh tick reaches a closed run.
    KillTimer(measure::RefreshTimer);
    run_.Close();
}

void CMeasureDlg::OnInitDialog()
{
    move(0, 0);
    // Opening order: the arrays and the specimen's values go to the engine and it is reset, the panels
    // and the empty chart are drawn, the title is set, then sampling starts and the timer with it.
    const int started = run_.Open(sampling_);
    ShowPanels(run_.ZeroTexts(), false);
    DrawChart();
    setWindowTitle(QStringLiteral("Pomiar próbki %1 z serii %2")
                       .arg(FromCp1250(run_.Target().designation), FromCp1250(run_.Series().heatNumber)));
    if (started != 0)
        ShowMessage(this, Utf8(ThreadStartFailureText), Utf8(ThreadStartFailureTitle), MessageIcon::Error);
    // If the timer cannot be set, the window shows a message and gets no refresh.
    if (!SetTimer(measure::RefreshTimer, measure::RefreshPeriodMs))
        ShowMessage(this, Utf8(TimerFailedText), windowTitle(), MessageIcon::Error);
    stressRate_->setText(QStringLiteral("0"));
    repeatedSamples_->setText(QString::fromStdString(run_.RepeatedSamplesText()));
    // Zero asks for no focus handover; the buttons only take the model's enabled states.
    ShowButtons(0);
}

void CMeasureDlg::showEvent(QShowEvent *event)
{
    ModalDialog::showEvent(event);
    // Re-pinned on every show, and raised above other windows.
    move(0, 0);
    raise();
}

void CMeasureDlg::moveEvent(QMoveEvent *event)
{
    ModalDialog::moveEvent(event);
    // Pinned to the top-left corner of the screen.
    if (isVisible() && pos() != QPoint(0, 0))
        move(0, 0);
}

void CMeasureDlg::OnTimer(int id)
{
    // Other timer ids are ignored.
    if (id != measure::RefreshTimer)
        return;
    const TickResult tick = run_.Tick();
    if (tick.liveValues)
        ShowPanels(tick.texts, true);
    if (tick.rateChanged)
        stressRate_->setText(QString::fromStdString(tick.rateText));
    if (tick.repeatedChanged)
        repeatedSamples_->setText(QString::fromStdString(tick.repeatedText));
    // While evaluating_ is set, the chart stays withdrawn and curve ticks do not redraw it.
    if (tick.curveAdded && !evaluating_)
        DrawChart();
    if (tick.elongationEnded)
        ShowButtons(cmd::MeasureFinish);
}

void CMeasureDlg::ShowPanels(const LiveTexts &texts, bool highlights)
{
    const std::string *values[5] = {&texts.stress, &texts.force, &texts.percentElongation, &texts.elongation,
                                    &texts.time};
    // A force out of range highlights both stress and force; an elongation out of range highlights
    // both elongation panels. Time is never highlighted, and nothing is highlighted when
    // `highlights` is false.
    const bool high[5] = {texts.forceOutOfRange, texts.forceOutOfRange, texts.elongationOutOfRange,
                          texts.elongationOutOfRange, false};
    for (int k = 0; k < 5; ++k)
        panels_[k].Draw(FromCp1250(*values[k]), *panelControls_[k], highlights && high[k]);
}

void CMeasureDlg::DrawChart()
{
    // The renderer is attached only on the first draw, with axis labels taken from the series' x
    // and y quantities at that time.
    if (!renderer_.Image())
        renderer_.AttachToWindow(*chart_, QString::fromLatin1(XQuantity(run_.Series().xQuantity).axisLabel),
                                 QString::fromLatin1(YQuantity(run_.Series().yQuantity).axisLabel), 11, 11);
    // Each draw rebuilds the frame from the origin with the model's current axis steps, so the
    // scale can grow as the curve does.
    renderer_.xMin = 0;
    renderer_.yMin = 0;
    renderer_.xStep = run_.XStep();
    renderer_.yStep = run_.YStep();
    renderer_.DrawFrame();
    // The curve is drawn only once it has points; an empty run shows just the frame.
    if (run_.CurveCount() > 0)
        renderer_.DrawCurveFast(run_.XValues(), run_.YValues(), run_.CurveCount(), Qt::black);
    renderer_.Present(*chart_);
}

void CMeasureDlg::ShowButtons(int next)
{
    const TestRunButtons &b = run_.Buttons();
    const std::pair<int, bool> states[] = {{cmd::MeasureStart, b.start},
                                           {cmd::MeasureEndElongation, b.endElongation},
                                           {cmd::MeasureForceTare, b.forceTare},
                                           {cmd::MeasureElongationTare, b.elongationTare},
                                           {cmd::MeasureFinish, b.finish}};
    // Focus is checked before buttons are disabled, because disabling the focused button drops its
    // focus.
    QWidget *focused = focusWidget();
    bool focusLost = false;
    for (const auto &[id, enabled] : states) {
        QAbstractButton *button = ButtonFor(id);
        if (!enabled && button == focused)
            focusLost = true;
        button->setEnabled(enabled);
    }
    // Focus is moved only when a disabled button had it, when `next` is nonzero, and when the
    // target is enabled.
    if (focusLost && next != 0)
        if (QAbstractButton *target = ButtonFor(next); target && target->isEnabled())
            target->setFocus();
}

void CMeasureDlg::Error(const char *text)
{
    ShowMessage(this, Utf8(text), windowTitle(), MessageIcon::Error);
}

bool CMeasureDlg::Question(const char *text, int defaultButton)
{
    // True only for Yes; `defaultButton` chooses the button Enter presses.
    return ShowMessage(this, Utf8(text), windowTitle(), MessageIcon::Question, MessageButtons::YesNo,
                       defaultButton) == IdYes;
}

void CMeasureDlg::ShowTareRefusal(TareResult result)
{
    // Results other than the two out-of-range refusals, Done among them, show nothing.
    if (result == TareResult::ForceOutOfRange)
        Error(ForceTareRefusedText);
    else if (result == TareResult::ElongationOutOfRange)
        Error(ElongationTareRefusedText);
}

void CMeasureDlg::OnForceTare()
{
    ShowTareRefusal(run_.TareForce());
}

void CMeasureDlg::OnElongationTare()
{
    ShowTareRefusal(run_.TareElongation());
}

void CMeasureDlg::OnStart()
{
    const TareResult result = run_.StartRecording();
    ShowTareRefusal(result);
    // Only a successful start refreshes the buttons, with focus to Zakończ pomiar.
    if (result == TareResult::Done)
        ShowButtons(cmd::MeasureFinish);
}

void CMeasureDlg::OnEndElongation()
{
    if (run_.EndElongation())
        ShowButtons(cmd::MeasureFinish);
}

void CMeasureDlg::OnFinish()
{
    // Nothing leaves the window as it is. SaveAgain skips the question and goes straight to
    // saving. Ask continues to the acceptance question.
    switch (run_.Finish()) {
    case FinishResult::Nothing:
        return;
    case FinishResult::SaveAgain:
        SaveAgain();
        return;
    case FinishResult::Ask:
        break;
    }
    // Buttons are refreshed before the question, and focus goes to Rezygnacja if it was lost.
    ShowButtons(IdCancel);
    // The question defaults to no button.
    if (Question(AcceptQuestionText, 0)) {
        AcceptAndSave();
        return;
    }
    // Declining is recorded in the model, then the IdCancel command runs as though Rezygnacja had
    // been pressed.
    run_.DeclineAcceptance();
    RunCommand(IdCancel);
}

void CMeasureDlg::AcceptAndSave()
{
    // The chart is withdrawn and repainted at once, so the widget shows its waiting placeholder
    // while Accept runs; evaluating_ keeps ticks from drawing over it.
    evaluating_ = true;
    chart_->Withdraw();
    chart_->repaint();
    {
        // The wait cursor is scoped to Accept alone and is restored before the redraw and the
        // save.
        WaitCursor wait;
        run_.Accept();
    }
    evaluating_ = false;
    DrawChart();
    SaveAgain();
}

void CMeasureDlg::SaveAgain()
{
    // On a successful save the dialog ends with IdOk, so done closes the run without calling
    // Leave.
    if (run_.Save(true, paths_) == SaveResult::Saved) {
        EndDialog(IdOk);
        return;
    }
    // On failure the dialog stays open, focus may go to Rezygnacja, and the error is shown.
    ShowButtons(IdCancel);
    Error(SeriesSaveErrorText);
}

void CMeasureDlg::OnCancel()
{
    // When the model allows a plain close, the dialog ends without asking.
    if (run_.Abort() == AbortResult::Close) {
        EndDialog(IdCancel);
        return;
    }
    // No is the default, and declining leaves the run untouched.
    if (!Question(AbortQuestionText, IdNo))
        return;
    run_.ConfirmAbort();
    // After the abort is confirmed, the repeated-samples field, buttons and chart are reset to the
    // model's state, and focus may go to Rozpocznij pomiar.
    repeatedSamples_->setText(QString::fromStdString(run_.RepeatedSamplesText()));
    ShowButtons(cmd::MeasureStart);
    DrawChart();
}

void CMeasureDlg::done(int result)
{
    // closed_ lets done run its teardown once, even if it is reached again.
    if (!closed_) {
        closed_ = true;
        KillTimer(measure::RefreshTimer);
        // Every result except IdOk calls Leave before the run is closed.
        if (result != IdOk)
            run_.Leave();
        run_.Close();
    }
    ModalDialog::done(result);
}

} // namespace hk240
