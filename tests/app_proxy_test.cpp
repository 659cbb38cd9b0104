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
    std::optional<Proxy>& http() { return windows->mainWindow.HTTP(); }
};

}  // namespace

TEST_F(ProxyWindowTest, CasterLinkReadsTheFieldsAsTheyStandWithoutApply) {
    EXPECT_EQ(windows->proxyWindow.windowTitle(), "Настройка прокси-сервера");
    EXPECT_EQ(field("ProxyPasswordEdit")->echoMode(), QLineEdit::Password);
    fill("10.1.2.3", "3128", "proxyuser", "proxypass", true);
    const ProxySettings settings = windows->proxyWindow.proxySettings();
    ASSERT_TRUE(settings.proxy) << settings.problem;
    EXPECT_EQ(settings.proxy->host, "10.1.2.3");
    EXPECT_EQ(settings.proxy->port, 3128);
    EXPECT_EQ(settings.proxy->user, "proxyuser");
    EXPECT_EQ(settings.proxy->password, "proxypass");
    EXPECT_FALSE(http());

    fill("10.1.2.3", "3128", "proxyuser", "proxypass", false);
    EXPECT_FALSE(windows->proxyWindow.proxySettings().proxy);
    EXPECT_TRUE(windows->proxyWindow.proxySettings().problem.empty());
}

TEST_F(ProxyWindowTest, ApplySetsTheHttpClientAndAnUncheckedApplyKeepsIt) {
    fill("10.1.2.3", "3128", "proxyuser", "proxypass", true);
    apply();
    ASSERT_TRUE(http());
    EXPECT_EQ(http()->host, "10.1.2.3");
    EXPECT_EQ(http()->port, 3128);
    EXPECT_EQ(http()->user, "proxyuser");
    EXPECT_EQ(http()->password, "proxypass");

    fill("10.9.9.9", "8080", "other", "other", false);
    apply();
    ASSERT_TRUE(http());
    EXPECT_EQ(http()->host, "10.1.2.3");
    EXPECT_EQ(http()->port, 3128);
    EXPECT_EQ(http()->user, "proxyuser");
    EXPECT_FALSE(windows->proxyWindow.proxySettings().proxy);
    EXPECT_TRUE(prompt.exceptions.empty());
}

// The address mask's blanks and leading zeros, which a proxy host name cannot hold, are read as
// the caster link reads them.
TEST_F(ProxyWindowTest, TheMaskedAddressReachesTheHttpClientAsFourNumbers) {
    fill("010.  1.  2.003", "03128", "", "", true);
    apply();
    ASSERT_TRUE(http());
    EXPECT_EQ(http()->host, "10.1.2.3");
    EXPECT_EQ(http()->port, 3128);
    EXPECT_EQ(windows->proxyWindow.proxySettings().proxy->host, "10.1.2.3");
}

// A field that does not read is shown and changes nothing: the HTTP client keeps the whole proxy
// applied before, never the new credentials with the old proxy.
TEST_F(ProxyWindowTest, AnApplyWithAWrongFieldKeepsTheProxyAppliedBefore) {
    fill("10.1.2.3", "3128", "proxyuser", "proxypass", true);
    apply();
    const struct {
        const char* address;
        const char* port;
        const char* user;
        const char* problem;
    } cases[] = {
        {"10.9.9.9", "31x8", "newuser", "proxy port \"31x8\" is not a number"},
        {"10.9.9.9", "", "newuser", "proxy port is empty"},
        {"10.9.9.9", "70000", "newuser", "proxy port 70000 is above 65535"},
        {"   .   .   .   ", "8080", "newuser", nullptr},
        {"10.9.9.9", "8080", "new:user", "proxy user name holds a colon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        prompt.exceptions.clear();
        fill(c.address, c.port, c.user, "newpass", true);
        windows->proxyWindow.show();
        apply();
        EXPECT_FALSE(windows->proxyWindow.isVisible());
        ASSERT_EQ(prompt.exceptions.size(), 1u);
        if (c.problem) {
            EXPECT_EQ(prompt.exceptions[0], c.problem);
        }
        EXPECT_EQ(prompt.exceptions[0], windows->proxyWindow.proxySettings().problem);
        ASSERT_TRUE(http());
        EXPECT_EQ(http()->host, "10.1.2.3");
        EXPECT_EQ(http()->user, "proxyuser");
        EXPECT_EQ(http()->password, "proxypass");
    }
}

// A proxy by name, typed into the address field as an operator would: the mask gives way, and the
// caster link and the HTTP client both get the name.
TEST_F(ProxyWindowTest, AHostNameIsTakenByTheCasterLinkAndTheHttpClient) {
    fill("", "3128", "rover.engineer.42@survey-net.example.org", "proxypass", true);
    QLineEdit* address = field("ProxyIPMaskEdit");
    address->clear();
    address->home(false);
    QTest::keyClicks(address, "proxy-01.lab.example");
    const ProxySettings settings = windows->proxyWindow.proxySettings();
    ASSERT_TRUE(settings.proxy) << settings.problem;
    EXPECT_EQ(settings.proxy->host, "proxy-01.lab.example");
    EXPECT_EQ(settings.proxy->user, "rover.engineer.42@survey-net.example.org");
    apply();
    ASSERT_TRUE(http());
    EXPECT_EQ(http()->host, "proxy-01.lab.example");
    EXPECT_EQ(http()->port, 3128);
    EXPECT_TRUE(prompt.exceptions.empty());

    // Emptied, the field is the address mask again.
    EXPECT_TRUE(address->inputMask().isEmpty());
    address->selectAll();
    QTest::keyClick(address, Qt::Key_Backspace);
    EXPECT_FALSE(address->inputMask().isEmpty());
}
