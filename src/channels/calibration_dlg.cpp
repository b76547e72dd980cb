/*
 * A Qt dialog that edits one channel's calibration through a CalibrationEditor, which owns the
 * values and their checks. The constructor builds one line edit per field in the order of
 * CalibrationEditor::AllFields, plus the card-range and point-count lists. It then attaches a
 * focus check to each edit that parses the text through CheckField. OnInitDialog and
 * OnCountChanged copy the editor's state back into the controls through ShowFields. OnOK checks
 * every enabled field again, asks for confirmation, saves and closes. The two subclasses only
 * choose which channel is opened.
 */
#include "channels/calibration_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace hk240 {

namespace {

constexpr int FieldLength = 7;

// Typing stops at seven characters, while a longer stored value is still shown whole (a length
// limit on the control would cut "-1999,99" to "-1999,9" and save that).
class TypingLimit : public QValidator
{
public:
    using QValidator::QValidator;
    // Returning Invalid above FieldLength makes the line edit reject the keystroke, while shorter
    // input is always accepted; number parsing is left to CheckField.
    State validate(QString &input, int &) const override
    {
        return input.size() <= FieldLength ? Acceptable : Invalid;
    }
};
const char *const ConfirmText = "Czy na pewno wprowadzić zmiany w konfiguracji ?";
const char *const WriteErrorText = "Błąd zapisu do pliku konfiguracyjnego HK240.PAR!!!\n"
                                   "Dane kalibracji nie zostały poprawnie zapisane!";

// Mirrors the order of AllFields: the four single fields come first, then a value/correction pair
// per point. For example, point 3 gives 10 for its value and 11 for its correction.
int FieldIndex(const CalibrationField &field)
{
    switch (field.kind) {
    case CalibrationFieldKind::Gain:
        return 0;
    case CalibrationFieldKind::ZeroLevel:
        return 1;
    case CalibrationFieldKind::Minimum:
        return 2;
    case CalibrationFieldKind::Maximum:
        return 3;
    case CalibrationFieldKind::PointValue:
        return 4 + 2 * field.point;
    case CalibrationFieldKind::PointCorrection:
        return 5 + 2 * field.point;
    }
    return 0;
}

// Each field is stored as the "controlId" property on its edit.
int ControlId(const CalibrationField &field)
{
    namespace ids = calibration_ids;
    switch (field.kind) {
    case CalibrationFieldKind::Gain:
        return ids::Gain;
    case CalibrationFieldKind::ZeroLevel:
        return ids::ZeroLevel;
    case CalibrationFieldKind::Minimum:
        return ids::Minimum;
    case CalibrationFieldKind::Maximum:
        return ids::Maximum;
    case CalibrationFieldKind::PointValue:
        return ids::PointValue[field.point];
    case CalibrationFieldKind::PointCorrection:
        return ids::PointCorrection[field.point];
    }
    return 0;
}

} // namespace

QString CCalibrationDlg::FieldName(const CalibrationField &field)
{
    switch (field.kind) {
    case CalibrationFieldKind::Gain:
        return QStringLiteral("gain");
    case CalibrationFieldKind::ZeroLevel:
        return QStringLiteral("zeroLevel");
    case CalibrationFieldKind::Minimum:
        return QStringLiteral("minimum");
    case CalibrationFieldKind::Maximum:
        return QStringLiteral("maximum");
    case CalibrationFieldKind::PointValue:
        return QStringLiteral("value%1").arg(field.point + 1);
    case CalibrationFieldKind::PointCorrection:
        return QStringLiteral("correction%1").arg(field.point + 1);
    }
    return {};
}

