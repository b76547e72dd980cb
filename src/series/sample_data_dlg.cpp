/*
 * Builds and runs the dialog that takes the series header, the next specimen's designation and
 * dimensions, the force range, the elongation sensor and the environment readings. The constructor
 * only creates and lays out the controls. OnInitDialog fills them from the series and from
 * SampleEntry, and locks the header fields when SampleEntry says the header is kept. Leaving a
 * heat number, dimension or environment field runs a focus check that hands the text to
 * SampleEntry and shows the text it returns. Dalej gathers the other fields into a
 * SampleEntryInput for SampleEntry::Submit: a refusal shows a message and focuses its field, and
 * an acceptance runs the test window.
 */
#include "series/sample_data_dlg.h"

#include "channels/channel_calibration.h"
#include "platform/clock.h"
#include "platform/qt_text.h"
#include "series/series_ids.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace hk240 {

namespace {

// Window title, and the caption of every message box the dialog shows.
const QString Caption = QString::fromUtf8(sample_texts::Caption);

// Field of each entry of dimensions_, in the same order. LeaveDimension indexes dimensions_ by the
// field's integer value, so this order and the enum's values must agree.
constexpr DimensionField DimensionFields[5] = {DimensionField::Width, DimensionField::Thickness,
                                               DimensionField::Diameter, DimensionField::Area,
                                               DimensionField::GaugeLength};

// Creates a label from UTF-8 text. The object name is set only when one is given, which the shape
// rows use to name their sign and unit labels.
QLabel *Label(const char *text, QWidget *parent, const char *objectName = nullptr)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    if (objectName)
        label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

// A read-only field of a series whose header is kept: it shows its value and cannot be entered, so
// no leave check can hold the focus in it.
void MakeReadOnly(QLineEdit *edit)
{
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    // The base takes the window colour so the field looks not editable while staying enabled; the
    // shape radios, ranges and sensor radios are disabled instead.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
}

} // namespace

