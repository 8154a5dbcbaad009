#pragma once
// Where the session stands: connected or not, the connect sequence under
// way, the GPS channel's port number, and whether the operator is leaving
// the program. The connect sequence writes it; the intake, the playback
// loops, the readout and the port monitor read it.

#include <cstdint>

class ConnectionState {
public:
    // 1 once the connect sequence has finished, 0 when disconnected.
    int32_t Connected() const { return m_Connected; }
    void SetConnected(int32_t connected) { m_Connected = connected; }

    // From the opening of the instrument channel until the sequence ends.
    bool ConnectInProgress() const { return m_ConnectInProgress == 1; }
    void BeginConnect() { m_ConnectInProgress = 1; }
    // The sequence ended: connected when it finished, not when it gave up.
    void EndConnect(bool connected)
    {
        if (connected)
            m_Connected = 1;
        m_ConnectInProgress = 0;
    }

    // Lines come from the instrument (connected, or the connect sequence
    // under way) rather than from a played file.
    bool Live() const { return m_Connected == 1 || m_ConnectInProgress == 1; }

    // The Connect button as the sequence leaves it: whether its next press
    // disconnects (from the moment a connect opens its log until the
    // disconnect) and whether it is held (a press runs, or a file plays).
    // The button's caption and state show these; nothing reads them back.
    bool NextPressDisconnects() const { return m_NextPressDisconnects; }
    void SetNextPressDisconnects(bool disconnects) { m_NextPressDisconnects = disconnects; }
    bool ButtonHeld() const { return m_ButtonHeld; }
    void SetButtonHeld(bool held) { m_ButtonHeld = held; }

    // The GPS channel's port number; 0 while no receiver is part of the
    // session. A disconnect keeps it until the next connect.
    int32_t GpsPort() const { return m_GpsPort; }
    void SetGpsPort(int32_t port) { m_GpsPort = port; }

    // A counter: the close box adds 1 and the Exit it triggers adds 1; above
    // 0 the waiting loops stop.
    int32_t QuitRequest() const { return m_QuitRequest; }
    bool Leaving() const { return m_QuitRequest > 0; }
    void AddQuitRequest() { ++m_QuitRequest; }
    void ClearQuitRequest() { m_QuitRequest = 0; }

private:
    int32_t m_Connected = 0;
    int32_t m_ConnectInProgress = 0;
    int32_t m_GpsPort = 0;
    int32_t m_QuitRequest = 0;
    bool m_NextPressDisconnects = false;
    bool m_ButtonHeld = false;
};
