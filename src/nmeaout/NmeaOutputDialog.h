#pragma once
// The "NMEA output" dialog: UDP target host and port, TCP server port,
// forwarding of GPS sentences, talker id and sending during playback.

#include <QDialog>

#include "nmeaout/NmeaOutSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class NmeaOutputDialog : public QDialog {
    Q_OBJECT
public:
    explicit NmeaOutputDialog(const NmeaOutSettings& settings, QWidget* parent = nullptr);

    // The settings as entered; valid once the dialog was accepted.
    NmeaOutSettings Settings() const;

    void accept() override;

private:
    // The entered values, or an explanation of what is wrong.
    bool Read(NmeaOutSettings& settings, QString& problem) const;

    QLineEdit* m_udpHost = nullptr;
    QSpinBox* m_udpPort = nullptr;
    QSpinBox* m_tcpPort = nullptr;
    QCheckBox* m_forwardGps = nullptr;
    QLineEdit* m_talker = nullptr;
    QCheckBox* m_duringPlayback = nullptr;
    QLabel* m_problem = nullptr;
};