// Creates and lays out every control but fills none of them; values, read-only states and the
// focus come only in OnInitDialog.
CSampleDataDlg::CSampleDataDlg(QWidget *parent, SeriesData &series, const CalibrationSet &calibration,
                               const ChartSettings &chartDefaults, const DataPaths &paths,
                               const AcceleratorTable *accelerators, RunTestWindow runTest,
                               RunSettingsWindow runSettings)
    : ModalDialog(parent, accelerators), series_(series), entry_(series, calibration, chartDefaults, paths),
      runTest_(std::move(runTest)), runSettings_(std::move(runSettings))
{
    setObjectName(QStringLiteral("sampleData"));
    setWindowTitle(Caption);
    auto *layout = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    layout->addLayout(columns);

    // Dane serii
    auto *seriesGroup = new QGroupBox(QStringLiteral("Dane serii"), this);
    auto *seriesGrid = new QGridLayout(seriesGroup);
    // Each maximum length is the matching text_limits value, the same limit Submit passes to Take
    // for that field.
    heatNumber_ = AddEdit("heatNumber", static_cast<int>(text_limits::HeatNumber));
    testNumber_ = AddEdit("testNumber", static_cast<int>(text_limits::TestNumber));
    // The date edit keeps Qt's default length of 32767, so only IsTestDateText in Submit holds it
    // to exactly ten characters.
    testDate_ = AddEdit("testDate", 32767);
    characteristic_ = AddEdit("characteristic", static_cast<int>(text_limits::Characteristic));
    material_ = AddEdit("material", static_cast<int>(text_limits::Material));
    remarks1_ = AddEdit("remarks1", static_cast<int>(text_limits::Remarks));
    remarks2_ = AddEdit("remarks2", static_cast<int>(text_limits::Remarks));
    testedBy_ = AddEdit("testedBy", static_cast<int>(text_limits::TestedBy));
    int row = 0;
    // Puts a label in column 0 and its field in column 1 of the current row, then moves to the
    // next row.
    auto addRow = [&](const char *label, QWidget *field) {
        seriesGrid->addWidget(Label(label, seriesGroup), row, 0);
        seriesGrid->addWidget(field, row++, 1);
    };
    addRow("Nr wytopu:", heatNumber_);
    addRow("Nr badania:", testNumber_);
    addRow("Data badania:", testDate_);
    // The characteristic gets a row of its own below its label, spanning both columns.
    seriesGrid->addWidget(Label("Charakterystyka badanego przedmiotu:", seriesGroup), row++, 0, 1, 2);
    seriesGrid->addWidget(characteristic_, row++, 0, 1, 2);
    addRow("Materiał:", material_);
    addRow("Uwagi 1:", remarks1_);
    addRow("Uwagi 2:", remarks2_);
    addRow("Prowadzący badanie:", testedBy_);
    // The stretch row below the last field keeps the rows packed at the top of the group.
    seriesGrid->setRowStretch(row, 1);
    seriesGrid->setColumnStretch(1, 1);
    // Free-text fields get room for about 30 average characters.
    for (QLineEdit *e : {heatNumber_, testNumber_, material_, remarks1_, remarks2_, testedBy_})
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 30);
    // The date edit stays narrow: at most twice the width of a date written as digits.
    testDate_->setMaximumWidth(testDate_->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) * 2);
    columns->addWidget(seriesGroup, 3);

    auto *right = new QVBoxLayout;
    columns->addLayout(right, 2);

    // Dane próbki
    auto *sampleGroup = new QGroupBox(QStringLiteral("Dane próbki"), this);
    auto *sampleGrid = new QGridLayout(sampleGroup);
    designation_ = AddEdit("designation", static_cast<int>(text_limits::Designation));
    sampleGrid->addWidget(Label("Oznaczenie próbki:", sampleGroup), 0, 0);
    sampleGrid->addWidget(designation_, 0, 1, Qt::AlignLeft);

    auto *shapeGroup = new QGroupBox(QStringLiteral("Kształt przekroju próbki:"), sampleGroup);
    auto *shapeRow = new QHBoxLayout(shapeGroup);
    // Button ids 0, 1 and 2 are the crossSectionShape values. OnInitDialog checks the radio whose
    // index equals the series shape, and OnOK reports the checked index.
    auto *shapeButtons = new QButtonGroup(this);
    const char *shapeTexts[] = {"prostokątny", "okrągły", "dowolny"};
    const char *shapeNames[] = {"rectangular", "round", "arbitrary"};
    for (int i = 0; i < 3; ++i) {
        shapes_[i] = AddRadio(QString::fromUtf8(shapeTexts[i]), shapeNames[i]);
        shapeButtons->addButton(shapes_[i], i);
        shapeRow->addWidget(shapes_[i]);
        // Clicking a shape swaps the visible cross-section row at once; the dimension edits of the
        // other shapes keep their text.
        connect(shapes_[i], &QRadioButton::clicked, this, [this] { ShowShapeFields(); });
    }
    sampleGrid->addWidget(shapeGroup, 1, 0, 1, 2);

    const int limits[5] = {sample_limits::DimensionEdit, sample_limits::DimensionEdit,
                           sample_limits::DimensionEdit, sample_limits::AreaEdit,
                           sample_limits::GaugeLengthEdit};
    const char *dimensionNames[5] = {"width", "thickness", "diameter", "area", "gaugeLength"};
    for (int i = 0; i < 5; ++i) {
        dimensions_[i] = AddEdit(dimensionNames[i], limits[i]);
        // A fixed width sized for a value such as 00000,00 plus 12 pixels. The environment edits
        // later copy this width.
        dimensions_[i]->setFixedWidth(
            dimensions_[i]->fontMetrics().horizontalAdvance(QStringLiteral("00000,00")) + 12);
        dimensions_[i]->setAlignment(Qt::AlignRight);
    }
    // The three cross-section rows share one place; the shape decides which one shows.
    const char *rowNames[3] = {"rectangularFields", "roundFields", "arbitraryFields"};
    // Each row is its own widget, so one setVisible call hides or shows its labels and edits
    // together.
    for (int i = 0; i < 3; ++i) {
        shapeRows_[i] = new QWidget(sampleGroup);
        shapeRows_[i]->setObjectName(QString::fromLatin1(rowNames[i]));
    }
    {
        auto *r = new QHBoxLayout(shapeRows_[0]);
        r->setContentsMargins(0, 0, 0, 0);
        r->addWidget(Label("Przekrój próbki:", shapeRows_[0]));
        r->addStretch();
        r->addWidget(dimensions_[0]);
        r->addWidget(Label("mm  x", shapeRows_[0]));
        r->addWidget(dimensions_[1]);
        r->addWidget(Label("mm", shapeRows_[0]));
    }
    {
        auto *r = new QHBoxLayout(shapeRows_[1]);
        r->setContentsMargins(0, 0, 0, 0);
        r->addWidget(Label("Średnica próbki:", shapeRows_[1]));
        r->addStretch();
        r->addWidget(Label("Ø", shapeRows_[1], "diameterSign"));
        r->addWidget(dimensions_[2]);
        r->addWidget(Label("mm", shapeRows_[1]));
    }
    {
        auto *r = new QHBoxLayout(shapeRows_[2]);
        r->setContentsMargins(0, 0, 0, 0);
        r->addWidget(Label("Przekrój próbki:", shapeRows_[2]));
        r->addStretch();
        r->addWidget(dimensions_[3]);
        r->addWidget(Label("mm²", shapeRows_[2], "areaUnit"));
    }
    // Equal widths, so that choosing another shape does not resize the window.
    QSize rowSize;
    for (QWidget *w : shapeRows_) {
        // Polishing first applies the style, so the size hints that set the common minimum are the
        // sizes the rows will have on screen.
        w->ensurePolished();
        rowSize = rowSize.expandedTo(w->sizeHint());
    }
    for (QWidget *w : shapeRows_) {
        w->setMinimumSize(rowSize);
        // All three rows go into the same grid cell, and ShowShapeFields leaves only one of them
        // visible.
        sampleGrid->addWidget(w, 2, 0, 1, 2);
    }
    {
        auto *r = new QHBoxLayout;
        r->addWidget(Label("Długość próbki (L0):", sampleGroup));
        r->addStretch();
        r->addWidget(dimensions_[4]);
        r->addWidget(Label("mm", sampleGroup));
        sampleGrid->addLayout(r, 3, 0, 1, 2);
    }
    right->addWidget(sampleGroup);

    // Parametry pomiaru
    auto *measureGroup = new QGroupBox(QStringLiteral("Parametry pomiaru"), this);
    auto *measureGrid = new QGridLayout(measureGroup);
    forceRange_ = new QComboBox(measureGroup);
    forceRange_->setObjectName(QStringLiteral("forceRange"));
    // Lists the force channels from FirstForceChannel onwards by range label. Submit turns the
    // chosen index back into a channel with ForceChannelOfRange.
    for (int c = FirstForceChannel; c <= LastForceChannel; ++c)
        forceRange_->addItem(QString::fromUtf8(ChannelTable(c).rangeLabel));
    extensometerRange_ = new QComboBox(measureGroup);
    extensometerRange_->setObjectName(QStringLiteral("extensometerRange"));
    // The extensometer ranges are channels 0 up to EncoderChannel, so an index here is the channel
    // number Submit stores as elongationChannel.
    for (int c = 0; c < EncoderChannel; ++c)
        extensometerRange_->addItem(QString::fromUtf8(ChannelTable(c).rangeLabel));
    extensometer_ = AddRadio(QStringLiteral("Ekstensometr:"), "extensometer");
    encoder_ = AddRadio(QStringLiteral("Enkoder"), "encoder");
    auto *sensorButtons = new QButtonGroup(this);
    sensorButtons->addButton(extensometer_);
    sensorButtons->addButton(encoder_);
    connect(extensometer_, &QRadioButton::clicked, this, [this] { OnSensorRadio(); });
    connect(encoder_, &QRadioButton::clicked, this, [this] { OnSensorRadio(); });
    measureGrid->addWidget(Label("Zakres pomiarowy siły:", measureGroup), 0, 0);
    measureGrid->addWidget(forceRange_, 0, 1);
    measureGrid->addWidget(extensometer_, 1, 0);
    measureGrid->addWidget(extensometerRange_, 1, 1);
    measureGrid->addWidget(encoder_, 2, 0);
    AddCommandButton(measureGrid, 2, 1, QStringLiteral("Ustawienia <F8>"), cmd::SampleDataSettings,
                     QStringLiteral("settings"));
    OnCommand(cmd::SampleDataSettings, [this] { OnSettings(); });
    right->addWidget(measureGroup);

    // Monitoring środowiska
    auto *environmentGroup = new QGroupBox(QStringLiteral("Monitoring środowiska"), this);
    auto *environmentGrid = new QGridLayout(environmentGroup);
    humidity_ = AddEdit("humidity", sample_limits::EnvironmentEdit);
    temperature_ = AddEdit("temperature", sample_limits::EnvironmentEdit);
    // The environment edits copy the fixed width of dimensions_[0], so this must come after the
    // dimension loop that sets it.
    for (QLineEdit *e : {humidity_, temperature_}) {
        e->setFixedWidth(dimensions_[0]->width());
        e->setAlignment(Qt::AlignRight);
    }
    environmentGrid->addWidget(Label("Wilgotność:", environmentGroup), 0, 0);
    environmentGrid->addWidget(humidity_, 0, 1);
    environmentGrid->addWidget(Label("%", environmentGroup), 0, 2);
    environmentGrid->addWidget(Label("Temperatura:", environmentGroup), 1, 0);
    environmentGrid->addWidget(temperature_, 1, 1);
    environmentGrid->addWidget(Label("°C", environmentGroup), 1, 2);
    environmentGrid->setColumnStretch(3, 1);
    right->addWidget(environmentGroup);
    right->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    AddCommandButton(buttons, QStringLiteral("Dalej <F12>"), IdOk, QStringLiteral("next"))->setDefault(true);
    AddCommandButton(buttons, QStringLiteral("Anuluj <Esc>"), IdCancel, QStringLiteral("cancel"));
    AddCommandButton(buttons, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    layout->addLayout(buttons);

    // Only the heat number, the five dimension edits and the two environment edits have focus
    // checks. Each check returns false to hold the focus in its field.
    AddFocusCheck(heatNumber_, [this] { return LeaveHeatNumber(); });
    for (int i = 0; i < 5; ++i) {
        const DimensionField field = DimensionFields[i];
        // The field is captured by value, because the check runs long after this loop has ended.
        AddFocusCheck(dimensions_[i], [this, field] { return LeaveDimension(field); });
    }
    AddFocusCheck(humidity_, [this] { return LeaveEnvironment(EnvironmentField::Humidity); });
    AddFocusCheck(temperature_, [this] { return LeaveEnvironment(EnvironmentField::Temperature); });
}

