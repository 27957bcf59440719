// The control channel on a Unix-domain socket: commands from several clients, each answered on its own connection,
// events to every client, and quit; standard input is then not the channel.
#include "ManagerTestSupport.h"

#include "support/Harness.h"
#include "support/LineReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/un.h>

using namespace managertest;
using nlohmann::json;
using testsupport::KelvorFixture;

namespace {

// One connection to the control socket, closed by the destructor. A copy would close the same
// descriptor twice, so the tests pass these clients by pointer.
class ControlClient {
public:
    explicit ControlClient(const std::string& path)
    {
        // A gtest ASSERT cannot be used in a constructor, so the result is kept for the test to
        // assert through Connected().
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a {};
        a.sun_family = AF_UNIX;
        // snprintf cuts a path that does not fit sun_path, and the connect would then go to
        // another name; the temporary folder's path must stay short.
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
        connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    }
    ~ControlClient() { close(fd_); }
    bool Connected() const { return connected_; }
    void Send(const json& command)
    {
        const std::string line = command.dump() + "\n";
        // MSG_NOSIGNAL turns a write to a closed connection into a failed assertion instead of a
        // SIGPIPE that ends the test process. The newline marks the end of the command.
        ASSERT_EQ(send(fd_, line.data(), line.size(), MSG_NOSIGNAL), static_cast<ssize_t>(line.size()));
    }
    // The next line (answer or event) within timeoutMs of real time; null when none came.
    json Line(int timeoutMs = 10000)
    {
        std::string text;
        // With exceptions off, text that is not JSON gives a discarded value, which differs from
        // the null returned on a timeout.
        return reader_.ReadLine(fd_, text, timeoutMs) ? json::parse(text, nullptr, false) : json();
    }
    // The next line that is not an event.
    json Answer()
    {
        // Events met on the way are dropped, so a test that expects one must read with Line. The
        // timeout applies to each line, not to the whole wait.
        for (json line = Line(); !line.is_null(); line = Line())
            if (!line.contains("event"))
                return line;
        return json();
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    testsupport::LineReader reader_;
};

TEST(KelvorControlSocket, CommandsAnswersAndEventsOnAUnixDomainSocket)
{
    const std::string path = testsupport::Folders().temp + "/kelvor.ctl";
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(json::object(), { "--control", "unix:" + path }));
    ControlClient first(path);
    ControlClient second(path);
    ASSERT_TRUE(first.Connected());
    ASSERT_TRUE(second.Connected());

    first.Send(json { { "cmd", "status" } });
    const json status = first.Answer();
    EXPECT_TRUE(status.value("ok", false)) << status.dump();
    EXPECT_EQ(status.value("port", 0), kelvor.Port());
    second.Send(json { { "cmd", "nonsense" } });
    // The default is the opposite of what is expected, here and in the checks for success, so an
    // answer without an ok field fails the test.
    EXPECT_FALSE(second.Answer().value("ok", true));
    second.Send(json { { "cmd", "log" }, { "since", 0 } });
    EXPECT_TRUE(second.Answer().contains("entries"));

    // Events reach every client.
    Greeter greeter;
    ASSERT_TRUE(greeter.Greet(kelvor.Window()));
    for (ControlClient* client : { &first, &second }) {
        json line = client->Line();
        // Events of other kinds may come before the greeting and are passed over. Both clients
        // have to receive it, although neither asked for it.
        while (!line.is_null() && line.value("event", "") != "greeting")
            line = client->Line();
        EXPECT_EQ(line.value("event", ""), "greeting");
    }

    first.Send(json { { "cmd", "quit" } });
    EXPECT_TRUE(first.Answer().value("ok", false));
    EXPECT_TRUE(kelvor.Stop()) << "quit over the socket ends kelvor with status 0";
    // Checked after Stop, since the file is expected to be gone only once kelvor has ended.
    EXPECT_FALSE(std::filesystem::exists(path)) << "the socket's file goes with it";
}

TEST(KelvorControlSocket, EndOfStandardInputDoesNotEndItAndABadPathIsRefused)
{
    const std::string path = testsupport::Folders().temp + "/quiet.ctl";
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(json::object(), { "--control", "unix:" + path }));
    ControlClient client(path);
    ASSERT_TRUE(client.Connected());
    client.Send(json { { "cmd", "status" } });
    EXPECT_TRUE(client.Answer().value("ok", false));
    // The fixture's quit on standard input goes unread and its end does not end kelvor; SIGTERM does, cleanly.
    EXPECT_TRUE(kelvor.Stop());
    EXPECT_FALSE(std::filesystem::exists(path));

    // The configuration is an empty object in both runs, so --control is what they are refused
    // for: first a socket in a folder that does not exist, then a prefix other than unix:, where
    // the message has to show the accepted form.
    const auto refused = KelvorFixture::RunToEnd({ "--config", testsupport::WriteProgramFile("k.json", "{}"),
                                                   "--control", "unix:" + testsupport::Folders().temp + "/no/such/dir/k" });
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.errors.find("control socket"), std::string::npos) << refused.errors;
    const auto unknown = KelvorFixture::RunToEnd({ "--config", testsupport::WriteProgramFile("k.json", "{}"),
                                                   "--control", "tcp:1" });
    EXPECT_NE(unknown.status, 0);
    EXPECT_NE(unknown.errors.find("unix:<path>"), std::string::npos) << unknown.errors;
}

} // namespace