CCalibrationDlg::CCalibrationDlg(QWidget *parent, CalibrationSet &calibration, int channel,
                                 std::string calibrationPath, const AcceleratorTable *keys)
    : ModalDialog(parent, keys), editor_(calibration, channel), calibrationPath_(std::move(calibrationPath))
{
    setObjectName(QStringLiteral("calibration"));
    const QString unit = QString::fromUtf8(editor_.Unit());
    auto *layout = new QHBoxLayout(this);

    // The width is sized to "-0000,000" plus 12 pixels of margin, so the widest formatted number
    // fits.
    auto makeEdit = [&](const CalibrationField &field) {
        auto *e = new QLineEdit(this);
        e->setObjectName(FieldName(field));
        e->setProperty("controlId", ControlId(field));
        e->setValidator(new TypingLimit(e));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-0000,000")) + 12);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    for (const CalibrationField &field : CalibrationEditor::AllFields())
        edits_.push_back(makeEdit(field));

    auto *main = new QGridLayout;
    main->setVerticalSpacing(6);
    cardRangeLabel_ = new QLabel(QStringLiteral("Zakres pomiarowy karty:"), this);
    cardRange_ = new QComboBox(this);
    cardRange_->setObjectName(QStringLiteral("cardRange"));
    cardRange_->setProperty("controlId", editor_.IsForce() ? calibration_ids::ForceCardRange
                                                           : calibration_ids::ElongationCardRange);
    for (const char *item : CardRangeItems())
        cardRange_->addItem(QString::fromUtf8(item));
    main->addWidget(cardRangeLabel_, 0, 0);
    main->addWidget(cardRange_, 0, 1);
    gainLabel_ = new QLabel(QString::fromUtf8(editor_.GainLabel()), this);
    // Row 0 uses gainLabel_ instead of a fixed text, because its wording differs between the
    // encoder and the other channels.
    const char *labels[4] = {nullptr, "Bazowy poziom zera:", "Wartość minimalna:", "Wartość maksymalna:"};
    for (int row = 0; row < 4; ++row) {
        main->addWidget(row == 0 ? gainLabel_ : new QLabel(QString::fromUtf8(labels[row]), this), row + 1, 0);
        // edits_[0..3] are gain, zero level, minimum and maximum, matching the label rows above.
        main->addWidget(edits_[row], row + 1, 1);
        main->addWidget(new QLabel(unit, this), row + 1, 2);
    }
    pointCount_ = new QComboBox(this);
    pointCount_->setObjectName(QStringLiteral("pointCount"));
    pointCount_->setProperty("controlId", calibration_ids::PointCount);
    for (int i = 0; i < PointCountItems; ++i)
        pointCount_->addItem(QString::number(PointCountOfSelection(i)));
    main->addWidget(new QLabel(QStringLiteral("Liczba punktów korekty nieliniowości:"), this), 5, 0);
    main->addWidget(pointCount_, 5, 1);
    main->setRowStretch(6, 1);
    main->setColumnMinimumWidth(3, 12);
    layout->addLayout(main);

    auto *points = new QGridLayout;
    points->setVerticalSpacing(2);
    points->setHorizontalSpacing(6);
    // The points are split into two side-by-side blocks of Rows each. Block 0 uses columns 0-2,
    // column 3 is a spacer, and block 1 uses columns 4-6. With 16 points, block 1 row 0 holds
    // point index 8, labelled "9.".
    constexpr int Rows = MaxCorrectionPoints / 2;
    for (int block = 0; block < 2; ++block) {
        const int column = block * 4;
        points->addWidget(new QLabel(QStringLiteral("Wartość:"), this), 0, column + 1);
        points->addWidget(new QLabel(QStringLiteral("Poprawka:"), this), 0, column + 2);
        for (int row = 0; row < Rows; ++row) {
            const int p = block * Rows + row;
            auto *number = new QLabel(QStringLiteral("%1.").arg(p + 1), this);
            number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            points->addWidget(number, row + 1, column);
            points->addWidget(edits_[4 + 2 * p], row + 1, column + 1);
            points->addWidget(edits_[5 + 2 * p], row + 1, column + 2);
        }
        if (block == 0)
            points->setColumnMinimumWidth(3, 14);
    }
    layout->addLayout(points);

    auto *side = new QVBoxLayout;
    AddCommandButton(side, QStringLiteral("OK <F12>"), IdOk, QStringLiteral("ok"));
    AddCommandButton(side, QStringLiteral("Anuluj <Esc>"), IdCancel, QStringLiteral("cancel"));
    AddCommandButton(side, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    side->addStretch();
    layout->addSpacing(8);
    layout->addLayout(side);

    const std::vector<CalibrationField> fields = CalibrationEditor::AllFields();
    for (const CalibrationField &field : fields)
        AddFocusCheck(Edit(field), [this, field] { return CheckField(field); });
    connect(cardRange_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // ShowFields sets the list's index itself. The flag keeps that programmatic change from
        // being written back into the editor.
        if (!showing_)
            editor_.SetCardRangeSelection(index);
    });
    connect(pointCount_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Without the flag, ShowFields setting the count would call OnCountChanged, which calls
        // ShowFields again.
        if (!showing_)
            OnCountChanged(index);
    });
}