QLineEdit *CSampleDataDlg::AddEdit(const char *objectName, int maxLength)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setMaxLength(maxLength);
    return edit;
}

QRadioButton *CSampleDataDlg::AddRadio(const QString &text, const char *objectName)
{
    auto *radio = new QRadioButton(text, this);
    radio->setObjectName(QString::fromLatin1(objectName));
    return radio;
}

void CSampleDataDlg::OnInitDialog()
{
    // Focus checks are switched on for this showing; OnCancel switches them off before closing.
    SetFocusChecks(true);
    heatNumber_->setText(FromCp1250(series_.heatNumber));
    testNumber_->setText(FromCp1250(series_.testNumber));
    characteristic_->setText(FromCp1250(series_.characteristic));
    material_->setText(FromCp1250(series_.material));
    remarks1_->setText(FromCp1250(series_.remarks1));
    remarks2_->setText(FromCp1250(series_.remarks2));
    testedBy_->setText(FromCp1250(series_.testedBy));
    // The designation always starts empty, since Submit refuses one already used in the series.
    designation_->clear();
    // The date starts as today even for a series whose header is kept. Submit writes it into the
    // series once the specimen is accepted.
    testDate_->setText(QString::fromStdString(TodayText()));

    const std::int32_t shape = series_.crossSectionShape;
    // A shape outside 0..2 leaves every radio unchecked, and ShowShapeFields then shows the
    // arbitrary row.
    for (int i = 0; i < 3; ++i)
        shapes_[i]->setChecked(i == shape);
    // The dimension texts always restart from the fixed initial texts, which match the values
    // SampleEntry starts accepted_ with.
    for (int i = 0; i < 5; ++i)
        dimensions_[i]->setText(
            QString::fromStdString(SampleEntry::InitialDimensionText(DimensionFields[i])));

    // SampleEntry picks the starting ranges and sensor from the series; with the extensometer
    // checked this is range index 1.
    forceRange_->setCurrentIndex(entry_.InitialForceRangeIndex());
    extensometerRange_->setCurrentIndex(entry_.InitialExtensometerIndex());
    (entry_.OpensWithEncoder() ? encoder_ : extensometer_)->setChecked(true);

    // An unmeasured humidity or temperature shows as an empty field.
    humidity_->setText(FromCp1250(entry_.HumidityText()));
    temperature_->setText(FromCp1250(entry_.TemperatureText()));

    // With the header kept, the fields that describe the series are locked. Remarks, tester, date,
    // designation and dimensions stay editable for this specimen.
    if (!entry_.HeaderEditable()) {
        for (QLineEdit *e : {heatNumber_, testNumber_, characteristic_, material_, humidity_, temperature_})
            MakeReadOnly(e);
        for (QWidget *w : {static_cast<QWidget *>(shapes_[0]), static_cast<QWidget *>(shapes_[1]),
                           static_cast<QWidget *>(shapes_[2]), static_cast<QWidget *>(forceRange_),
                           static_cast<QWidget *>(extensometerRange_), static_cast<QWidget *>(extensometer_),
                           static_cast<QWidget *>(encoder_)})
            w->setEnabled(false);
    }
    // Runs after the shape radios are set, so the row of the series' shape is the one shown.
    ShowShapeFields();
    // The range list follows the extensometer radio and stays off whenever the header is kept. The
    // focus then starts on the heat number, or on the designation when the header is kept.
    extensometerRange_->setEnabled(entry_.HeaderEditable() && extensometer_->isChecked());
    (entry_.HeaderEditable() ? heatNumber_ : designation_)->setFocus();
}

