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

NmeaOutSettings LoadNmeaOutSettingsFromStore()
{
    const QSettings store = Store();
    NmeaOutSettings s;
    s.udpTarget = FromQt(store.value(Key("UdpTarget"), QString()).toString());
    bool ok = false;
    s.tcpPort = store.value(Key("TcpPort"), 0).toInt(&ok);
    if (!ok)
        s.tcpPort = 0;
    s.forwardGps = store.value(Key("ForwardGps"), false).toBool();
    s.talker = FromQt(store.value(Key("Talker"), QString(kDefaultTalker)).toString());
    s.duringPlayback = store.value(Key("DuringPlayback"), false).toBool();
    return SanitisedNmeaOutSettings(s);
}

void SaveNmeaOutSettingsToStore(const NmeaOutSettings& settings)
{
    QSettings store = Store();
    store.setValue(Key("UdpTarget"), ToQt(settings.udpTarget));
    store.setValue(Key("TcpPort"), settings.tcpPort);
    store.setValue(Key("ForwardGps"), settings.forwardGps);
    store.setValue(Key("Talker"), ToQt(settings.talker));
    store.setValue(Key("DuringPlayback"), settings.duringPlayback);
    store.sync();
}
