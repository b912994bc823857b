// tavrel-fake-modem: a GSM modem in PDU mode on a pseudo-terminal, for tests and demonstrations.
// It prints the terminal's path on its first line of output, then answers AT, AT+CMGF, AT+CNMI,
// AT+CMGS with its PDU and AT+CMGL=0 the way a modem does, and logs every PDU it was given.
// A PDU that asks for a status report gets one after a delay: unsolicited as "+CDS" once
// AT+CNMI asked for that, else kept for the next listing.

#include <poll.h>
#include <pty.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char kUsage[] =
    "usage: tavrel-fake-modem [options]\n"
    "  --log FILE          append every PDU given after AT+CMGS to FILE, one per line\n"
    "  --inbox FILE        PDUs (one per line) that AT+CMGL=0 lists; the file is read again at\n"
    "                      every listing, and each line is listed once (then it counts as read)\n"
    "  --fail-every N      answer every Nth PDU with +CMS ERROR: 500\n"
    "  --fail-all          answer every PDU with +CMS ERROR: 500\n"
    "  --delay MS          wait MS milliseconds before every answer\n"
    "  --silent            never answer anything\n"
    "  --no-final-answer   give the > prompt, but never answer a PDU\n"
    "  --echo              echo what it receives, as a modem does before ATE0\n"
    "  --no-prompt         answer commands, but never give the > prompt\n"
    "  --stale-prompt      start as a killed sender left it: waiting for a PDU, its > prompt\n"
    "                      still unread on the terminal\n"
    "  --hang-up-after N   hang up (end) on receiving the Nth PDU, without answering it\n"
    "  --report-delay MS   status reports come MS milliseconds after the PDU (default 300)\n"
    "  --report-fail-every N  every Nth status report says the message was not delivered\n"
    "  --no-cds            refuse AT+CNMI: status reports are only listed by AT+CMGL=0\n";

struct Options
{
    std::string logPath;
    std::string inboxPath;
    long failEvery = 0;
    bool failAll = false;
    long delayMs = 0;
    bool silent = false;
    bool noFinalAnswer = false;
    bool echo = false;
    bool noPrompt = false;
    bool stalePrompt = false;
    long hangUpAfter = 0;
    long reportDelayMs = 300;
    long reportFailEvery = 0;
    bool noCds = false;
};

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        auto number = [&](long& out) {
            std::string text;
            if (!value(text))
                return false;
            char* end = nullptr;
            out = std::strtol(text.c_str(), &end, 10);
            return *end == '\0' && out >= 0;
        };
        bool ok = true;
        if (a == "--log")
            ok = value(o.logPath);
        else if (a == "--inbox")
            ok = value(o.inboxPath);
        else if (a == "--fail-every")
            ok = number(o.failEvery);
        else if (a == "--fail-all")
            o.failAll = true;
        else if (a == "--delay")
            ok = number(o.delayMs);
        else if (a == "--silent")
            o.silent = true;
        else if (a == "--no-final-answer")
            o.noFinalAnswer = true;
        else if (a == "--echo")
            o.echo = true;
        else if (a == "--no-prompt")
            o.noPrompt = true;
        else if (a == "--stale-prompt")
            o.stalePrompt = true;
        else if (a == "--hang-up-after")
            ok = number(o.hangUpAfter);
        else if (a == "--report-delay")
            ok = number(o.reportDelayMs);
        else if (a == "--report-fail-every")
            ok = number(o.reportFailEvery);
        else if (a == "--no-cds")
            o.noCds = true;
        else
            ok = false;
        if (!ok)
            return false;
    }
    return true;
}

std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// The TPDU octets of a PDU that starts with its service-centre part: what +CMGL and AT+CMGS count.
long tpduLength(const std::string& pdu)
{
    if (pdu.size() < 2 || pdu.size() % 2 != 0)
        return -1;
    const long sca = std::strtol(pdu.substr(0, 2).c_str(), nullptr, 16);
    return long(pdu.size() / 2) - 1 - sca;
}

int hexValue(const std::string& pdu, size_t octet)
{
    if (2 * octet + 2 > pdu.size())
        return -1;
    char* end = nullptr;
    const std::string pair = pdu.substr(2 * octet, 2);
    const long v = std::strtol(pair.c_str(), &end, 16);
    return *end == '\0' ? int(v) : -1;
}

