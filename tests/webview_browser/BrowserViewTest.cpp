// The live view's page in a real headless Chromium, fed by the server with
// pings in the operator's palette: the waterfall grows, the depth figure
// shows the ping's depth ("no bottom" when there is none), the alarm shows,
// at desktop and phone width, in day and night colours. The browser is
// driven over its DevTools protocol and each check waits until the page has
// drawn the pings it was sent. The screenshots are kept in the build's
// tests/webview-shots/ to be looked at.

#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "display/Palette.h"
#include "support/DevToolsBrowser.h"
#include "support/TestHooks.h"
#include "webview/WebViewServer.h"

using namespace std::chrono_literals;

namespace {

constexpr int kRows = 488;
constexpr double kRangeM = 20.0;

std::array<uint32_t, kLivePaletteSize> OperatorPalette(int32_t choice)
{
    int32_t planes[3][kPaletteSize] = {};
    FillPalette(choice, planes);
    uint32_t colours[kPaletteSize];
    PaletteColours(planes, colours);
    std::array<uint32_t, kLivePaletteSize> out{};
    std::copy(std::begin(colours), std::end(colours), out.begin());
    return out;
}

// A ping whose column is faint water with the transmit pulse at the top and
// a strong bottom echo at its depth (index 255 is the strongest echo, 0 the
// background).
LivePing Ping(int32_t number, std::optional<double> depthM, bool night)
{
    LivePing p;
    p.ping = number;
    p.timeUtc = "2026-12-15T10:00:00.000Z";
    p.altitudeM = depthM;
    p.temperatureC = 7.25;
    p.pitchDeg = 1.5;
    p.rollDeg = -2.0;
    p.rangeTopM = 0.0;
    p.rangeBottomM = kRangeM;
    p.column.assign(kRows, 4);
    for (int y = 0; y < 12; ++y)
        p.column[static_cast<size_t>(y)] = static_cast<uint8_t>(200 - y * 12);
    if (depthM) {
        const int bottom = static_cast<int>(*depthM / kRangeM * kRows);
        for (int y = bottom; y < kRows; ++y)
            p.column[static_cast<size_t>(y)] = static_cast<uint8_t>(std::max(30, 255 - (y - bottom) * 2));
    }
    p.palette = OperatorPalette(night ? kRainbowBlack : kRainbowWhite);
    p.night = night;
    return p;
}

class BrowserViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString chromium = QStandardPaths::findExecutable("chromium");
        ASSERT_FALSE(chromium.isEmpty()) << "chromium is installed by scripts/setup.sh";
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        WebViewSettings settings;
        settings.port = probe.serverPort();
        probe.close();
        std::string problem;
        ASSERT_TRUE(server.Start(settings, problem)) << problem;
        ASSERT_TRUE(browser.Start(chromium, problem)) << problem;
        shots = QString(QT_TESTCASE_BUILDDIR) + "/webview-shots";
        QDir().mkpath(shots);
    }

    // `burst` pings as soon as a page connects, so what a page shows does
    // not hang on how fast the browser starts.
    void Feed(std::optional<double> depthM, bool night, int burst = 60)
    {
        this->burst = burst;
        QObject::disconnect(feeding);
        feeding = QObject::connect(&server, &WebViewServer::ClientsChanged,
                                   [this, depthM, night](int count) {
                                       if (count > 0)
                                           for (int i = 0; i < this->burst; ++i)
                                               server.OnPing(Ping(++pings, depthM, night));
                                   });
    }

    // Opens the page at width x height (a phone's viewport below 600) and
    // waits until it has drawn the burst it is fed. The page shown before
    // is closed first and its WebSocket seen gone, so each page connects
    // alone and gets one burst.
    void Show(int width, int height)
    {
        browser.Close();
        ASSERT_TRUE(WaitUntil([&] { return server.ClientCount() == 0; }, 10s));
        std::string problem;
        ASSERT_TRUE(browser.Open(QString("http://127.0.0.1:%1/").arg(server.Port()), width, height,
                                 width < 600, problem))
            << problem;
        const QString columns = QString::number(burst);
        QJsonValue seen;
        ASSERT_TRUE(browser.WaitFor("document.getElementById('waterfall').dataset.columns",
                                    [&](const QJsonValue& v) { return v.toString() == columns; }, 30s,
                                    &seen))
            << "columns drawn: " << seen.toString().toStdString() << " of " << burst << "; "
            << browser.LastError();
    }

    QImage Screenshot(const QString& name)
    {
        const QString path = shots + "/" + name + ".png";
        QFile::remove(path);
        const QImage shot = browser.Screenshot();
        shot.save(path);
        return shot.convertToFormat(QImage::Format_RGB32);
    }

    // The columns of the picture that hold the bottom echo's colour.
    static int BottomColumns(const QImage& shot, uint32_t bottom)
    {
        std::set<int> xs;
        for (int y = 0; y < shot.height(); ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(shot.constScanLine(y));
            for (int x = 0; x < shot.width(); ++x)
                if ((line[x] | 0xff000000u) == bottom)
                    xs.insert(x);
        }
        return static_cast<int>(xs.size());
    }

    WebViewServer server;
    DevToolsBrowser browser;
    QString shots;
    QMetaObject::Connection feeding;
    int burst = 0;
    int32_t pings = 0;
};

