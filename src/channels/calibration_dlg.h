#pragma once

#include "channels/calibration_editor.h"
#include "platform/modal_dialog.h"

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;

namespace hk240 {

// Control ids of the calibration dialogs.
namespace calibration_ids {
constexpr int ForceCardRange = 1105;
constexpr int ElongationCardRange = 1245;
constexpr int Gain = 1049;
constexpr int ZeroLevel = 1080;
constexpr int Minimum = 1081;
constexpr int Maximum = 1082;
constexpr int PointCount = 1052;
constexpr int PointValue[MaxCorrectionPoints] = {1032, 1034, 1036, 1038, 1040, 1042, 1044, 1046,
                                                 1064, 1066, 1068, 1070, 1072, 1074, 1076, 1078};
constexpr int PointCorrection[MaxCorrectionPoints] = {1033, 1035, 1037, 1039, 1041, 1043, 1045, 1047,
                                                      1065, 1067, 1069, 1071, 1012, 1075, 1077, 1079};
} // namespace calibration_ids

// The calibration of one channel: every number is checked as its field is left, OK checks them all
// again, asks, and saves the record into the live set and `calibrationPath`.
class CCalibrationDlg : public ModalDialog
{
    Q_OBJECT

public:
    CCalibrationDlg(QWidget *parent, CalibrationSet &calibration, int channel, std::string calibrationPath,
                    const AcceleratorTable *keys);

    const CalibrationEditor &Editor() const { return editor_; }
    QLineEdit *Edit(const CalibrationField &field) const;
    // Object names of the fields: "gain", "zeroLevel", "minimum", "maximum", "value1" ... "correction16".
    static QString FieldName(const CalibrationField &field);

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // The leave check of one field; false keeps the focus there.
    bool CheckField(const CalibrationField &field);
    void ShowFields();
    void OnCountChanged(int selection);

    CalibrationEditor editor_;
    std::string calibrationPath_;
    std::vector<QLineEdit *> edits_; // in the order of CalibrationEditor::AllFields
    QLabel *cardRangeLabel_;
    QComboBox *cardRange_;
    QLabel *gainLabel_;
    QComboBox *pointCount_;
    bool showing_ = false;
};

// Force ranges (channels 4 to 7).
class CForceCalibrationDlg : public CCalibrationDlg
{
    Q_OBJECT

public:
    CForceCalibrationDlg(QWidget *parent, CalibrationSet &calibration, int channel,
                         std::string calibrationPath, const AcceleratorTable *keys);
};

// Extensometers and the encoder (channels 0 to 3).
class CElongationCalibrationDlg : public CCalibrationDlg
{
    Q_OBJECT

public:
    CElongationCalibrationDlg(QWidget *parent, CalibrationSet &calibration, int channel,
                              std::string calibrationPath, const AcceleratorTable *keys);
};

} // namespace hk240
