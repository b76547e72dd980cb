/*
 * Builds the program-settings window and ties its controls to a ProgramSettings working copy.
 * Every edit runs OnChange: TakeControls gathers a SettingsForm and passes it to TakeForm, then
 * FillControls writes the resulting state back, so corrections such as the report mask show at
 * once. OnInitDialog finds the logo, makes the values consistent and fills the controls. OnOK
 * takes the controls, turns the login off when it would lock everyone out, and otherwise saves and
 * closes. The measuring-card group stores nothing.
 */
#include "app/program_settings_dlg.h"

#include "app/accelerator_tables.h"
#include "app/profiles_dlg.h"
#include "platform/qt_text.h"
#include "reports/report_logo_paint.h"
#include "series/quantities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace hk240 {

namespace {

const QString TooManyParameters =
    QStringLiteral("Przekroczona maksymalna licza parametrów \n Proszę zaznaczyć 5 parametrów");
const QString TooManyParametersTitle = QStringLiteral("Badanie Wytrzymałości Materiałów KORAX");
const QString WriteFailed = QStringLiteral(
    "Błąd zapisu do pliku konfiguracyjnego HK240.KFG!!!\nUstawienia nie zostały poprawnie zapisane!");
const QString WriteDone =
    QStringLiteral("Zapis kofiguracji programu do pliku  HK240.KFG.\nUstawienia zostały poprawnie zapisane.");
const QString LoginRefused = QStringLiteral(
    "Brak profilu administratora!\nLogowanie nie może zostać włączone, bo nikt nie mógłby się zalogować.");

// The logo stretched over the frame's inside, aspect ratio not kept.
class LogoPreview : public QFrame
{
public:
    // Holds a reference, not a copy: the dialog passes its own logo_, so an image loaded later
    // appears at the next paint, and the image must outlive the frame.
    LogoPreview(QWidget *parent, const QImage &image) : QFrame(parent), image_(image)
    {
        setFrameStyle(QFrame::Box | QFrame::Sunken);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base class draws the frame first; the image then fills only the area inside it.
        QFrame::paintEvent(event);
        if (image_.isNull())
            return;
        QPainter painter(this);
        painter.drawImage(contentsRect(), image_);
    }

private:
    const QImage &image_;
};

// Wide enough to show `characters` of the widest letters whole, with the box's frame and margins.
int FieldWidthFor(const QLineEdit &edit, int characters)
{
    // Takes the wider of a run of W's and a run of M's; for example, 11 characters measures 11 W's
    // and 11 M's and keeps the larger width.
    const QFontMetrics metrics = edit.fontMetrics();
    int text = 0;
    for (QChar wide : {QLatin1Char('W'), QLatin1Char('M')})
        text = std::max(text, metrics.horizontalAdvance(QString(characters, wide)));
    // The box keeps 2 pixels each side of its text and one for the cursor behind the last letter.
    const QMargins margins = edit.textMargins() + edit.contentsMargins();
    const int inner = text + 2 * 2 + 1 + margins.left() + margins.right();
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // Gives the style the frame width, so that sizeFromContents adds the frame to the inner size.
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    return edit.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, metrics.height()), &edit)
        .width();
}

} // namespace