TEST_F(BrowserViewTest, TheWaterfallGrowsAndTheDepthShows)
{
    Feed(12.34, false);
    ASSERT_NO_FATAL_FAILURE(Show(1280, 800));
    const QString dom = browser.Dom();
    ASSERT_FALSE(dom.isEmpty());
    EXPECT_TRUE(dom.contains("<div id=\"depth\">12.34 m</div>")) << dom.toStdString();
    EXPECT_TRUE(dom.contains("<span id=\"link\" class=\"link up\">Live</span>"));
    EXPECT_TRUE(dom.contains("<td id=\"temp-small\">7.25\u00b0C</td>"));
    EXPECT_TRUE(dom.contains("<td id=\"roll\">-2.0\u00b0</td>"));

    const uint32_t bottom = OperatorPalette(kRainbowWhite)[255] | 0xff000000u;
    Feed(12.34, false, 40);
    ASSERT_NO_FATAL_FAILURE(Show(1280, 800));
    const QImage early = Screenshot("desktop-day-early");
    Feed(12.34, false, 300);
    ASSERT_NO_FATAL_FAILURE(Show(1280, 800));
    const QImage later = Screenshot("desktop-day");
    ASSERT_FALSE(early.isNull());
    ASSERT_FALSE(later.isNull());
    const int before = BottomColumns(early, bottom);
    const int after = BottomColumns(later, bottom);
    // One column of the picture per ping.
    EXPECT_EQ(before, 40);
    EXPECT_EQ(after, 300) << "the waterfall grows with the pings";
}

TEST_F(BrowserViewTest, PhoneWidthNightColoursNoBottomAndTheAlarm)
{
    server.OnAlarm("DEPTH ALARM: shallower than 5.0 m");
    server.OnRecording(true, "D20261215_100000.log");
    for (int i = 0; i < 20; ++i)
        server.OnFix(59.9 + i * 0.0002, 10.7 + i * 0.0003);
    Feed(std::nullopt, true);
    ASSERT_NO_FATAL_FAILURE(Show(390, 844));
    const QString dom = browser.Dom();
    EXPECT_TRUE(dom.contains("<div id=\"depth\">no bottom</div>")) << dom.toStdString();
    EXPECT_TRUE(dom.contains("<body class=\"night\">"));
    EXPECT_TRUE(dom.contains("DEPTH ALARM: shallower than 5.0 m"));
    EXPECT_TRUE(dom.contains("<td id=\"log\">D20261215_100000.log</td>"));

    const QImage phone = Screenshot("phone-night");
    ASSERT_FALSE(phone.isNull());
    EXPECT_EQ(phone.width(), 390);
    // Night colours: no bright pixel on the whole page but the alarm's text.
    int bright = 0;
    for (int y = 0; y < phone.height(); ++y)
        for (int x = 0; x < phone.width(); ++x)
            if (qGray(phone.pixel(x, y)) > 200)
                ++bright;
    EXPECT_LT(bright, phone.width() * phone.height() / 100);
    ASSERT_NO_FATAL_FAILURE(Show(1280, 800));
    Screenshot("desktop-night");
}

TEST_F(BrowserViewTest, PhoneWidthDayAndTheTrack)
{
    for (int i = 0; i < 30; ++i)
        server.OnFix(59.9 + i * 0.0002, 10.7 + (i % 10) * 0.0004);
    server.OnEventMark({1, 3, "2026-12-15T10:00:01.000Z", "wreck"});
    Feed(4.5, false);
    ASSERT_NO_FATAL_FAILURE(Show(390, 844));
    const QString dom = browser.Dom();
    EXPECT_TRUE(dom.contains("<div id=\"depth\">4.50 m</div>")) << dom.toStdString();
    EXPECT_TRUE(dom.contains("59\u00b054.")) << "the position";
    EXPECT_TRUE(dom.contains("wreck"));
    const QImage phone = Screenshot("phone-day");
    ASSERT_FALSE(phone.isNull());
    EXPECT_GT(BottomColumns(phone, OperatorPalette(kRainbowWhite)[255] | 0xff000000u), 0);
}

}  // namespace
