/*
 * Carries out one run of one channel, from its definition to its log lines. RunChannel makes a Run
 * and calls it; work() then reads the parameters, binds the shares and hands the sweep to
 * ViewFolder, CopyFolder or MoveFolder, while m_outcome gathers what `ended` will be told. The
 * counts pass through RememberedField on their way to the window, so the log and the outcome are
 * read back from what was shown. Clean-up comes before the outcome is told, and a run cut short
 * tells none.
 */
#include "scan/ChannelRun.h"

#include "log/ActivityLog.h"
#include "model/ChannelDef.h"
#include "model/TextRules.h"
#include "netdrive/NetErrorText.h"
#include "platform/Encoding.h"
#include "platform/NetErrorCodes.h"
#include "scan/CutShortPump.h"
#include "scan/RunParameters.h"
#include "transfer/LocalCopyThreads.h"
#include "transfer/FolderPath.h"
#include "transfer/FolderSweeps.h"

#include <algorithm>

namespace zolvarin {
namespace {

// How long the pause sleeps at most between two looks at the clock.
constexpr int kPauseSlice = 100;

// A count field that remembers what the sweep put into it, for the log.
class RememberedField : public TextField
{
public:
    explicit RememberedField(TextField &shown) : m_shown(shown) {}

    void setText(const std::string &text) override
    {
        m_shown.setText(text);
        m_text = text;
    }
    const std::string &text() const { return m_text; }

private:
    TextField &m_shown;
    std::string m_text;
};

// The counts as the fields show them: "1234.567" is 1234567 bytes.
std::uint64_t digitsOf(const std::string &text)
{
    // Anything but a digit is skipped, so the dots vanish and a field the sweep did not set gives
    // 0.
    std::uint64_t value = 0;
    for (const char ch : text)
        if (ch >= '0' && ch <= '9')
            value = value * 10 + std::uint64_t(ch - '0');
    return value;
}

// Takes the place of one side's two count fields during a sweep. The file list needs no
// remembering and is passed on as it is.
struct RememberedSide
{
    explicit RememberedSide(const FolderViews &views) : count(views.count), size(views.size) {}

    RememberedField count;
    RememberedField size;
};

std::string quoted(const std::string &text)
{
    return '"' + text + '"';
}

std::string modeSuffix(ChannelMode mode)
{
    // View leaves the switch for the last return, which also gives a value outside the enum a
    // defined result.
    switch (mode) {
    case ChannelMode::Copy: return "  (Copy)";
    case ChannelMode::Move: return "  (Move)";
    case ChannelMode::View: break;
    }
    return "  (View)";
}

class Run
{
public:
    // The name is copied, so "Start", the log and "Finish" name the same channel even if the list
    // is edited while the run dispatches events.
    Run(ChannelRunTools &tools, int index, RunStart start)
        : m_tools(tools), m_index(index), m_name(tools.channels.name(index)), m_start(start)
    {
    }

    void operator()()
    {
        m_tools.status.setInfoProcess("Start: " + quoted(m_name));
        m_tools.display.setBusyCursor(true);
        m_outcome.channel = m_name;
        CutSpaces(m_outcome.channel);
        try {
            work();
        } catch (const RunCutShort &) {
            // RunCutShort is a std::exception too, so its handler has to stand before the general
            // one; after it, a run asked to end early would be told to `ended` as a failed one.
            endAfterError();
            throw;
        } catch (const std::exception &error) {
            m_outcome.ok = false;
            m_outcome.error = error.what();
            endAfterError();
            m_tools.ended(m_outcome);
            throw;
        } catch (...) {
            endAfterError();
            throw;
        }
        cleanUp();
        m_tools.ended(m_outcome);
        // A cut short raised by this last dispatch passes to the caller with the drives already
        // dropped and the outcome already told.
        m_tools.events.processEvents();
    }

private:
    void endAfterError()
    {
        cleanUp();
        // The error that ended the run goes on; whatever the dispatch
        // raises (a cut short asked for meanwhile) comes again at the
        // caller's next one.
        try {
            m_tools.events.processEvents();
        } catch (...) {
        }
    }

