#include "frmAboutAdmin.h"

#include "Session.h"
#include "ModuleImages.h"
#include "data/ITintset.h"
#include "data/Trap.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace {

const QString aboutWindow = QStringLiteral("frmAboutAdmin");

// Where the system keeps its system-information tool: the tool's full path,
// or else the folder that holds it.
const QString sysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString sysInfoPathValue = QStringLiteral("PATH");
const QString sysInfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString sysInfoLocationValue = QStringLiteral("MSINFO");
const QString sysInfoProgram = QStringLiteral("MSINFO32.EXE");

const QString notice = QStringLiteral("Copyright \u00A9 Orvane Software Systems. All rights reserved.");
const QString warning = QStringLiteral(
    "Warning: Orvane Vendral and its documents belong to Orvane Software Systems and are protected by copyright "
    "law. You may not copy, distribute, change or resell this program, or any part of it, without the written "
    "permission of Orvane Software Systems. Copies made without that permission break the licence under which "
    "the program is supplied and will be pursued under the law.");

}

frmAboutAdmin::frmAboutAdmin(const Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(aboutWindow);
    setWindowTitle(QStringLiteral("About MyApp"));
    createControls();
    // Form_Load runs under a trap, so a failure there is reported while the dialog still opens
    // with its placeholder texts.
    trap(aboutWindow, QStringLiteral("Form_Load"), [this] { Form_Load(); });
}

void frmAboutAdmin::createControls()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ModuleImages::image(QStringLiteral("Logo")).pixmap(48, 48));
    // These texts are placeholders; Form_Load sets the real ones.
    lblTitle = new QLabel(QStringLiteral("Application Title"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblCopyRights = new QLabel(QStringLiteral("Copy Rights"), this);
    lblCopyRights->setObjectName(QStringLiteral("lblCopyRights"));
    lblDisclaimer = new QLabel(QStringLiteral("Warning: ..."), this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    // The minimum width gives the wrapped warning a line length; with the fixed-size layout this
    // fixes the dialog's height.
    lblDisclaimer->setMinimumWidth(400);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter presses OK.
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(cmdOK, &QPushButton::clicked, this, &frmAboutAdmin::cmdOk_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAboutAdmin::cmdSysInfo_Click);

    auto *texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblCopyRights);
    texts->addSpacing(12);
    texts->addWidget(lblDisclaimer);
    auto *top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    // The window takes the height its wrapped warning needs.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmAboutAdmin::Form_Load()
{
    setWindowTitle(QStringLiteral("About Orvane Vendral"));
    // The tint set is applied only when that component was created.
    if (m_session.gobjTintset)
        m_session.gobjTintset->Applytintset(this);
    lblTitle->setText(QStringLiteral("Orvane Vendral Version 4.0"));
    lblCopyRights->setText(notice);
    lblDisclaimer->setText(warning);
}

void frmAboutAdmin::cmdOk_Click()
{
    trap(aboutWindow, QStringLiteral("cmdOk_Click"), [this] { accept(); });
}

void frmAboutAdmin::cmdSysInfo_Click()
{
    trap(aboutWindow, QStringLiteral("cmdSysInfo_Click"), [this] { StartSysInfo(); });
}

void frmAboutAdmin::StartSysInfo()
{
    try {
        QString path;
        // The first key names the tool's full path, which is started as it stands.
        if (GetKeyValue(sysInfoKey, sysInfoPathValue, path)) {
            Shell::current().startProgram(path);
            return;
        }
        if (GetKeyValue(sysInfoLocationKey, sysInfoLocationValue, path)) {
            // The second key names only a folder; the tool's file name is joined to it and started
            // only if that file exists.
            const QString program = QDir(path).filePath(sysInfoProgram);
            if (QFileInfo::exists(program)) {
                Shell::current().startProgram(program);
                return;
            }
        }
    } catch (const std::exception &) {
        // A tool that cannot be started is as good as none: the message below says so.
    }
    // Reached when neither key gives a tool, or when starting one threw.
    msgBox(QStringLiteral("System Information Is Unavailable At This Time"), MsgButtons::OK, MsgIcon::None,
           m_session.gstrMsgTitle);
}

bool frmAboutAdmin::GetKeyValue(const QString &KeyName, const QString &SubKeyRef, QString &KeyVal)
{
    const std::optional<RegistryValue> value = Registry::current().localMachineValue(KeyName, SubKeyRef);
    // An absent value clears KeyVal and returns false.
    if (!value) {
        KeyVal.clear();
        return false;
    }
    // A value of a type keyValueText cannot read still returns true, but leaves KeyVal as it was.
    if (const std::optional<QString> text = keyValueText(*value))
        KeyVal = *text;
    return true;
}

std::optional<QString> frmAboutAdmin::keyValueText(const RegistryValue &value)
{
    switch (value.type) {
    case RegistryValue::String: {
        // String data is decoded as UTF-16 little-endian.
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        const QString text = utf16.decode(value.data);
        // The stored string ends at its terminating zero, when it has one.
        const qsizetype end = text.indexOf(QChar(u'\0'));
        return end < 0 ? text : text.left(end);
    }
    case RegistryValue::DoubleWord: {
        // A double word is stored with its lowest byte first.
        quint32 number = 0;
        // Reads at most four bytes, from the last down to the first. Bytes 01 02 00 00 give
        // 0x0201, which is 513; shorter data gives a smaller number.
        for (qsizetype i = qMin<qsizetype>(value.data.size(), 4) - 1; i >= 0; --i)
            number = (number << 8) | quint8(value.data.at(i));
        return QString::number(number);
    }
    default:
        // Any other value type has no text.
        return std::nullopt;
    }
}

#include "moc_frmAboutAdmin.cpp"