QLineEdit *CCalibrationDlg::Edit(const CalibrationField &field) const
{
    const int i = FieldIndex(field);
    // Any index outside edits_ yields nullptr.
    return i >= 0 && i < static_cast<int>(edits_.size()) ? edits_[i] : nullptr;
}

void CCalibrationDlg::OnInitDialog()
{
    setWindowTitle(QString::fromStdString(editor_.Title()));
    const bool cardRange = editor_.CardRangeShown();
    cardRangeLabel_->setVisible(cardRange);
    cardRange_->setVisible(cardRange);
    // Lists and visibility are fixed once, here; ShowFields only refreshes values and which point
    // fields are enabled.
    pointCount_->setEnabled(editor_.CountListEnabled());
    ShowFields();
}

void CCalibrationDlg::ShowFields()
{
    showing_ = true;
    cardRange_->setCurrentIndex(editor_.CardRangeSelection());
    pointCount_->setCurrentIndex(editor_.CountSelection());
    for (const CalibrationField &field : CalibrationEditor::AllFields()) {
        QLineEdit *e = Edit(field);
        e->setText(QString::fromStdString(editor_.FieldText(field)));
        // Point fields beyond the selected count are disabled, following
        // CalibrationEditor::FieldEnabled.
        e->setEnabled(editor_.FieldEnabled(field));
    }
    showing_ = false;
}

bool CCalibrationDlg::CheckField(const CalibrationField &field)
{
    QLineEdit *e = Edit(field);
    // A disabled field belongs to an unused point and is never checked.
    if (!e->isEnabled())
        return true;
    const bool accepted = editor_.Accept(field, e->text().toStdString());
    // A refused text stays for correcting, unless the window is being cancelled.
    if (accepted || !FocusChecks())
        e->setText(QString::fromStdString(editor_.FieldText(field)));
    return accepted;
}

void CCalibrationDlg::OnCountChanged(int selection)
{
    // Changing the count can fill in values for new points and clear dropped ones, so every field
    // is shown again.
    editor_.SetCountSelection(selection);
    ShowFields();
}

void CCalibrationDlg::OnOK()
{
    // F12 does not leave the field it is typed in; every field is checked here once more so an
    // unchecked number is never saved.
    for (const CalibrationField &field : editor_.EnabledFields()) {
        if (!CheckField(field)) {
            // Stops at the first refused field and leaves the dialog open with nothing saved.
            FocusRefusedField(Edit(field));
            return;
        }
    }
    // The question defaults to No; any answer other than Yes keeps the dialog open.
    if (ShowMessage(this, QString::fromUtf8(ConfirmText), windowTitle(), MessageIcon::Question,
                    MessageButtons::YesNo, IdNo) != IdYes)
        return;
    // Save has already updated the live set before it writes the file. A nonzero result is
    // reported, and the dialog still ends with IdOk.
    if (editor_.Save(calibrationPath_) != 0)
        ShowMessage(this, QString::fromUtf8(WriteErrorText), windowTitle(), MessageIcon::Error);
    EndDialog(IdOk);
}

void CCalibrationDlg::OnCancel()
{
    // Focus checks are turned off first, so leaving a field with refused text cannot hold the
    // dialog open.
    SetFocusChecks(false);
    EndDialog(IdCancel);
}

// A channel that is not a force channel opens FirstForceChannel instead.
CForceCalibrationDlg::CForceCalibrationDlg(QWidget *parent, CalibrationSet &calibration, int channel,
                                           std::string calibrationPath, const AcceleratorTable *keys)
    : CCalibrationDlg(parent, calibration, IsForceChannel(channel) ? channel : FirstForceChannel,
                      std::move(calibrationPath), keys)
{
    setObjectName(QStringLiteral("forceCalibration"));
}

// A channel that is not an elongation channel opens channel 0 instead.
CElongationCalibrationDlg::CElongationCalibrationDlg(QWidget *parent, CalibrationSet &calibration,
                                                     int channel, std::string calibrationPath,
                                                     const AcceleratorTable *keys)
    : CCalibrationDlg(parent, calibration, IsElongationChannel(channel) ? channel : 0,
                      std::move(calibrationPath), keys)
{
    setObjectName(QStringLiteral("elongationCalibration"));
}

} // namespace hk240
