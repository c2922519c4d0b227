/*
 * Checks what WriterWitness tells about the writers of files in a folder: still writing, closed or
 * unseen, and how many opens it counted. The fixture watches an empty folder, the tests then work
 * on files there through real descriptors and renames, and after each step they ask for the
 * sighting by folder and name.
 */
#include "platform/FileDescriptor.h"
#include "platform/WriterWitness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace zolvarin::test {
namespace {

class WriterWitnessTest : public testing::Test
{
protected:
    WriterWitnessTest()
    {
        tree.makeFolder("in");
        tree.makeFolder("elsewhere");
        // Watching starts before a test puts a file in the folder, so the creation of a file there
        // is itself witnessed.
        witness.watch(in);
    }

    WriterSighting::State stateOf(const std::string &name) { return witness.sighting(in, name).state; }

    // A failed ASSERT here only leaves this helper; the calling test goes on.
    static void writeSome(int fd) { ASSERT_EQ(::write(fd, "piece", 5), 5); }

    TempFolder tree;
    // Initialised from `tree`, so it must stay declared after it. File names are appended
    // directly, hence the slash at the end.
    const std::string in = tree.path("in") + '/';
    WriterWitness witness;
};

TEST_F(WriterWitnessTest, AFileIsWrittenUntilItsWriterClosesIt)
{
    const std::string path = in + "report.dat";
    FileDescriptor writer(::open(path.c_str(), O_WRONLY | O_CREAT, 0644));
    ASSERT_GE(writer.get(), 0);
    EXPECT_EQ(stateOf("report.dat"), WriterSighting::Writing) << "created";
    writeSome(writer.get());
    EXPECT_EQ(stateOf("report.dat"), WriterSighting::Writing) << "written, however long ago";
    writer.close();
    EXPECT_EQ(stateOf("report.dat"), WriterSighting::Closed);

    // Opened again and written: being written once more.
    FileDescriptor appender(::open(path.c_str(), O_WRONLY | O_APPEND));
    writeSome(appender.get());
    EXPECT_EQ(stateOf("report.dat"), WriterSighting::Writing);
    appender.close();
    EXPECT_EQ(stateOf("report.dat"), WriterSighting::Closed);
}

TEST_F(WriterWitnessTest, ARenameKeepsWhatWasSeenAndAFileFromElsewhereIsUnseen)
{
    FileDescriptor writer(::open((in + "part.tmp").c_str(), O_WRONLY | O_CREAT, 0644));
    writeSome(writer.get());
    // The descriptor follows the file and not its name, so the writer is still open after the
    // rename.
    ASSERT_EQ(std::rename((in + "part.tmp").c_str(), (in + "part.dat").c_str()), 0);
    EXPECT_EQ(stateOf("part.dat"), WriterSighting::Writing) << "still open, under its new name";
    EXPECT_EQ(stateOf("part.tmp"), WriterSighting::Unseen);
    writer.close();
    EXPECT_EQ(stateOf("part.dat"), WriterSighting::Closed);

    // Its writer was never seen: it may still have the file open.
    tree.write("elsewhere/moved.dat", "moved");
    ASSERT_EQ(std::rename(tree.path("elsewhere/moved.dat").c_str(), (in + "moved.dat").c_str()), 0);
    EXPECT_EQ(stateOf("moved.dat"), WriterSighting::Unseen);

    ASSERT_EQ(::unlink((in + "part.dat").c_str()), 0);
    EXPECT_EQ(stateOf("part.dat"), WriterSighting::Unseen) << "a new file of the name starts afresh";
}

TEST_F(WriterWitnessTest, OpensAreCountedAndWhatCameBeforeTheWatchIsUnseen)
{
    tree.write("elsewhere/old.dat", "old");
    // Nothing is watched by this one yet: the file was written and opened before the first
    // question about its folder, so neither shows in the sighting.
    WriterWitness late;
    FileDescriptor reader(::open(tree.path("elsewhere/old.dat").c_str(), O_RDONLY));
    EXPECT_EQ(late.sighting(tree.path("elsewhere") + '/', "old.dat"), WriterSighting{});

    tree.write("in/seen.dat", "seen");
    // Writing the file may have counted opens of its own, so the later count is compared with this
    // one and not with a fixed number.
    const WriterSighting before = witness.sighting(in, "seen.dat");
    EXPECT_EQ(before.state, WriterSighting::Closed);
    FileDescriptor opened(::open((in + "seen.dat").c_str(), O_RDONLY));
    const WriterSighting after = witness.sighting(in, "seen.dat");
    EXPECT_EQ(after.opens, before.opens + 1);
    EXPECT_EQ(after.state, WriterSighting::Closed) << "an open alone writes nothing";

    EXPECT_EQ(witness.sighting(tree.path("missing") + '/', "x"), WriterSighting{}) << "cannot be watched";
}

} // namespace
} // namespace zolvarin::test
