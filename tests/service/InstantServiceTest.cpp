#include "ServiceFixture.h"

#include "support/SambaServer.h"

#include <functional>

namespace zolvarin::test {
namespace {

// The settings with instant channels on and a period of an hour: a file that
// arrives before any cycle has begun was run by its change.
const std::string kInstantSettings = "[ANY]\r\nYesProt=1\r\nNameProt=log.txt\r\n"
                                     "[TimeCycle]\r\nTypeTime=0\r\nValueTime=60\r\n"
                                     "[Instant]\r\nInstantChannels=1\r\n";

class InstantServiceTest : public ServiceFixture
{
protected:
    // The watches follow the channel list on a beat of their own: a file
    // put before the first watch is set up waits for the period. So `put`
    // puts a new file every quarter of a second until one reaches the
    // folder `to`.
    bool oneArrives(const std::function<void(const std::string &name)> &put, const std::string &to)
    {
        int written = 0;
        int polls = 0;
        return Eventually([&] {
            for (int i = 0; i < written; ++i)
                if (data.exists(to + "/f" + std::to_string(i) + ".txt"))
                    return true;
            if (polls++ % 12 == 0)
                put("f" + std::to_string(written++) + ".txt");
            return false;
        });
    }
};

TEST_F(InstantServiceTest, AFileWrittenIntoALocalFromFolderArrivesLongBeforeThePeriod)
{
    data.makeFolder("in");
    data.makeFolder("out");
    writeFolder({{"local", true, definition("0", "in", "out")}});
    files.write("Zolvarin.ini", kInstantSettings);

    ServiceProcess service(inFolder());
    ASSERT_TRUE(service.waitUntilScanning()) << service.errorOutput();
    EXPECT_TRUE(oneArrives([&](const std::string &name) { data.write("in/" + name, name); }, "out"))
        << service.errorOutput();
    EXPECT_EQ(cyclesLogged(), 0);
    EXPECT_EQ(files.read("log.txt").find(cp1251Text(u"Наблюдение")), std::string::npos);
}

TEST_F(InstantServiceTest, AFilePutOnAFromShareArrivesLongBeforeThePeriod)
{
    SambaServer server;
    ASSERT_FALSE(HasFatalFailure());
    data.makeFolder("sent");
    data.makeFolder("out");
    writeFolder({{"share", true, definition("0", server.uncPath(), "out", SambaServer::password)}});
    files.write("Zolvarin.ini", kInstantSettings);

    ServiceProcess service(inFolder());
    ASSERT_TRUE(service.waitUntilScanning()) << service.errorOutput();
    const auto putOnShare = [&](const std::string &name) {
        data.write("sent/" + name, name);
        server.runClient("lcd " + data.path("sent") + "; put " + name);
    };
    EXPECT_TRUE(oneArrives(putOnShare, "out")) << service.errorOutput();
    EXPECT_EQ(cyclesLogged(), 0);
    EXPECT_EQ(files.read("log.txt").find(cp1251Text(u"Наблюдение")), std::string::npos);
    EXPECT_EQ(service.errorOutput().find(SambaServer::password), std::string::npos);
}

} // namespace
} // namespace zolvarin::test