std::string hexOctet(int v)
{
    static const char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(v >> 4) & 0xF], kDigits[v & 0xF]};
}

// A service-centre time stamp: semi-octets, the zone in quarter hours (+3 h).
std::string timeStamp(std::time_t when)
{
    std::tm t{};
    when += 3 * 3600;
    gmtime_r(&when, &t);
    std::string out;
    for (const int v :
         {t.tm_year % 100, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 12})
        out += hexOctet((v % 10) << 4 | v / 10);
    return out;
}

struct PendingReport
{
    std::chrono::steady_clock::time_point due;
    std::string pdu;
};

class Modem
{
public:
    Modem(int fd, const Options& o) : m_fd(fd), m_o(o)
    {
        if (o.stalePrompt) {
            m_expectPdu = true;
            write("\r\n> ");
        }
    }

    bool hungUp() const { return m_hungUp; }

    // Reports whose time has come: straight to the terminal when asked for and no PDU is being
    // typed, else into the store the listing reads.
    void deliverDueReports()
    {
        const auto now = std::chrono::steady_clock::now();
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->due > now || (m_cds && m_expectPdu)) {
                ++it;
                continue;
            }
            if (m_cds)
                answer("\r\n+CDS: " + std::to_string(tpduLength(it->pdu)) + "\r\n" + it->pdu +
                       "\r\n");
            else
                m_stored.push_back(it->pdu);
            it = m_pending.erase(it);
        }
    }

    void feed(const char* data, size_t n)
    {
        if (m_o.echo)
            write(std::string(data, n));
        for (size_t i = 0; i < n; ++i)
            take(data[i]);
    }