    void work()
    {
        m_tools.events.processEvents();
        if (m_start == RunStart::AfterPause)
            PauseWithEvents(m_tools, 1000);
        // Trimmed for display alone; the log lines and the keys of files passed over keep the name
        // as the list holds it.
        std::string trimmedName = m_name;
        CutSpaces(trimmedName);
        m_tools.display.setRunCaption(quoted(trimmedName));
        m_tools.display.setTitle(quoted(trimmedName.empty() ? std::string(".....") : trimmedName));

        // Checked after the pause, whose events may have changed the list. A channel without a
        // definition, or with one that cannot be used, ends the run without an error: `ended` is
        // still told, but no mode line is logged.
        if (m_index >= m_tools.channels.definitionCount())
            return;
        const std::optional<RunParameters> parameters =
            ReadRunParameters(m_tools.channels.definition(m_index));
        if (!parameters)
            return;
        log(cp1251Text(u" > Канал : ") + m_name + modeSuffix(parameters->mode));

        if (reachShares(*parameters)) {
            sweep(*parameters);
        } else {
            // A share out of reach is not thrown as an error. The run ends in the normal way, with
            // the reason that reachShare left in the outcome.
            m_outcome.ok = false;
            applyErrorPolicy();
        }
    }

    // Binds each share side to its drive; false when one cannot be reached,
    // in which case the To side is not tried after the From side.
    bool reachShares(const RunParameters &parameters)
    {
        // A side that is no share passes at once, without a connection attempt.
        return (!IsShareFolder(parameters.fromAddr)
                || reachShare(parameters.fromAddr, parameters.fromPsw, "Y"))
               && (!IsShareFolder(parameters.toAddr)
                   || reachShare(parameters.toAddr, parameters.toPsw, "Z"));
    }

    bool reachShare(const std::string &remotePath, const std::string &password, const char *drive)
    {
        const int code = ConnectNetDrive(m_tools.netDrives, remotePath, password, drive);
        if (code == NetOk)
            return true;
        // The outcome gets the text whether or not the option also shows the person a message.
        m_outcome.error = NetErrorBoxText(code);
        if (m_tools.options.isOn(Option::DetailMessErr))
            ShowNetError(m_tools.prompter, code);
        return false;
    }

    void sweep(const RunParameters &parameters)
    {
        // A share is swept through the drive letter that reachShares bound it to, a local folder
        // under its own path.
        const std::string fromFolder = IsShareFolder(parameters.fromAddr) ? "Y:" : parameters.fromAddr;
        const std::string toFolder = IsShareFolder(parameters.toAddr) ? "Z:" : parameters.toAddr;
        // What a sweep that ended in an error noted is not this channel's.
        m_tools.passedOver.take();
        // The context gets a bare pointer to the workers, so their owner is declared before it and
        // lives until the sweep has returned. Null leaves the copying to the sweep itself.
        const std::unique_ptr<CopyWorkers> workers = copyWorkers(parameters);
        const TransferContext context{m_tools.fileSystem, m_tools.clock,      m_tools.status,
                                      m_tools.events,     m_tools.options,    m_tools.leftovers,
                                      m_tools.passedOver, workers.get()};
        FolderViews &from = m_tools.from;
        FolderViews &to = m_tools.to;
        RememberedSide fromShown(from);
        RememberedSide toShown(to);

        switch (parameters.mode) {
        case ChannelMode::View:
            announce(u"Просмотр");
            ViewFolder(context, fromFolder, parameters.mask, from.files, fromShown.count,
                       fromShown.size);
            logSide(u"    => \"From\":  Files=", fromShown, u"  Bytes=");
            ViewFolder(context, toFolder, parameters.mask, to.files, toShown.count, toShown.size);
            logSide(u"    => \"To\":    Files=", toShown, u"  Bytes=");
            return;
        case ChannelMode::Copy:
            noteNetworkMount(fromFolder);
            announce(u"Копирование");
            CopyFolder(context, parameters.overwrite, fromFolder, toFolder, parameters.mask, from.files,
                       to.files, fromShown.count, toShown.count, fromShown.size, toShown.size);
            break;
        case ChannelMode::Move:
            noteNetworkMount(fromFolder);
            announce(u"Перемещение");
            MoveFolder(context, parameters.overwrite, fromFolder, toFolder, parameters.mask, from.files,
                       to.files, fromShown.count, toShown.count, fromShown.size, toShown.size);
            break;
        }
        // Taken back from the texts of the To side, so the outcome agrees with the window and the
        // log.
        m_outcome.files = std::int64_t(digitsOf(toShown.count.text()));
        m_outcome.bytes = digitsOf(toShown.size.text());
        const char16_t *sizeLabel = parameters.mode == ChannelMode::Move ? u"  KBytes=" : u"  Bytes=";
        logSide(u"    => \"From\":  Files=", fromShown, sizeLabel);
        logSide(u"    => \"To\":    Files=", toShown, sizeLabel);
        notePassedOver();
    }

