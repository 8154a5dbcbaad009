/*
 * Moves the NMEA output settings between the program's settings store and NmeaOutSettings, using
 * keys of the form "NmeaOut/<name>". Loading collects each key's text, or nothing when the key is
 * absent, and hands them to ReadNmeaOutSettings, which applies the defaults and rejections. Saving
 * writes all five keys.
 */
#include "nmeaout/NmeaOutSettingsStore.h"

#include <QSettings>

#include "nmeaout/NmeaSentences.h"
#include "platform/Text.h"
#include "platform/UserSettings.h"

namespace {

QSettings Store()
{
    return UserSettings();
}

QString Key(const char* name)
{
    return QString(kNmeaOutSection) + "/" + name;
}

}  // namespace

NmeaOutSettings LoadNmeaOutSettingsFromStore(std::vector<std::string>& rejected)
{
    const QSettings store = Store();
    const auto text = [&store](const char* name) -> std::optional<std::string> {
        if (!store.contains(Key(name)))
            return std::nullopt;
        // Every value is read back as text, so a stored bool or int is parsed by the same rules as
        // hand-written text.
        return FromQt(store.value(Key(name)).toString());
    };
    NmeaOutTexts texts;
    texts.udpTarget = text("UdpTarget");
    texts.tcpPort = text("TcpPort");
    texts.forwardGps = text("ForwardGps");
    texts.talker = text("Talker");
    texts.duringPlayback = text("DuringPlayback");
    return ReadNmeaOutSettings(texts, rejected);
}

void SaveNmeaOutSettingsToStore(const NmeaOutSettings& settings)
{
    QSettings store = Store();
    store.setValue(Key("UdpTarget"), ToQt(settings.udpTarget));
    // Stored as an int; on load it comes back as text and is parsed again.
    store.setValue(Key("TcpPort"), settings.tcpPort);
    store.setValue(Key("ForwardGps"), settings.forwardGps);
    store.setValue(Key("Talker"), ToQt(settings.talker));
    store.setValue(Key("DuringPlayback"), settings.duringPlayback);
    // Writes the file now rather than when the store object goes away.
    store.sync();
}