CProgramSettingsDlg::CProgramSettingsDlg(QWidget *parent, const ProgramConfig &config, DataPaths paths,
                                         const AcceleratorTable *keys, const AcceleratorTable *profilesKeys)
    : ModalDialog(parent, keys), profilesKeys_(profilesKeys), paths_(std::move(paths)), settings_(config)
{
    setObjectName(QStringLiteral("programSettings"));
    setWindowTitle(QStringLiteral("Ustawienia programu"));
    auto *layout = new QGridLayout(this);

    // maxLength is the field size minus its terminator (49 for 50-byte fields, 11 for 12-byte
    // ones). Long fields get 24 M-widths, and short ones exactly fit their widest text. The focus
    // check runs OnChange and always returns true.
    auto makeEdit = [&](QWidget *group, int index, const char *objectName, int maxLength) {
        auto *e = new QLineEdit(group);
        e->setObjectName(QString::fromLatin1(objectName));
        e->setMaxLength(maxLength);
        if (maxLength > 11)
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
        else
            e->setMinimumWidth(FieldWidthFor(*e, maxLength));
        // texts_ is indexed by SettingsText, the same order as form.texts and the configuration's
        // fields.
        texts_[index] = e;
        AddFocusCheck(e, [this] {
            OnChange();
            return true;
        });
        return e;
    };

    auto *company = new QGroupBox(QStringLiteral("Dane  i logo firmy"), this);
    auto *companyForm = new QFormLayout(company);
    companyForm->addRow(QStringLiteral("Nazwa:"),
                        makeEdit(company, OwnerNameLine1Text, "ownerNameLine1", 49));
    companyForm->addRow(QString(), makeEdit(company, OwnerNameLine2Text, "ownerNameLine2", 49));
    companyForm->addRow(QStringLiteral("Adres:"), makeEdit(company, OwnerAddressText, "ownerAddress", 49));
    companyForm->addRow(QStringLiteral("Telefon:"), makeEdit(company, OwnerPhoneText, "ownerPhone", 49));
    companyForm->addRow(QStringLiteral("E-mail:"), makeEdit(company, OwnerEmailText, "ownerEmail", 49));
    logoPath_ = new QLineEdit(company);
    logoPath_->setObjectName(QStringLiteral("logoPath"));
    logoPath_->setReadOnly(true);
    companyForm->addRow(QStringLiteral("Logo:"), logoPath_);
    // logo_ is still empty here; OnInitDialog fills it, and the preview reads it by reference.
    preview_ = new LogoPreview(company, logo_);
    preview_->setObjectName(QStringLiteral("logoPreview"));
    preview_->setFixedSize(132, 100);
    companyForm->addRow(QString(), preview_);
    layout->addWidget(company, 0, 0, 2, 1);

    auto addScaleOption = [&](QGroupBox *group, QGridLayout *grid, int row, const ChartQuantity &quantity,
                              const char *name, QRadioButton *&option, QComboBox *&scale) {
        // Items come from scaleItems in order, so a combo position equals the stored scale index
        // that ReadBackIndex checks.
        option = new QRadioButton(QString::fromUtf8(quantity.name), group);
        option->setObjectName(QStringLiteral("%1Option").arg(QString::fromLatin1(name)));
        scale = new QComboBox(group);
        scale->setObjectName(QStringLiteral("%1Scale").arg(QString::fromLatin1(name)));
        for (const char *item : quantity.scaleItems)
            scale->addItem(QString::fromLatin1(item));
        grid->addWidget(option, row, 0);
        grid->addWidget(scale, row, 1);
        // Only clicked is connected for the option, so setChecked in FillControls does not fire
        // it; currentIndexChanged fires on programmatic changes too, which is why FillControls
        // blocks the combos.
        connect(option, &QRadioButton::clicked, this, [this] { OnChange(); });
        connect(scale, &QComboBox::currentIndexChanged, this, [this] { OnChange(); });
    };
    auto *yGroup = new QGroupBox(QStringLiteral("Oś Y"), this);
    auto *yGrid = new QGridLayout(yGroup);
    // The array position is the option number that the form carries (Y: 0 force, 1 stress; X: 0
    // percent, 1 elongation, 2 time), so these rows must stay in this order.
    addScaleOption(yGroup, yGrid, 0, YQuantity(Force), "force", yOptions_[0], yScales_[0]);
    addScaleOption(yGroup, yGrid, 1, YQuantity(Stress), "stress", yOptions_[1], yScales_[1]);
    auto *xGroup = new QGroupBox(QStringLiteral("Oś X"), this);
    auto *xGrid = new QGridLayout(xGroup);
    addScaleOption(xGroup, xGrid, 0, XQuantity(PercentElongation), "percent", xOptions_[0], xScales_[0]);
    addScaleOption(xGroup, xGrid, 1, XQuantity(Elongation), "elongation", xOptions_[1], xScales_[1]);
    addScaleOption(xGroup, xGrid, 2, XQuantity(Time), "time", xOptions_[2], xScales_[2]);
    auto *axes = new QVBoxLayout;
    axes->addWidget(yGroup);
    axes->addWidget(xGroup);

    auto *loginGroup = new QGroupBox(QStringLiteral("Logowanie"), this);
    auto *loginRow = new QHBoxLayout(loginGroup);
    loginActive_ = new QCheckBox(QStringLiteral("Aktywne"), loginGroup);
    loginActive_->setObjectName(QStringLiteral("loginActive"));
    connect(loginActive_, &QCheckBox::clicked, this, [this] { OnChange(); });
    loginRow->addWidget(loginActive_);
    users_ = AddCommandButton(loginRow, QStringLiteral("Użytkownicy <F2>"), cmd::SettingsUsers,
                              QStringLiteral("users"));
    axes->addWidget(loginGroup);
    axes->addStretch();
    layout->addLayout(axes, 0, 1, 2, 1);

    auto *machine = new QGroupBox(QStringLiteral("Maszyna wytrzymałościowa"), this);
    auto *machineForm = new QFormLayout(machine);
    machineForm->addRow(QStringLiteral("Typ urządzenia:"),
                        makeEdit(machine, MachineTypeText, "machineType", 11));
    machineForm->addRow(QStringLiteral("Nr fabryczny:"),
                        makeEdit(machine, MachineSerialNumberText, "machineSerialNumber", 11));
    machineForm->addRow(QStringLiteral("Wytwórca:"), makeEdit(machine, MachineMakerText, "machineMaker", 11));
    auto *sensors = new QGroupBox(QStringLiteral("Czujniki"), this);
    auto *sensorsForm = new QFormLayout(sensors);
    sensorsForm->addRow(QStringLiteral("Czujnik siły:"),
                        makeEdit(sensors, ForceSensorNameText, "forceSensorName", 11));
    sensorsForm->addRow(QStringLiteral("Ekstensometr:"),
                        makeEdit(sensors, ExtensometerNameText, "extensometerName", 11));
    sensorsForm->addRow(QStringLiteral("Enkoder:"), makeEdit(sensors, EncoderNameText, "encoderName", 11));

    auto *report = new QGroupBox(QStringLiteral("Raport"), this);
    auto *reportBox = new QVBoxLayout(report);
    const char *reportTexts[6] = {"Fp1,  Rp1", "Fp0,2,  Rp0,2", "Fp0,05,  Rp0,05",
                                  "FeH, ReH",  "Fm, Rm",        "L0"};
    // Bits are added from 5 down, so L0 is at the top; reportBits_ is indexed by bit number, and
    // only bits 0 and 1 are enabled.
    for (int bit = 5; bit >= 0; --bit) {
        auto *box = new QCheckBox(QString::fromLatin1(reportTexts[bit]), report);
        box->setObjectName(QStringLiteral("reportBit%1").arg(bit));
        box->setEnabled((ReportBitsChangeable >> bit) & 1);
        connect(box, &QCheckBox::clicked, this, [this] { OnChange(); });
        reportBits_[bit] = box;
        reportBox->addWidget(box);
    }
    auto *right = new QVBoxLayout;
    right->addWidget(machine);
    right->addWidget(sensors);
    right->addWidget(report);
    layout->addLayout(right, 0, 2, 2, 1);

    // The measuring card of the old workstation; nothing here stores anything.
    auto *card = new QGroupBox(QStringLiteral("Karta pomiarowa"), this);
    auto *cardForm = new QFormLayout(card);
    // Read-only boxes with no link to any configuration field.
    for (const char *label : {"Typ:", "Nazwa:", "Numer:", "Status:"}) {
        auto *e = new QLineEdit(card);
        e->setReadOnly(true);
        cardForm->addRow(QString::fromUtf8(label), e);
    }
    auto *cardButtons = new QHBoxLayout;
    CommandButtonOptions noCard;
    noCard.enabled = false;
    // Both buttons are disabled; if their commands do arrive, they only refill the controls.
    for (const auto &[text, id, name] : {std::tuple{"Test <Ctrl+T>", cmd::SettingsCardTest, "cardTest"},
                                         std::tuple{"Reset <Ctrl+R>", cmd::SettingsCardReset, "cardReset"}}) {
        AddCommandButton(cardButtons, QString::fromLatin1(text), id, QString::fromLatin1(name), noCard);
        OnCommand(id, [this] { FillControls(); });
    }
    cardForm->addRow(cardButtons);
    layout->addWidget(card, 2, 0);

    auto *buttons = new QHBoxLayout;
    AddCommandButton(buttons, QStringLiteral("Zapisz <F12>"), IdOk, QStringLiteral("save"));
    AddCommandButton(buttons, QStringLiteral("Powrót <Esc>"), IdCancel, QStringLiteral("back"));
    AddCommandButton(buttons, QStringLiteral("Pomoc <F1>"), IdHelp, QStringLiteral("help"));
    layout->addLayout(buttons, 2, 1, 1, 2, Qt::AlignBottom | Qt::AlignRight);

    OnCommand(cmd::SettingsUsers, [this] { OnUsers(); });
}

