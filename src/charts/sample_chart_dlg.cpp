#include "charts/sample_chart_dlg.h"

#include "charts/axis_settings_dlg.h"
#include "charts/chart_control_ids.h"
#include "charts/chart_icons_paint.h"
#include "charts/chart_navigation_widget.h"
#include "charts/chart_widget.h"
#include "charts/chart_window_layout.h"
#include "series/series_alteration.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace hk240 {

namespace {

using namespace chart_window;

QLabel *PictureLabel(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(colour.name()));
    return label;
}

} // namespace

CSampleChartDlg::CSampleChartDlg(QWidget *parent, const ChartWindowContext &context, int sampleIndex)
    : ModalDialog(parent, context.chartKeys), context_(context), renderer_(1),
      model_(context.series, sampleIndex, renderer_, context.paths)
{
    setObjectName(QStringLiteral("sampleChart"));
    // The curve arrays change only with a new attachment (axis settings, automatic evaluation).
    renderer_.KeepCurves(true);
    setWindowTitle(QStringLiteral("Wykres"));
    auto *top = new QHBoxLayout(this);
    auto *side = new QVBoxLayout;
    top->addLayout(side);

    auto *cursorGroup = new QGroupBox(QStringLiteral("Wartości kursora"), this);
    auto *cursorLayout = new QVBoxLayout(cursorGroup);
    ordinatePanel_ = new ChartWidget(cursorGroup, QStringLiteral("F"));
    ordinatePanel_->setObjectName(QStringLiteral("ordinatePanel"));
    abscissaPanel_ = new ChartWidget(cursorGroup, QStringLiteral("A"));
    abscissaPanel_->setObjectName(QStringLiteral("abscissaPanel"));
    for (ChartWidget *panel : {ordinatePanel_, abscissaPanel_}) {
        panel->setFixedSize(PanelWidth, PanelHeight);
        cursorLayout->addWidget(panel);
    }
    side->addWidget(cursorGroup);
    side->addWidget(new ChartNavigationWidget(*this, this));

    auto *values = new QGroupBox(QStringLiteral("Wartości"), this);
    auto *grid = new QGridLayout(values);
    grid->setVerticalSpacing(2);
    struct Row
    {
        const char *label;
        QColor colour;
        const char *name;
        const char *unit;
        int take; // command of the row's take button, 0 none
    };
    const Row rows[] = {{"Fm =", QColor(200, 0, 0), "fm", "kN", cmd::ChartTakeMaxForce},
                        {"Rm =", QColor(200, 0, 0), "rm", "MPa", 0},
                        {"FeH =", QColor(255, 100, 0), "feh", "kN", cmd::ChartTakeUpperYield},
                        {"ReH =", QColor(255, 100, 0), "reh", "MPa", 0},
                        {"Ae \u2190", QColor(255, 0, 255), "aeStart", "%", cmd::ChartAeLeftEdge},
                        {"Ae \u2192", QColor(255, 0, 255), "aeEnd", "%", cmd::ChartAeRightEdge},
                        {"E \u2190", QColor(153, 0, 204), "modulusStart", "%", cmd::ChartModulusLeftEdge},
                        {"E \u2192", QColor(153, 0, 204), "modulusEnd", "%", cmd::ChartModulusRightEdge}};
    int r = 0;
    for (const Row &row : rows) {
        grid->addWidget(PictureLabel(QString::fromUtf8(row.label), row.colour, values), r, 0);
        auto *field = new QLineEdit(values);
        field->setObjectName(QString::fromLatin1(row.name));
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        field->setFixedWidth(72);
        field->setAlignment(Qt::AlignRight);
        valueFields_.push_back(field);
        grid->addWidget(field, r, 1);
        grid->addWidget(new QLabel(QString::fromLatin1(row.unit), values), r, 2);
        if (row.take != 0) {
            auto *take = new QToolButton(values);
            take->setObjectName(QStringLiteral("take%1").arg(row.take));
            take->setIcon(ChartButtonIcon(ChartIcon::Take, 16));
            take->setFocusPolicy(Qt::TabFocus);
            grid->addWidget(take, r, 3);
            AddButton(take, row.take);
        }
        ++r;
    }
    const char *boxTexts[ProofLevelCount] = {"Rp0,05 =", "Rp0,2 =", "Rp1="};
    const char *boxNames[ProofLevelCount] = {"boxRp005", "boxRp02", "boxRp1"};
    const char *rpNames[ProofLevelCount] = {"rp005", "rp02", "rp1"};
    const int boxIds[ProofLevelCount] = {cmd::ChartBoxRp005, cmd::ChartBoxRp02, cmd::ChartBoxRp1};
    for (int level = 0; level < ProofLevelCount; ++level) {
        auto *box = new QCheckBox(QString::fromLatin1(boxTexts[level]), values);
        box->setObjectName(QString::fromLatin1(boxNames[level]));
        boxes_[static_cast<size_t>(level)] = box;
        grid->addWidget(box, r, 0);
        auto *field = new QLineEdit(values);
        field->setObjectName(QString::fromLatin1(rpNames[level]));
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        field->setFixedWidth(72);
        field->setAlignment(Qt::AlignRight);
        valueFields_.push_back(field);
        grid->addWidget(field, r, 1);
        grid->addWidget(new QLabel(QStringLiteral("MPa"), values), r, 2);
        AddButton(box, boxIds[level]);
        OnCommand(boxIds[level], [this, level] { OnProofBox(level); });
        ++r;
    }
    side->addWidget(values);
    side->addStretch();
    auto *buttons = new QHBoxLayout;
    AddCommandButton(buttons, QStringLiteral("Koniec <Esc>"), IdCancel, QStringLiteral("close"));
    AddCommandButton(buttons, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    side->addLayout(buttons);

    chart_ = new ChartWidget(this, QStringLiteral("Wykres"));
    chart_->setObjectName(QStringLiteral("chart"));
    chart_->setFixedSize(ChartWidth, ChartHeight);
    top->addWidget(chart_, 0, Qt::AlignTop);
    connect(chart_, &ChartWidget::chartClicked, this, &CSampleChartDlg::OnClick);
    connect(chart_, &ChartWidget::wheelTurned, this, &CSampleChartDlg::OnWheel);

    ChartNavigationWidget::Bind(
        *this, model_.Navigator(), [this] { RequestRedraw(); }, [this] { model_.Navigator().AutoScale(); });
    const std::pair<int, EvaluationCommand> evaluation[] = {
        {cmd::ChartTakeMaxForce, EvaluationCommand::TakeMaxForce},
        {cmd::ChartTakeUpperYield, EvaluationCommand::TakeUpperYield},
        {cmd::ChartAeLeftEdge, EvaluationCommand::AeLeftEdge},
        {cmd::ChartAeRightEdge, EvaluationCommand::AeRightEdge},
        {cmd::ChartModulusLeftEdge, EvaluationCommand::ModulusLeftEdge},
        {cmd::ChartModulusRightEdge, EvaluationCommand::ModulusRightEdge},
        {cmd::ChartAutomaticEvaluation, EvaluationCommand::AutomaticEvaluation}};
    for (const auto &[id, command] : evaluation)
        OnCommand(id, [this, id, command] { OnEvaluation(id, command); });
    const std::pair<int, const char *> names[] = {
        {cmd::ChartTakeMaxForce, "Pobranie Fm/Rm z kursora"},
        {cmd::ChartTakeUpperYield, "Pobranie FeH/ReH z kursora"},
        {cmd::ChartAeLeftEdge, "Lewy skraj przedziału Ae"},
        {cmd::ChartAeRightEdge, "Prawy skraj przedziału Ae"},
        {cmd::ChartModulusLeftEdge, "Lewy skraj przedziału modułu Younga"},
        {cmd::ChartModulusRightEdge, "Prawy skraj przedziału modułu Younga"}};
    for (const auto &[id, name] : names)
        SetCommandName(id, QString::fromUtf8(name));
    OnCommand(cmd::ChartXAxisSettings, [this] { OnAxisSettings(true); });
    OnCommand(cmd::ChartYAxisSettings, [this] { OnAxisSettings(false); });
}

void CSampleChartDlg::OnInitDialog()
{
    model_.Initialise();
    setWindowTitle(QString::fromStdString(model_.Title()));
    Reattach();
}

void CSampleChartDlg::Reattach()
{
    renderer_.AttachToWindow(*chart_, QString::fromUtf8(model_.XQuantity().axisLabel),
                             QString::fromUtf8(model_.YQuantity().axisLabel), 11, 11);
    ordinateReading_.SetTexts(QString::fromUtf8(model_.YQuantity().panelName),
                              QString::fromUtf8(model_.YQuantity().unit));
    abscissaReading_.SetTexts(QString::fromUtf8(model_.XQuantity().panelName),
                              QString::fromUtf8(model_.XQuantity().unit));
    ShowValues();
    RequestRedraw();
    FlushRedraw();
}

void CSampleChartDlg::ShowValues()
{
    const ValuePanelTexts &v = model_.Values();
    const std::string *texts[] = {&v.fm,           &v.rm,         &v.feh,   &v.reh,   &v.aeStart, &v.aeEnd,
                                  &v.modulusStart, &v.modulusEnd, &v.rp[0], &v.rp[1], &v.rp[2]};
    for (size_t i = 0; i < valueFields_.size(); ++i)
        valueFields_[i]->setText(QString::fromStdString(*texts[i]));
    const bool evaluation = model_.EvaluationEnabled();
    for (int id : {cmd::ChartTakeUpperYield, cmd::ChartAeLeftEdge, cmd::ChartAeRightEdge,
                   cmd::ChartModulusLeftEdge, cmd::ChartModulusRightEdge, cmd::ChartAutomaticEvaluation})
        ButtonFor(id)->setEnabled(evaluation);
    ButtonFor(cmd::ChartTakeMaxForce)->setEnabled(model_.TakeMaxForceEnabled());
    for (int level = 0; level < ProofLevelCount; ++level) {
        QCheckBox *box = boxes_[static_cast<size_t>(level)];
        const QSignalBlocker block(box);
        box->setChecked(model_.ProofLevelChecked(level));
        if (!model_.ProofLevelsEnabled() && box->hasFocus())
            ButtonFor(IdCancel)->setFocus();
        box->setEnabled(model_.ProofLevelsEnabled());
    }
}

void CSampleChartDlg::Redraw()
{
    ++redraws_;
    const SampleRecord &s = model_.Working();
    const int n = std::clamp(s.pointCount, 0, MaxCurvePoints);
    renderer_.DrawFrame();
    model_.CollectDrawing(markers_, lines_);
    for (const ChartMarker &m : markers_)
        renderer_.DrawMarker(m.x, ToQColor(m.colour));
    for (const ChartLine &l : lines_)
        renderer_.DrawStraightLine(l.slope, l.intercept, ToQColor(l.colour));
    renderer_.DrawCurve(model_.XQuantity().values, model_.YQuantity().values, n, Qt::black);
    renderer_.DrawMarker(model_.Navigator().CursorX(), QColor(0, 128, 0));
    ordinateReading_.Draw(QString::fromStdString(model_.OrdinateText()), *ordinatePanel_, false);
    abscissaReading_.Draw(QString::fromStdString(model_.AbscissaText()), *abscissaPanel_, false);
    renderer_.Present(*chart_);
}

void CSampleChartDlg::OnEvaluation(int, EvaluationCommand command)
{
    // The keys reach here whatever the buttons show; the model refuses on another abscissa.
    if (!model_.CanRun(command))
        return;
    if (ShowMessage(this, QString::fromUtf8(EvaluationQuestion(command)), windowTitle(),
                    MessageIcon::Question, MessageButtons::YesNo) != IdYes)
        return;
    if (!model_.Run(command))
        return;
    if (command == EvaluationCommand::AutomaticEvaluation) {
        Reattach();
        return;
    }
    ShowValues();
    RequestRedraw();
}

void CSampleChartDlg::OnProofBox(int level)
{
    QCheckBox *box = boxes_[static_cast<size_t>(level)];
    if (!model_.SetProofLevel(level, box->isChecked())) {
        const QSignalBlocker block(box);
        box->setChecked(model_.ProofLevelChecked(level));
        return;
    }
    ShowValues();
    RequestRedraw();
}

void CSampleChartDlg::OnAxisSettings(bool xAxis)
{
    const std::vector<int> samples = {model_.SampleIndex()};
    int result = IdCancel;
    int chosen = 0;
    bool changed = false;
    if (xAxis) {
        CAxisXDlg dialog(this, context_, model_.Axis(), samples);
        result = dialog.DoModal();
        chosen = dialog.Quantity();
        changed = dialog.SeriesChanged();
    } else {
        CAxisYDlg dialog(this, context_, model_.Quantity(), samples);
        result = dialog.DoModal();
        chosen = dialog.Quantity();
        changed = dialog.SeriesChanged();
    }
    if (result == IdOk) {
        if (xAxis)
            model_.AcceptAbscissa(chosen, changed);
        else
            model_.AcceptOrdinate(chosen, changed);
    } else if (changed) {
        // A correction is saved however the dialog was closed; the copy must not undo it later.
        model_.Reinitialise(true);
    } else {
        return;
    }
    Reattach();
}

void CSampleChartDlg::OnClick(QPoint position)
{
    if (model_.Navigator().Click(position.x(), position.y()))
        RequestRedraw();
}

void CSampleChartDlg::OnWheel(int delta, QPoint position)
{
    if (renderer_.IsInPlot(position.x(), position.y()) && model_.Navigator().Wheel(delta))
        RequestRedraw();
}

void CSampleChartDlg::OnCancel()
{
    if (!model_.Modified()) {
        EndDialog(IdCancel);
        return;
    }
    const int answer =
        ShowMessage(this, QStringLiteral("Czy wychodząc chcesz zapisać zmiany ?"), windowTitle(),
                    MessageIcon::Question, MessageButtons::YesNoCancel, IdCancel);
    if (answer == IdCancel)
        return;
    if (answer == IdNo) {
        EndDialog(IdCancel);
        return;
    }
    if (!model_.CommitAndSave()) {
        ShowMessage(this, QString::fromStdString(SeriesSaveFailureMessage(model_.Series())), windowTitle(),
                    MessageIcon::Error);
        return;
    }
    EndDialog(IdOk);
}

} // namespace hk240
