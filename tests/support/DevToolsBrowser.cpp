/*
 * Drives a headless Chromium over the DevTools protocol for the tests. Start launches the browser
 * with a throwaway profile, reads the WebSocket endpoint it prints on standard error, and
 * connects. Call sends one JSON command under a fresh id and waits through WaitUntil until
 * OnMessage has filed the answer under that id, the browser exits, or time runs out; each failure
 * leaves its reason in m_Error. Open needs a started browser: it creates and attaches a page and
 * keeps its session id, so Evaluate, WaitFor, Dom and Screenshot reach that page. Close drops the
 * page, and the destructor stops the socket and the process.
 */
#include "support/DevToolsBrowser.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QWebSocket>

#include "support/TestHooks.h"

using namespace std::chrono_literals;

DevToolsBrowser::DevToolsBrowser() = default;

DevToolsBrowser::~DevToolsBrowser()
{
    // Signals are disconnected before the abort, so no message reaches OnMessage, whose lambda
    // captures this, while the object is being destroyed.
    if (m_Socket) {
        m_Socket->disconnect();
        m_Socket->abort();
    }
    // A polite terminate gets 5 s before the process is killed.
    if (m_Process.state() != QProcess::NotRunning) {
        m_Process.terminate();
        if (!m_Process.waitForFinished(5000)) {
            m_Process.kill();
            m_Process.waitForFinished(5000);
        }
    }
}

bool DevToolsBrowser::Start(const QString& chromium, std::string& error, std::chrono::milliseconds timeout)
{
    if (!m_Profile.isValid()) {
        error = "no temporary folder for the browser's profile";
        return false;
    }
    // Pages are never throttled as background tabs: the tests wait on what
    // they draw.
    const QStringList args{"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                           "--no-first-run", "--disable-background-networking",
                           "--disable-component-update", "--disable-sync", "--hide-scrollbars",
                           "--disable-background-timer-throttling",
                           "--disable-renderer-backgrounding",
                           "--disable-backgrounding-occluded-windows",
                           "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
                           "--user-data-dir=" + m_Profile.path(), "about:blank"};
    // Standard output is thrown away, and standard error stays a pipe because the endpoint is read
    // from it.
    m_Process.setProcessChannelMode(QProcess::SeparateChannels);
    m_Process.setStandardOutputFile(QProcess::nullDevice());
    m_Process.start(chromium, args);

    // The endpoint is announced on standard error.
    static const QRegularExpression announce("DevTools listening on (ws://\\S+)");
    QByteArray said;
    QString endpoint;
    // Standard error is gathered across polls because the announcement may arrive in pieces; each
    // poll matches the whole text so far. The wait also ends early if the browser exits, since
    // then no endpoint can come.
    WaitUntil([&] {
        said += m_Process.readAllStandardError();
        const QRegularExpressionMatch match = announce.match(QString::fromUtf8(said));
        if (match.hasMatch())
            endpoint = match.captured(1);
        return !endpoint.isEmpty() || m_Process.state() == QProcess::NotRunning;
    }, timeout);
    if (endpoint.isEmpty()) {
        error = "chromium did not announce its DevTools endpoint; it said: " + said.toStdString();
        return false;
    }

    // With the debugging port set to 0 the browser picks a free port, so the endpoint is known
    // only from its announcement.
    m_Socket = std::make_unique<QWebSocket>();
    // DevTools answers can be large (screenshots).
    m_Socket->setMaxAllowedIncomingMessageSize(256 * 1024 * 1024);
    QObject::connect(m_Socket.get(), &QWebSocket::textMessageReceived,
                     [this](const QString& text) { OnMessage(text); });
    // Opening is asynchronous; the connection is ready only at ConnectedState.
    m_Socket->open(QUrl(endpoint));
    if (!WaitUntil([&] { return m_Socket->state() == QAbstractSocket::ConnectedState; }, timeout)) {
        error = "no WebSocket connection to " + endpoint.toStdString() + ": " +
                m_Socket->errorString().toStdString();
        return false;
    }
    return true;
}

void DevToolsBrowser::OnMessage(const QString& text)
{
    // Text that is not a JSON object parses to an empty object, which has no id and is dropped.
    // Only answers carry an id, and a repeated id overwrites the earlier answer.
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    if (message.contains("id"))
        m_Answers[message.value("id").toInt()] = message;
    // Events are not needed: the tests poll the page's state.
}