void CProgramSettingsDlg::OnInitDialog()
{
    // When the found path does not fit its field, the stored path is empty while the image is
    // still loaded and shown.
    const std::string logo = ProgramSettings::FindLogo(paths_.workingDirectory);
    settings_.SetLogoPath(logo);
    if (!logo.empty())
        logo_ = LoadLogoFile(logo);
    // Values are made consistent before filling, so every combo index is within its list.
    settings_.MakeConsistent();
    FillControls();
}

bool CProgramSettingsDlg::TakeControls()
{
    SettingsForm form;
    for (size_t i = 0; i < texts_.size(); ++i)
        form.texts[i] = ToCp1250(texts_[i]->text());
    // With no option checked, xOption stays -1 and TakeForm keeps the stored quantity.
    for (int q = 0; q < 3; ++q)
        if (xOptions_[q]->isChecked()) {
            form.xOption = q;
            form.xPosition = xScales_[q]->currentIndex();
        }
    for (int q = 0; q < 2; ++q)
        if (yOptions_[q]->isChecked()) {
            form.yOption = q;
            form.yPosition = yScales_[q]->currentIndex();
        }
    form.loginActive = loginActive_->isChecked();
    for (int bit = 0; bit < 6; ++bit)
        if (reportBits_[bit]->isChecked())
            form.reportBits |= 1 << bit;
    // By this point TakeForm has already written the texts and axes; false only signals that a
    // message was shown and the state was corrected or refused.
    switch (settings_.TakeForm(form)) {
    case ProgramSettings::TakeResult::MaskCorrected:
        ShowMessage(this, TooManyParameters, TooManyParametersTitle, MessageIcon::Error);
        return false;
    case ProgramSettings::TakeResult::LoginRefused:
        ShowMessage(this, LoginRefused, windowTitle(), MessageIcon::Warning);
        return false;
    case ProgramSettings::TakeResult::Taken:
        break;
    }
    return true;
}

