#pragma once
// A headless Chromium driven over its DevTools protocol, for the tests of
// the live view's page: one page at a time, opened at a chosen viewport,
// with JavaScript evaluated in it to wait on what the page shows, and its
// screenshot. Every call waits on the browser's answer with a deadline.
// The browser listens on 127.0.0.1 only; it runs with a fresh profile that
// is removed with it.

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QWebSocket;

class DevToolsBrowser {
public:
    DevToolsBrowser();
    ~DevToolsBrowser();
    DevToolsBrowser(const DevToolsBrowser&) = delete;
    DevToolsBrowser& operator=(const DevToolsBrowser&) = delete;

    // Starts `chromium` and connects to its DevTools endpoint; false with
    // the reason in `error`.
    bool Start(const QString& chromium, std::string& error,
               std::chrono::milliseconds timeout = std::chrono::seconds(60));

    // Opens `url` in a new page whose viewport is width x height CSS pixels
    // at scale 1 (`mobile` for a phone's viewport rules). A page opened
    // before is closed first.
    bool Open(const QString& url, int width, int height, bool mobile, std::string& error);
    // Closes the open page (its WebSockets with it).
    void Close();

    // The value of `expression` in the open page, or nothing (with the
    // reason in LastError()) when it threw or the browser did not answer.
    std::optional<QJsonValue> Evaluate(const QString& expression);
    // Evaluates `expression` until `done` holds on its value or `timeout`
    // passes; the last value seen is left in `last`.
    bool WaitFor(const QString& expression, const std::function<bool(const QJsonValue&)>& done,
                 std::chrono::milliseconds timeout, QJsonValue* last = nullptr);
    // The open page's whole document as HTML.
    QString Dom();
    // A PNG screenshot of the open page's viewport, decoded (null when the
    // browser failed).
    QImage Screenshot();

    const std::string& LastError() const { return m_Error; }

private:
    // Sends one command (to the open page's session when `onPage`) and
    // waits for its result; nothing on an error answer or at the deadline.
    std::optional<QJsonObject> Call(const QString& method, const QJsonObject& params, bool onPage,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(30));
    void OnMessage(const QString& text);

    QTemporaryDir m_Profile;
    QProcess m_Process;
    std::unique_ptr<QWebSocket> m_Socket;
    std::map<int, QJsonObject> m_Answers;
    int m_NextId = 1;
    QString m_Target;
    QString m_Session;
    std::string m_Error;
};
