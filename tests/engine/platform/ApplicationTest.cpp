/*
 * Checks that OpenURL passes http and https links to the handler, whatever the case of the scheme,
 * and refuses other schemes or a link with a space. Each of the three refusals leaves one warning.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

using namespace engine;

TEST(Application, OpensOnlyWebLinks) {
    Engine engine;
    std::vector<std::string> opened;
    Application::SetUrlHandler([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    LogCapture log;
    EXPECT_TRUE(Application::OpenURL("https://example.org/privacy"));
    EXPECT_TRUE(Application::OpenURL("HTTP://example.org"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(Application::OpenURL("javascript:alert(1)"));
    EXPECT_FALSE(Application::OpenURL("https://example.org/a b"));
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u);
}
