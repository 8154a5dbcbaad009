/*
 * Dialog that edits NmeaOutSettings. The constructor fills the widgets from the given settings; a
 * UDP target that does not parse leaves the host empty and the port at kNmeaDefaultPort. Read
 * builds a fresh settings struct from the widgets and reports the first problem. accept only
 * closes the dialog when Read succeeds and otherwise shows the problem in red. Settings returns
 * whatever Read filled in.
 */
#include "nmeaout/NmeaOutputDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "nmeaout/NmeaSentences.h"
#include "platform/Text.h"

NmeaOutputDialog::NmeaOutputDialog(const NmeaOutSettings& settings, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("NMEA output");

    m_udpHost = new QLineEdit(this);
    m_udpHost->setObjectName("udpHost");
    m_udpHost->setPlaceholderText("off");
    m_udpPort = new QSpinBox(this);
    m_udpPort->setObjectName("udpPort");
    // Port 0 is not offered for UDP: an empty host, not a port, switches UDP off.
    m_udpPort->setRange(1, 65535);
    m_udpPort->setValue(kNmeaDefaultPort);
    UdpTarget target;
    if (ParseUdpTarget(settings.udpTarget, target)) {
        m_udpHost->setText(QString::fromLatin1(target.host.c_str()));
        m_udpPort->setValue(target.port);
    }

    m_tcpPort = new QSpinBox(this);
    m_tcpPort->setObjectName("tcpPort");
    m_tcpPort->setRange(0, 65535);
    // The spin box's minimum, 0, is shown as "off", matching "no TCP server".
    m_tcpPort->setSpecialValueText("off");
    m_tcpPort->setValue(settings.tcpPort);

    m_forwardGps = new QCheckBox("Forward the GPS receiver's sentences", this);
    m_forwardGps->setObjectName("forwardGps");
    m_forwardGps->setChecked(settings.forwardGps);

    m_talker = new QLineEdit(QString::fromLatin1(settings.talker.c_str()), this);
    m_talker->setObjectName("talker");
    m_talker->setMaxLength(2);
    m_talker->setMaximumWidth(60);
    // The validator only limits typing to at most two letters; Read still requires exactly two
    // through NormalisedTalker.
    m_talker->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[A-Za-z]{0,2}"), m_talker));

    m_duringPlayback = new QCheckBox("Send also while a data log is played back", this);
    m_duringPlayback->setObjectName("duringPlayback");
    m_duringPlayback->setChecked(settings.duringPlayback);

    auto* note = new QLabel("The UDP host may be a broadcast address (such as 192.168.1.255).\n"
                            "Chart plotters usually listen on port 10110.",
                            this);
    m_problem = new QLabel(this);
    m_problem->setObjectName("problem");
    m_problem->setStyleSheet("color: #b00000");
    // Stays hidden until an accept attempt fails.
    m_problem->hide();

    auto* form = new QFormLayout;
    form->addRow("UDP target host:", m_udpHost);
    form->addRow("UDP target port:", m_udpPort);
    form->addRow("TCP server port:", m_tcpPort);
    form->addRow("Talker id:", m_talker);
    form->addRow(m_forwardGps);
    form->addRow(m_duringPlayback);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &NmeaOutputDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &NmeaOutputDialog::reject);

    setTabOrder(m_udpHost, m_udpPort);
    setTabOrder(m_udpPort, m_tcpPort);
    setTabOrder(m_tcpPort, m_talker);
    setTabOrder(m_talker, m_forwardGps);
    setTabOrder(m_forwardGps, m_duringPlayback);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
}

bool NmeaOutputDialog::Read(NmeaOutSettings& s, QString& problem) const
{
    // Starts from defaults, so nothing from the settings the dialog opened with carries over.
    s = NmeaOutSettings{};
    const std::string host = FromQt(m_udpHost->text().trimmed());
    if (!host.empty()) {
        // An IPv6 address goes in brackets before its port.
        const bool v6 = host.find(':') != std::string::npos && host.front() != '[';
        s.udpTarget = (v6 ? "[" + host + "]" : host) + ":" + std::to_string(m_udpPort->value());
        UdpTarget target;
        // Text such as "[abc" turns into "[abc:10110", which has no "]:" and is rejected.
        if (!ParseUdpTarget(s.udpTarget, target)) {
            problem = "The UDP host is not a host name or address.";
            return false;
        }
    }
    // 0 from the "off" position means no TCP server.
    s.tcpPort = m_tcpPort->value();
    s.forwardGps = m_forwardGps->isChecked();
    s.talker = NormalisedTalker(FromQt(m_talker->text()));
    if (s.talker.empty()) {
        problem = "The talker id must be two letters, such as SD.";
        return false;
    }
    s.duringPlayback = m_duringPlayback->isChecked();
    return true;
}

NmeaOutSettings NmeaOutputDialog::Settings() const
{
    NmeaOutSettings s;
    QString problem;
    // A failed Read is not reported here.
    Read(s, problem);
    return s;
}

void NmeaOutputDialog::accept()
{
    NmeaOutSettings s;
    QString problem;
    // On failure the dialog stays open with the message shown, so the user can correct the field.
    if (!Read(s, problem)) {
        m_problem->setText(problem);
        m_problem->show();
        return;
    }
    QDialog::accept();
}
