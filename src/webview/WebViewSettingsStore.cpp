/*
 * Reads the WebView section of the user settings into texts and leaves every check to
 * ReadWebViewSettings; the only key written back is Enabled.
 */
#include "webview/WebViewSettingsStore.h"

#include <QSettings>

#include "platform/Text.h"
#include "platform/UserSettings.h"

namespace {

QString Key(const char* name)
{
    return QString(kWebViewSection) + "/" + name;
}

}  // namespace

WebViewSettingsReading LoadWebViewSettingsFromStore()
{
    const QSettings store = UserSettings();
    const auto text = [&store](const char* name) -> std::optional<std::string> {
        // Testing contains keeps an absent key, which takes its default, apart from an empty
        // value, which must pass its rule: an empty Port is refused, while an empty Token is
        // accepted.
        if (!store.contains(Key(name)))
            return std::nullopt;
        return FromQt(store.value(Key(name)).toString());
    };
    WebViewTexts texts;
    texts.enabled = text("Enabled");
    texts.port = text("Port");
    texts.bind = text("Bind");
    texts.token = text("Token");
    texts.maxClients = text("MaxClients");
    return ReadWebViewSettings(texts);
}

void StoreWebViewEnabled(bool enabled)
{
    StoreUserSetting(Key("Enabled"), enabled);
}