void CSampleDataDlg::ShowShapeFields()
{
    int shown = 2; // the arbitrary cross-section also shows while no shape is checked
    // The radios are exclusive, so at most one index replaces the default.
    for (int i = 0; i < 3; ++i)
        if (shapes_[i]->isChecked())
            shown = i;
    for (int i = 0; i < 3; ++i)
        shapeRows_[i]->setVisible(i == shown);
}

void CSampleDataDlg::OnSensorRadio()
{
    // Choosing the extensometer selects range index 1, the same range OnInitDialog and Submit fall
    // back to.
    if (extensometer_->isChecked())
        extensometerRange_->setCurrentIndex(1);
    extensometerRange_->setEnabled(extensometer_->isChecked());
}

void CSampleDataDlg::OnSettings()
{
    // Works on a copy: the entry's chart changes only when the settings dialog returns IdOk, and
    // the series gets it only from a successful Submit.
    ChartSettings settings = entry_.Chart();
    if (runSettings_ && runSettings_(settings, this) == IdOk)
        entry_.SetChart(settings);
}

bool CSampleDataDlg::LeaveHeatNumber()
{
    // A locked heat number is not checked, so the focus is never held in it.
    if (heatNumber_->isReadOnly())
        return true;
    const SampleEntry::Leave leave = entry_.LeaveHeatNumber(ToCp1250(heatNumber_->text()), FocusChecks());
    // The trimmed text replaces the typed one even when it is refused. The message appears on
    // every refusal, and the focus stays only while focus checks are on.
    heatNumber_->setText(FromCp1250(*leave.text));
    if (!leave.valid)
        ShowMessage(this, QString::fromUtf8(sample_texts::BadHeatNumberCharacters), Caption,
                    MessageIcon::Error);
    return !leave.keepFocus;
}