    // Copies over a share run in workers with connections of their own,
    // when the program has them and more than one is asked for; copies
    // between local folders on threads beside the sweep, when it has them.
    std::unique_ptr<CopyWorkers> copyWorkers(const RunParameters &parameters) const
    {
        if (parameters.mode == ChannelMode::View)
            return nullptr;
        std::vector<ShareBinding> shares;
        if (IsShareFolder(parameters.fromAddr))
            shares.push_back({'Y', ConnectedNetPath(parameters.fromAddr), parameters.fromPsw});
        // The letters have to match those of reachShares, since the sweep names its folders by
        // them.
        if (IsShareFolder(parameters.toAddr))
            shares.push_back({'Z', ConnectedNetPath(parameters.toAddr), parameters.toPsw});
        // One share on either side is enough to rule out the local threads.
        if (shares.empty())
            return m_tools.localCopyThreads > 0 ? std::make_unique<LocalCopyThreads>(m_tools.localCopyThreads)
                                                : nullptr;
        const ShareCopySetup &setup = m_tools.shareCopies;
        // Tested here because `workers` is called and `looks` dereferenced below.
        if (setup.program.empty() || !setup.looks || !setup.workers)
            return nullptr;
        const int count = setup.workers();
        if (count <= 1)
            return nullptr;
        return std::make_unique<ShareCopyWorkers>(setup.program, count, *setup.looks, std::move(shares));
    }

    // Once per channel, file and reason: it holds at every sweep.
    void notePassedOver()
    {
        for (const auto &[name, reason] : m_tools.passedOver.take()) {
            // Line breaks keep the three parts apart. With reason number 1, file b.txt of channel
            // A gives A, 1 and b.txt on three lines; the same file is logged again if the reason
            // or the channel differs. The set belongs to the tools, so it outlasts the run.
            const std::string key = m_name + '\n' + std::to_string(int(reason)) + '\n' + name;
            if (!m_tools.passOversLogged.insert(key).second)
                continue;
            log(cp1251Text(u" > --- Файл \"") + name
                + cp1251Text(reason == PassOverReason::NameNotHeld
                                 ? u"\" пропущен: в папке \"Куда\" файл не может так называться"
                                 : u"\" пропущен: он менялся, пока его читали"));
        }
    }

    // Once per folder: on a network mount nothing sees the writers of other
    // machines, and a file is taken once it has stopped changing.
    void noteNetworkMount(const std::string &folder)
    {
        // The set is asked first, which spares a folder already named the look at its mount. A
        // folder found not to be on a network mount is not remembered, so the next run asks about
        // it again.
        if (m_tools.networkMountsLogged.contains(folder)
            || !m_tools.fileSystem.isNetworkMount(nativeFolder(folder)))
            return;
        m_tools.networkMountsLogged.insert(folder);
        log(cp1251Text(u" > --- Папка \"") + folder
            + cp1251Text(u"\" в сетевой файловой системе, без блокировок: файл берётся, когда перестал меняться"));
    }

