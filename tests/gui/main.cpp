#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>

#include <gtest/gtest.h>

// Widgets need a QApplication for the whole run. Without a display (CI, test discovery, which
// runs this binary without the test's environment) Qt's offscreen platform draws into memory.
int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        // Qt complains about a missing runtime folder when run as root; give it a private one.
        const auto dir = std::filesystem::temp_directory_path() / "gui_tests-runtime";
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    // The window remembers choices with QSettings: each run gets a fresh, private place for them,
    // so tests neither read nor change the user's own and start from the defaults.
    std::string config = (std::filesystem::temp_directory_path() / "gui_tests-config-XXXXXX");
    if (mkdtemp(config.data()) == nullptr)
        return 1;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    std::filesystem::remove_all(config);
    return status;
}