bool CSampleDataDlg::LeaveDimension(DimensionField field)
{
    // Dimension edits are never made read-only, so there is no read-only test here.
    QLineEdit *edit = dimensions_[static_cast<int>(field)];
    const SampleEntry::Leave leave = entry_.LeaveDimension(field, ToCp1250(edit->text()), FocusChecks());
    // No text comes back when the focus is held, so the typed text stays for correction. Otherwise
    // the edit shows the accepted value, new or previous.
    if (leave.text)
        edit->setText(FromCp1250(*leave.text));
    return !leave.keepFocus;
}

bool CSampleDataDlg::LeaveEnvironment(EnvironmentField field)
{
    QLineEdit *edit = field == EnvironmentField::Humidity ? humidity_ : temperature_;
    // Read-only edits are skipped. This also keeps a kept header's humidity and temperature from
    // being rewritten.
    if (edit->isReadOnly())
        return true;
    // SampleEntry writes an accepted value straight into the series, not at Submit.
    const SampleEntry::Leave leave = entry_.LeaveEnvironment(field, ToCp1250(edit->text()), FocusChecks());
    if (leave.text)
        edit->setText(FromCp1250(*leave.text));
    return !leave.keepFocus;
}

QWidget *CSampleDataDlg::ControlOf(SampleEntry::Field field) const
{
    // Maps a refusal's field to its control. Field::None, used for refusals such as a full series
    // or an uncalibrated channel, gives nullptr.
    switch (field) {
    case SampleEntry::Field::HeatNumber:
        return heatNumber_;
    case SampleEntry::Field::TestDate:
        return testDate_;
    case SampleEntry::Field::Designation:
        return designation_;
    case SampleEntry::Field::Width:
        return dimensions_[0];
    case SampleEntry::Field::Thickness:
        return dimensions_[1];
    case SampleEntry::Field::Diameter:
        return dimensions_[2];
    case SampleEntry::Field::Area:
        return dimensions_[3];
    case SampleEntry::Field::GaugeLength:
        return dimensions_[4];
    case SampleEntry::Field::Humidity:
        return humidity_;
    case SampleEntry::Field::Temperature:
        return temperature_;
    case SampleEntry::Field::None:
        break;
    }
    return nullptr;
}

