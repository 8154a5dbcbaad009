#pragma once
// The browser view's settings read from, and its switch written to, the
// settings file's section "WebView".

#include "webview/WebViewSettings.h"

WebViewSettingsReading LoadWebViewSettingsFromStore();
// Stores Enabled alone: the operator switched the view on or off.
void StoreWebViewEnabled(bool enabled);
