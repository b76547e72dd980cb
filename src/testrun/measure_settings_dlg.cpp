/*
 * Lets the user choose the chart's x quantity (one of three) and y quantity (one of two), each
 * with a scale. Each choice is a radio button with a scale combo on its row. Every user edit goes
 * through Reread, which reads all controls into the settings_ model, then through Display, which
 * writes the model's values back. Only the chosen quantity's combo is enabled and set. The
 * displaying_ flag stops the combos' index-change signals, raised by these writes, from
 * re-entering Reread.
 */
#include "testrun/measure_settings_dlg.h"

#include "series/quantities.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace hk240 {

namespace {

// Items are added in scaleItems order, so a combo index is the scale index the model works with.
QComboBox *ScaleCombo(QWidget *parent, const ChartQuantity &quantity, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    for (const char *item : quantity.scaleItems)
        combo->addItem(QString::fromUtf8(item));
    return combo;
}

} // namespace

CMeasureSettingsDlg::CMeasureSettingsDlg(QWidget *parent, const AcceleratorTable *accelerators, int mode,
                                         std::int32_t xQuantity, std::int32_t yQuantity,
                                         const ChartSettings &defaults)
    : ModalDialog(parent, accelerators), settings_(mode, xQuantity, yQuantity, defaults)
{
    setObjectName(QStringLiteral("measureSettings"));
    setWindowTitle(QString::fromUtf8(settings_.Title()));
    auto *layout = new QVBoxLayout(this);

    auto *xGroup = new QGroupBox(this);
    auto *xGrid = new QGridLayout(xGroup);
    const char *xNames[] = {"percentElongation", "elongation", "time"};
    xCombos_[0] = ScaleCombo(xGroup, XQuantity(PercentElongation), "percentScale");
    xCombos_[1] = ScaleCombo(xGroup, XQuantity(Elongation), "elongationScale");
    xCombos_[2] = ScaleCombo(xGroup, XQuantity(Time), "timeScale");
    auto *xButtons = new QButtonGroup(this);
    // Row i pairs radio i, named from XQuantity(i), with xCombos_[i]; the group id is also i.
    for (int i = 0; i < 3; ++i) {
        xRadios_[i] = new QRadioButton(QString::fromUtf8(XQuantity(i).name), xGroup);
        xRadios_[i]->setObjectName(QString::fromLatin1(xNames[i]));
        // A QButtonGroup is exclusive by default, so only one x radio stays checked.
        xButtons->addButton(xRadios_[i], i);
        xGrid->addWidget(xRadios_[i], i, 0);
        xGrid->addWidget(xCombos_[i], i, 1);
    }
    layout->addWidget(xGroup);

    auto *yGroup = new QGroupBox(this);
    auto *yGrid = new QGridLayout(yGroup);
    const char *yNames[] = {"force", "stress"};
    yCombos_[0] = ScaleCombo(yGroup, YQuantity(Force), "forceScale");
    yCombos_[1] = ScaleCombo(yGroup, YQuantity(Stress), "stressScale");
    auto *yButtons = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        yRadios_[i] = new QRadioButton(QString::fromUtf8(YQuantity(i).name), yGroup);
        yRadios_[i]->setObjectName(QString::fromLatin1(yNames[i]));
        yButtons->addButton(yRadios_[i], i);
        yGrid->addWidget(yRadios_[i], i, 0);
        yGrid->addWidget(yCombos_[i], i, 1);
    }
    layout->addWidget(yGroup);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // OK is the default button, so Enter confirms.
    AddCommandButton(buttons, QStringLiteral("OK <F12>"), IdOk, QStringLiteral("ok"))->setDefault(true);
    AddCommandButton(buttons, QStringLiteral("Anuluj <Esc>"), IdCancel, QStringLiteral("cancel"));
    layout->addLayout(buttons);

    // clicked fires only on user clicks, not on setChecked, but currentIndexChanged also fires on
    // programmatic changes; that is why Reread checks displaying_.
    for (QRadioButton *radio : xRadios_)
        connect(radio, &QRadioButton::clicked, this, [this] { Reread(); });
    for (QRadioButton *radio : yRadios_)
        connect(radio, &QRadioButton::clicked, this, [this] { Reread(); });
    for (QComboBox *combo : xCombos_)
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { Reread(); });
    for (QComboBox *combo : yCombos_)
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { Reread(); });
    // The size is fixed to the layout's hint once all rows exist.
    setFixedSize(sizeHint());
}

void CMeasureSettingsDlg::OnInitDialog()
{
    // Only the chosen quantity's combo shows a scale; the others start empty.
    displaying_ = true;
    // Index -1 empties each combo; displaying_ keeps these changes from reaching Reread.
    for (QComboBox *combo : xCombos_)
        combo->setCurrentIndex(-1);
    for (QComboBox *combo : yCombos_)
        combo->setCurrentIndex(-1);
    displaying_ = false;
    Display();
}

void CMeasureSettingsDlg::Reread()
{
    // Ignores the signals raised by Display's own writes.
    if (displaying_)
        return;
    // Stays -1 when no radio is checked, as a cleared combo reports -1; the model gets all indices
    // and decides.
    int xRadio = -1, yRadio = -1;
    int xIndices[3], yIndices[2];
    for (int i = 0; i < 3; ++i) {
        if (xRadios_[i]->isChecked())
            xRadio = i;
        xIndices[i] = xCombos_[i]->currentIndex();
    }
    for (int i = 0; i < 2; ++i) {
        if (yRadios_[i]->isChecked())
            yRadio = i;
        yIndices[i] = yCombos_[i]->currentIndex();
    }
    settings_.Reread(xRadio, yRadio, xIndices, yIndices);
    Display();
}

void CMeasureSettingsDlg::Display()
{
    displaying_ = true;
    const ChartSettings &v = settings_.Values();
    for (int i = 0; i < 3; ++i) {
        // Requires v.xQuantity in 0..2 and v.yQuantity in 0..1, because they index the combo
        // arrays below.
        xRadios_[i]->setChecked(i == v.xQuantity);
        xCombos_[i]->setEnabled(i == v.xQuantity);
    }
    // Only the chosen combo's index is set; the disabled ones keep whatever they last showed.
    xCombos_[v.xQuantity]->setCurrentIndex(v.xScaleIndex);
    for (int i = 0; i < 2; ++i) {
        yRadios_[i]->setChecked(i == v.yQuantity);
        yCombos_[i]->setEnabled(i == v.yQuantity);
    }
    yCombos_[v.yQuantity]->setCurrentIndex(v.yScaleIndex);
    displaying_ = false;
}

} // namespace hk240
