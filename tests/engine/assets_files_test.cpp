// Files read whole at their size: exact bytes, and files whose size is not known up front.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/Resources.h"
#include "support/TempAssets.h"

using engine::Resources;

namespace {

TEST(ReadFile, GivesTheExactBytesOrNothing) {
    const auto dir = testing_support::MakeTempDir("ti-readfile");
    std::string binary;
    for (int i = 0; i < 300000; ++i) binary.push_back(char((i * 7919) & 0xff));  // NULs and all
    std::ofstream(dir / "binary.bin", std::ios::binary) << binary;
    std::ofstream(dir / "empty.txt", std::ios::binary);

    EXPECT_EQ(Resources::ReadFile(dir / "binary.bin"), binary);
    EXPECT_EQ(Resources::ReadFile(dir / "empty.txt"), std::string());
    EXPECT_FALSE(Resources::ReadFile(dir / "missing.txt"));
    EXPECT_FALSE(Resources::ReadFile(dir)) << "a folder is no file";
    // The system's own files say they are empty and are not: read to their end all the same.
    auto status = Resources::ReadFile("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Name:"), std::string::npos);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