    void announce(const char16_t *activity)
    {
        // The dispatch lets the window show the new text before the long sweep begins. A cut short
        // asked for by now ends the run here, before the first file.
        m_tools.status.setInfoProcess(cp1251Text(activity));
        m_tools.events.processEvents();
    }

    void logSide(const char16_t *lead, const RememberedSide &side, const char16_t *sizeLabel)
    {
        log(cp1251Text(lead) + side.count.text() + cp1251Text(sizeLabel) + side.size.text());
    }

    void applyErrorPolicy()
    {
        // The question goes before automatic switching off: with both options on, the answer alone
        // decides. Yes leaves the check mark as it is, No clears it, and any other answer stops
        // the scan.
        if (m_tools.options.isOn(Option::YesStopIfError)) {
            const Prompter::Answer answer = m_tools.prompter.confirm(
                cp1251Text(u"С этим каналом были поблемы. Yes-продолжить как есть, No-отключить канал, "
                           u"Cancel-прекратить сканирование всех каналов"),
                Prompter::Buttons::YesNoCancel);
            if (answer == Prompter::Answer::No)
                m_tools.channels.setChecked(m_index, false);
            else if (answer != Prompter::Answer::Yes)
                m_tools.stop();
        } else if (m_tools.options.isOn(Option::OffChanIfErr)) {
            m_tools.channels.setChecked(m_index, false);
        }
        // Read back from the list instead of derived from the answer, so a forced run of a channel
        // that was already off is logged as switched off even after Yes.
        const bool enabled = m_tools.channels.isChecked(m_index);
        log(cp1251Text(u" > --- Error (канал:") + m_name
            + (enabled ? std::string(")") : cp1251Text(u") -> ОТКЛЮЧЕН !")));
    }

    void log(const std::string &line)
    {
        WriteLogLine(m_tools.options, m_tools.clock, m_tools.options.logFileName(), line);
    }

    // Runs however the run ends.
    void cleanUp()
    {
        // Both letters are dropped, whichever of them the run bound, so a From share does not stay
        // connected when the To share could not be reached.
        DropNetDrive(m_tools.netDrives.table, "Y");
        DropNetDrive(m_tools.netDrives.table, "Z");
        m_tools.display.setBusyCursor(false);
        m_tools.status.setInfoProcess("Finish: " + quoted(m_name));
    }

    ChannelRunTools &m_tools;
    const int m_index;
    const std::string m_name;
    const RunStart m_start;
    // Files and bytes are filled in after a Copy or Move sweep has returned; a View, or a run that
    // ends sooner, leaves them as they began.
    RunOutcome m_outcome;
};

} // namespace

void RunChannel(ChannelRunTools &tools, bool forced, int index, RunStart start)
{
    // Dropped before the check mark is looked at, so the letters are freed even when the channel
    // is passed over. In that case no Run is made, and neither "Start" nor `ended` hears of it.
    DropNetDrive(tools.netDrives.table, "Y");
    DropNetDrive(tools.netDrives.table, "Z");
    if (!forced && !tools.channels.isChecked(index))
        return;
    Run(tools, index, start)();
}

void PauseWithEvents(ChannelRunTools &tools, int milliseconds)
{
    tools.events.processEvents();
    const std::uint32_t start = tools.clock.tickCount();
    for (;;) {
        // The unsigned difference stays right when the tick counter wraps during the pause.
        const std::uint32_t elapsed = tools.clock.tickCount() - start;
        if (elapsed >= std::uint32_t(milliseconds))
            return;
        // The slice shrinks towards the end: with 1000 asked for and 930 elapsed, it is 70. A wait
        // that returns early just leads to another look at the counter.
        tools.waiter.waitForEvents(std::min<int>(kPauseSlice, milliseconds - int(elapsed)));
        tools.status.setTime(tools.clock.clockText());
    }
}

} // namespace zolvarin