std::optional<QJsonObject> DevToolsBrowser::Call(const QString& method, const QJsonObject& params,
                                                 bool onPage, std::chrono::milliseconds timeout)
{
    if (!m_Socket || m_Socket->state() != QAbstractSocket::ConnectedState) {
        m_Error = "the browser is not connected";
        return std::nullopt;
    }
    if (onPage && m_Session.isEmpty()) {
        m_Error = "no page is open";
        return std::nullopt;
    }
    // Each call takes the next id, so an answer cannot be mistaken for one to another command.
    const int id = m_NextId++;
    QJsonObject command{{"id", id}, {"method", method}, {"params", params}};
    if (onPage)
        command["sessionId"] = m_Session;
    m_Socket->sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
    // The wait ends on either condition, and the check below tells an answer apart from a browser
    // that exited.
    if (!WaitUntil([&] { return m_Answers.count(id) > 0 || m_Process.state() == QProcess::NotRunning; },
                   timeout)) {
        m_Error = method.toStdString() + ": no answer from the browser";
        return std::nullopt;
    }
    if (!m_Answers.count(id)) {
        m_Error = method.toStdString() + ": the browser ended";
        return std::nullopt;
    }
    // The answer is removed, so the map keeps only answers that no call has claimed yet.
    const QJsonObject answer = m_Answers[id];
    m_Answers.erase(id);
    if (answer.contains("error")) {
        m_Error = method.toStdString() + ": " +
                  QJsonDocument(answer.value("error").toObject()).toJson(QJsonDocument::Compact).toStdString();
        return std::nullopt;
    }
    return answer.value("result").toObject();
}

bool DevToolsBrowser::Open(const QString& url, int width, int height, bool mobile, std::string& error)
{
    Close();
    // The page starts blank so that the viewport can be set before the real URL loads.
    const auto created = Call("Target.createTarget", {{"url", "about:blank"}}, false);
    if (!created) {
        error = m_Error;
        return false;
    }
    m_Target = created->value("targetId").toString();
    const auto attached =
        Call("Target.attachToTarget", {{"targetId", m_Target}, {"flatten", true}}, false);
    if (!attached) {
        error = m_Error;
        return false;
    }
    m_Session = attached->value("sessionId").toString();
    // The viewport is set before the page loads, so it lays out once at
    // its size.
    const QJsonObject metrics{{"width", width}, {"height", height}, {"deviceScaleFactor", 1},
                              {"mobile", mobile}};
    // Short-circuiting means navigation is never sent if the viewport could not be set.
    if (!Call("Emulation.setDeviceMetricsOverride", metrics, true) ||
        !Call("Page.navigate", {{"url", url}}, true)) {
        error = m_Error;
        return false;
    }
    return true;
}

void DevToolsBrowser::Close()
{
    if (m_Target.isEmpty())
        return;
    // The close result is ignored: target and session are cleared either way, so a later Open
    // starts clean.
    Call("Target.closeTarget", {{"targetId", m_Target}}, false);
    m_Target.clear();
    m_Session.clear();
}

std::optional<QJsonValue> DevToolsBrowser::Evaluate(const QString& expression)
{
    // ReturnByValue asks for the result as plain JSON rather than a handle to a remote object.
    const auto result =
        Call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}}, true);
    if (!result)
        return std::nullopt;
    // An exception thrown in the page still comes back as a successful answer, so it has to be
    // checked here.
    if (result->contains("exceptionDetails")) {
        m_Error = expression.toStdString() + " threw: " +
                  QJsonDocument(result->value("exceptionDetails").toObject())
                      .toJson(QJsonDocument::Compact)
                      .toStdString();
        return std::nullopt;
    }
    return result->value("result").toObject().value("value");
}

bool DevToolsBrowser::WaitFor(const QString& expression, const std::function<bool(const QJsonValue&)>& done,
                              std::chrono::milliseconds timeout, QJsonValue* last)
{
    QJsonValue seen;
    // A failed evaluation counts as not done. Seen keeps the last value that did evaluate, so a
    // caller can report what the page showed when the wait gave up.
    const bool held = WaitUntil([&] {
        // A page still loading may not have the element yet: that is
        // simply not done.
        const auto value = Evaluate(expression);
        if (value)
            seen = *value;
        return value && done(*value);
    }, timeout);
    if (last)
        *last = seen;
    return held;
}

QString DevToolsBrowser::Dom()
{
    const auto html = Evaluate("document.documentElement.outerHTML");
    // A failure returns an empty string, the same as an empty page would.
    return html ? html->toString() : QString();
}

QImage DevToolsBrowser::Screenshot()
{
    const auto shot = Call("Page.captureScreenshot", {{"format", "png"}}, true);
    if (!shot)
        return {};
    // The image arrives as base64 PNG; a failed capture or decode gives a null image.
    return QImage::fromData(QByteArray::fromBase64(shot->value("data").toString().toLatin1()), "PNG");
}
