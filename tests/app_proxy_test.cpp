// The proxy window: its fields as the caster link reads them, and the apply that hands them to
// the HTTP client.
#include "support/WindowBench.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ProxyWindowTest : public ::testing::Test, protected WindowBench {
protected:
    ProxyWindowTest() { open(); }

    void fill(const char* address, const char* port, const char* user, const char* password, bool use) {
        field("ProxyIPMaskEdit")->setText(QLatin1String(address));
        field("ProxyPortEdit")->setText(QLatin1String(port));
        field("ProxyUsernameEdit")->setText(QLatin1String(user));
        field("ProxyPasswordEdit")->setText(QLatin1String(password));
        windows->proxyWindow.findChild<QCheckBox*>(QStringLiteral("EnableProxyCheckBox"))->setChecked(use);
    }
    QLineEdit* field(const char* name) { return windows->proxyWindow.findChild<QLineEdit*>(QLatin1String(name)); }
    void apply() { windows->proxyWindow.findChild<QPushButton*>(QStringLiteral("ProxyApplyButton"))->click(); }
    HttpProxy& http() { return windows->mainWindow.HTTP(); }
};

}  // namespace

TEST_F(ProxyWindowTest, CasterLinkReadsTheFieldsAsTheyStandWithoutApply) {
    EXPECT_EQ(windows->proxyWindow.windowTitle(), "Настройка прокси-сервера");
    EXPECT_EQ(field("ProxyPasswordEdit")->echoMode(), QLineEdit::Password);
    fill("10.1.2.3", "3128", "proxyuser", "proxypass", true);
    const ProxySettings settings = windows->proxyWindow.proxySettings();
    EXPECT_TRUE(settings.use);
    EXPECT_EQ(settings.address, "10.1.2.3");
    EXPECT_EQ(settings.port, "3128");
    EXPECT_EQ(settings.user, "proxyuser");
    EXPECT_EQ(settings.password, "proxypass");
    EXPECT_FALSE(http().isSet());
    EXPECT_EQ(http().networkProxy().type(), QNetworkProxy::NoProxy);
}

TEST_F(ProxyWindowTest, ApplySetsTheHttpClientAndAnUncheckedApplyKeepsIt) {
    fill("10.1.2.3", "3128", "proxyuser", "proxypass", true);
    apply();
    EXPECT_EQ(http().server, "10.1.2.3");
    EXPECT_EQ(http().port, 3128);
    EXPECT_EQ(http().username, "proxyuser");
    EXPECT_EQ(http().password, "proxypass");
    EXPECT_TRUE(http().basicAuthentication);
    EXPECT_EQ(http().networkProxy().type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(http().networkProxy().user(), "proxyuser");

    fill("10.9.9.9", "8080", "other", "other", false);
    apply();
    EXPECT_EQ(http().server, "10.1.2.3");
    EXPECT_EQ(http().port, 3128);
    EXPECT_EQ(http().username, "proxyuser");
    EXPECT_FALSE(windows->proxyWindow.proxySettings().use);
    EXPECT_TRUE(prompt.exceptions.empty());
}

TEST_F(ProxyWindowTest, NonNumericPortIsReportedAfterUserAndPasswordWereSet) {
    fill("10.1.2.3", "31x8", "proxyuser", "proxypass", true);
    windows->proxyWindow.show();
    apply();
    EXPECT_FALSE(windows->proxyWindow.isVisible());
    ASSERT_EQ(prompt.exceptions.size(), 1u);
    EXPECT_EQ(prompt.exceptions[0], "'31x8' is not a valid integer value");
    EXPECT_EQ(http().username, "proxyuser");
    EXPECT_EQ(http().password, "proxypass");
    EXPECT_EQ(http().port, 0);
    EXPECT_TRUE(http().server.isEmpty());
    EXPECT_FALSE(http().basicAuthentication);
}

// A proxy by name, typed into the address field as an operator would: the mask gives way, and the
// caster link and the HTTP client both get the name.
TEST_F(ProxyWindowTest, AHostNameIsTakenByTheCasterLinkAndTheHttpClient) {
    fill("", "3128", "rover.engineer.42@survey-net.example.org", "proxypass", true);
    QLineEdit* address = field("ProxyIPMaskEdit");
    address->clear();
    address->home(false);
    QTest::keyClicks(address, "proxy-01.lab.example");
    EXPECT_EQ(windows->proxyWindow.proxySettings().address, "proxy-01.lab.example");
    EXPECT_EQ(windows->proxyWindow.proxySettings().user, "rover.engineer.42@survey-net.example.org");
    apply();
    EXPECT_EQ(http().server, "proxy-01.lab.example");
    EXPECT_EQ(http().networkProxy().hostName(), "proxy-01.lab.example");
    EXPECT_EQ(http().networkProxy().port(), 3128);
    EXPECT_TRUE(prompt.exceptions.empty());

    // Emptied, the field is the address mask again.
    EXPECT_TRUE(address->inputMask().isEmpty());
    address->selectAll();
    QTest::keyClick(address, Qt::Key_Backspace);
    EXPECT_FALSE(address->inputMask().isEmpty());
}