void CProgramSettingsDlg::FillControls()
{
    const SettingsForm form = settings_.Form();
    // This blocks only the dialog's own signals; the combos need their own blockers below so that
    // setCurrentIndex does not re-enter OnChange.
    const QSignalBlocker guard(this);
    // Only a text that changed is written: rewriting the field the focus just entered would drop the
    // selection that lets typing replace it.
    for (size_t i = 0; i < texts_.size(); ++i)
        if (const QString text = FromCp1250(form.texts[i]); texts_[i]->text() != text)
            texts_[i]->setText(text);
    logoPath_->setText(FromCp1250(settings_.Working().logoPath));
    for (int q = 0; q < 3; ++q) {
        const QSignalBlocker block(xScales_[q]);
        // Only the chosen quantity's combo is enabled and repositioned; the others keep their last
        // position.
        xOptions_[q]->setChecked(q == form.xOption);
        xScales_[q]->setEnabled(q == form.xOption);
        if (q == form.xOption)
            xScales_[q]->setCurrentIndex(form.xPosition);
    }
    for (int q = 0; q < 2; ++q) {
        const QSignalBlocker block(yScales_[q]);
        yOptions_[q]->setChecked(q == form.yOption);
        yScales_[q]->setEnabled(q == form.yOption);
        if (q == form.yOption)
            yScales_[q]->setCurrentIndex(form.yPosition);
    }
    loginActive_->setChecked(form.loginActive);
    // The users button follows the stored login state, not the unsaved checkbox.
    users_->setEnabled(settings_.UsersAllowed());
    for (int bit = 0; bit < 6; ++bit)
        reportBits_[bit]->setChecked((form.reportBits >> bit) & 1);
}

void CProgramSettingsDlg::OnChange()
{
    // Stops a nested OnChange, fired while TakeControls or FillControls are running, from taking
    // the controls again.
    if (inChange_)
        return;
    inChange_ = true;
    TakeControls();
    FillControls();
    inChange_ = false;
}

void CProgramSettingsDlg::OnUsers()
{
    // The key reaches this even while the button is disabled.
    if (!settings_.UsersAllowed())
        return;
    // The profiles dialog works on the working copy, so deleted profiles affect
    // HasUsableAdministrator before any save.
    CProfilesDlg profiles(this, profilesKeys_, settings_.Working());
    profiles.DoModal();
}

void CProgramSettingsDlg::OnOK()
{
    // The flag keeps focus checks from running OnChange while OK is taking the controls.
    inChange_ = true;
    const bool taken = TakeControls();
    const bool locksOut = taken && settings_.LoginLocksOut();
    if (locksOut) {
        // Profiles deleted while the login stayed on: nobody could log in at the next start.
        ShowMessage(this, LoginRefused, windowTitle(), MessageIcon::Warning);
        // Turns the login off in the working copy and returns without saving, so the user sees the
        // change and must save again.
        settings_.Working().loginRequired = 0;
    }
    FillControls();
    inChange_ = false;
    if (!taken || locksOut)
        return;
    // The dialog closes with IdOk even when the write fails; the message shown is the only sign of
    // the failure.
    if (settings_.Save(paths_.Config()) != 0)
        ShowMessage(this, WriteFailed, QString(), MessageIcon::Error);
    else
        ShowMessage(this, WriteDone, QString(), MessageIcon::Information);
    EndDialog(IdOk);
}

} // namespace hk240