void CSampleDataDlg::Refuse(const SampleEntry::Refusal &refusal)
{
    ShowMessage(this, QString::fromUtf8(refusal.text), Caption, MessageIcon::Error);
    // Only refusals tied to a control move the focus; the others just show their message.
    if (QWidget *control = ControlOf(refusal.focus))
        FocusRefusedField(control);
}

void CSampleDataDlg::OnOK()
{
    // The dimensions and environment values are not part of the input. Submit uses the values last
    // accepted by the leave checks.
    SampleEntryInput in;
    in.heatNumber = ToCp1250(heatNumber_->text());
    in.testNumber = ToCp1250(testNumber_->text());
    in.testDate = ToCp1250(testDate_->text());
    in.characteristic = ToCp1250(characteristic_->text());
    in.material = ToCp1250(material_->text());
    in.remarks1 = ToCp1250(remarks1_->text());
    in.remarks2 = ToCp1250(remarks2_->text());
    in.testedBy = ToCp1250(testedBy_->text());
    in.designation = ToCp1250(designation_->text());
    // -1 stands for no shape checked, which Submit stores as the arbitrary shape.
    in.shape = -1;
    for (int i = 0; i < 3; ++i)
        if (shapes_[i]->isChecked())
            in.shape = i;
    in.encoder = encoder_->isChecked();
    in.extensometerIndex = extensometerRange_->currentIndex();
    in.forceRangeIndex = forceRange_->currentIndex();
    // A refusal leaves the dialog open with everything already typed.
    if (const auto refusal = entry_.Submit(in)) {
        Refuse(*refusal);
        return;
    }
    // The dialog closes with IdOk only when the test window returns IdOk. Otherwise, including
    // when there is no test window, it stays open.
    if (runTest_ && runTest_(this) == IdOk)
        EndDialog(IdOk);
}

void CSampleDataDlg::OnCancel()
{
    // Switching the checks off first keeps a field with refused text from holding the focus while
    // the dialog closes.
    SetFocusChecks(false);
    EndDialog(IdCancel);
}

} // namespace hk240