private:
    void take(char c)
    {
        if (m_expectPdu) {
            if (c == 0x1A)
                submit();
            else if (c == 0x1B)
                cancelSubmit();
            else if (c != '\r' && c != '\n')
                m_pdu += c;
            return;
        }
        if (c == 0x1B) // Escape outside text entry is ignored, as modems do
            return;
        if (c == '\r' || c == '\n') {
            const std::string line = trimmed(m_line);
            m_line.clear();
            if (!line.empty())
                command(line);
            return;
        }
        m_line += c;
    }

    void command(const std::string& line)
    {
        const std::string cmd = upper(line);
        if (cmd == "AT" || cmd.rfind("AT+CMGF=", 0) == 0 || cmd == "ATE0" || cmd == "ATE1")
            answer("\r\nOK\r\n");
        else if (cmd.rfind("AT+CNMI=", 0) == 0) {
            // Only the report setting, the fourth value, matters here: "+CDS" for ds=1.
            size_t at = 8;
            for (int comma = 0; comma < 3 && at != std::string::npos; ++comma)
                at = cmd.find(',', at) == std::string::npos ? std::string::npos
                                                            : cmd.find(',', at) + 1;
            m_cds = !m_o.noCds && at != std::string::npos && at < cmd.size() && cmd[at] == '1';
            answer(m_o.noCds ? "\r\nERROR\r\n" : "\r\nOK\r\n");
        } else if (cmd.rfind("AT+CMGS=", 0) == 0) {
            m_announced = std::strtol(cmd.c_str() + 8, nullptr, 10);
            m_expectPdu = true;
            m_pdu.clear();
            if (!m_o.noPrompt)
                answer("\r\n> ");
        } else if (cmd == "AT+CMGL=0")
            answer(listing());
        else
            answer("\r\nERROR\r\n");
    }

    void submit()
    {
        m_expectPdu = false;
        ++m_submitted;
        if (!m_o.logPath.empty()) {
            std::ofstream log(m_o.logPath, std::ios::app);
            log << m_pdu << '\n';
        }
        if (m_o.hangUpAfter > 0 && m_submitted >= m_o.hangUpAfter) {
            m_hungUp = true;
            return;
        }
        if (m_o.noFinalAnswer)
            return;
        // A real modem refuses a PDU whose length differs from the announced one.
        if (tpduLength(m_pdu) != m_announced)
            answer("\r\n+CMS ERROR: 304\r\n");
        else if (m_o.failAll || (m_o.failEvery > 0 && m_submitted % m_o.failEvery == 0))
            answer("\r\n+CMS ERROR: 500\r\n");
        else {
            const int reference = int(m_reference++ % 256);
            scheduleReport(reference);
            answer("\r\n+CMGS: " + std::to_string(reference) + "\r\n\r\nOK\r\n");
        }
    }

    // An SMS-STATUS-REPORT for the accepted PDU when it asked for one (TP-SRR): the reference
    // the modem gave, the recipient as addressed, two time stamps and the status.
    void scheduleReport(int reference)
    {
        const int sca = hexValue(m_pdu, 0);
        const int first = sca < 0 ? -1 : hexValue(m_pdu, size_t(sca) + 1);
        if (first < 0 || !(first & 0x20))
            return;
        const size_t addressAt = size_t(sca) + 3;
        const int digits = hexValue(m_pdu, addressAt);
        if (digits < 0 || 2 * (addressAt + 2 + size_t(digits + 1) / 2) > m_pdu.size())
            return;
        const std::string address = m_pdu.substr(2 * addressAt, 2 * (2 + size_t(digits + 1) / 2));
        ++m_reports;
        const bool failed = m_o.reportFailEvery > 0 && m_reports % m_o.reportFailEvery == 0;
        const std::time_t now = std::time(nullptr);
        const std::string pdu = "0006" + hexOctet(reference) + address + timeStamp(now) +
                                timeStamp(now + 5) + (failed ? "41" : "00");
        m_pending.push_back(
            {std::chrono::steady_clock::now() + std::chrono::milliseconds(m_o.reportDelayMs), pdu});
    }

    void cancelSubmit()
    {
        m_expectPdu = false;
        answer("\r\nOK\r\n");
    }

    // Unread messages: the lines of the inbox file not listed before.
    std::string listing()
    {
        std::string out;
        if (!m_o.inboxPath.empty()) {
            std::ifstream in(m_o.inboxPath);
            std::string line;
            size_t index = 0;
            while (std::getline(in, line)) {
                const std::string pdu = trimmed(line);
                if (pdu.empty())
                    continue;
                if (index++ < m_listed)
                    continue;
                out += "\r\n+CMGL: " + std::to_string(index) + ",0,," +
                       std::to_string(tpduLength(pdu)) + "\r\n" + pdu;
                m_listed = index;
            }
        }
        for (const std::string& pdu : m_stored)
            out += "\r\n+CMGL: " + std::to_string(++m_storedIndex + 100) + ",0,," +
                   std::to_string(tpduLength(pdu)) + "\r\n" + pdu;
        m_stored.clear();
        return out + "\r\n\r\nOK\r\n";
    }

    void answer(const std::string& text)
    {
        if (m_o.silent)
            return;
        if (m_o.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_o.delayMs));
        write(text);
    }

    void write(const std::string& text)
    {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            done += size_t(n);
        }
    }

    int m_fd;
    const Options& m_o;
    std::string m_line;
    std::string m_pdu;
    bool m_expectPdu = false;
    long m_announced = 0;
    long m_submitted = 0;
    size_t m_listed = 0;
    unsigned m_reference = 1;
    bool m_hungUp = false;
    bool m_cds = false;
    long m_reports = 0;
    std::vector<PendingReport> m_pending;
    std::vector<std::string> m_stored;
    size_t m_storedIndex = 0;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    // Raw from the start, so that nothing the line discipline does gets between us and the
    // program; the slave end stays open here so that a client closing it is not a hang-up.
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);

    // Without SA_RESTART, so that a signal ends the blocking read.
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::printf("%s\n", name);
    std::fflush(stdout);

    Modem modem(master, options);
    std::vector<char> buffer(4096);
    while (!g_stop && !modem.hungUp()) {
        // Woken often enough to hand out the status reports on time.
        pollfd in{master, POLLIN, 0};
        const int ready = ::poll(&in, 1, 50);
        modem.deliverDueReports();
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        const ssize_t n = ::read(master, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        modem.feed(buffer.data(), size_t(n));
    }
    close(slave);
    close(master);
    return 0;
}
