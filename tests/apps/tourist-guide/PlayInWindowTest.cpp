// tourist-guide played in a real window under Xvfb with real X input (xdotool), as a person
// would: through the title and the main menu's settings into mission 1 (walking: the joystick
// dragged to the arrival) and mission 3 (driving: the up key held into the bay), with the
// game's own screenshot key (F12) taken of the main menu, a briefing, the walking and driving
// views, the pause panel at two quality presets and the level-clear panel. The game prints
// what changes on screen (--trace-ui); the driver waits on those lines, with timeouts, never
// on the clock alone. The pictures are checked by their texts (tesseract) and their colours.
// A second run sees the settings and progress of the first.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "tests/support/PngImage.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using testsupport::Image;
using testsupport::LoadPng;

struct Region {
    double x0, y0, x1, y1;  // shares of the width and height, from the top-left
};

// Mean colour of a region.
struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean MeanOf(const Image& img, Region r) {
    Mean m;
    std::size_t n = 0;
    for (int y = static_cast<int>(r.y0 * img.height); y < static_cast<int>(r.y1 * img.height); ++y)
        for (int x = static_cast<int>(r.x0 * img.width); x < static_cast<int>(r.x1 * img.width); ++x) {
            const std::uint8_t* p = img.at(x, y);
            m.r += p[0];
            m.g += p[1];
            m.b += p[2];
            ++n;
        }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

// Share of pixels of a region whose colour passes `test`.
template <class F>
double Share(const Image& img, Region r, F test) {
    std::size_t n = 0, hit = 0;
    for (int y = static_cast<int>(r.y0 * img.height); y < static_cast<int>(r.y1 * img.height); ++y)
        for (int x = static_cast<int>(r.x0 * img.width); x < static_cast<int>(r.x1 * img.width); ++x, ++n)
            hit += test(img.at(x, y));
    return n ? static_cast<double>(hit) / static_cast<double>(n) : 0.0;
}

// Share of pixels of `a` in a region that differ by more than a few levels from the same place
// of `b` (pictures of any sizes: `b` is sampled where `a`'s pixel centre falls).
double Differing(const Image& a, const Image& b, Region r) {
    std::size_t n = 0, d = 0;
    for (int y = static_cast<int>(r.y0 * a.height); y < static_cast<int>(r.y1 * a.height); ++y)
        for (int x = static_cast<int>(r.x0 * a.width); x < static_cast<int>(r.x1 * a.width); ++x, ++n) {
            const int bx = std::min(b.width - 1, static_cast<int>((x + 0.5) * b.width / a.width));
            const int by = std::min(b.height - 1, static_cast<int>((y + 0.5) * b.height / a.height));
            const std::uint8_t *p = a.at(x, y), *q = b.at(bx, by);
            d += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
        }
    return n ? static_cast<double>(d) / static_cast<double>(n) : 0.0;
}

// The words tesseract reads in the picture, lower-cased.
std::string OcrFile(const fs::path& png) {
    const fs::path out = png.parent_path() / (png.stem().string() + "-ocr");
    const std::string cmd = "tesseract '" + png.string() + "' '" + out.string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return {};
    std::string text = Slurp(out.string() + ".txt");
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The words tesseract reads in a region of the picture (cut out, doubled, its white text made
// black on white), lower-cased.
std::string Ocr(const fs::path& png, Region r = {0, 0, 1, 1}) {
    const Image img = LoadPng(png);
    if (img.rgb.empty()) return {};
    const int x0 = static_cast<int>(r.x0 * img.width), y0 = static_cast<int>(r.y0 * img.height);
    const int w = static_cast<int>(r.x1 * img.width) - x0, h = static_cast<int>(r.y1 * img.height) - y0;
    // The game's texts are white: bright pixels become black ink on white paper.
    std::vector<std::uint8_t> cut(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < 2 * h; ++y)
        for (int x = 0; x < 2 * w; ++x) {
            const std::uint8_t* q = img.at(x0 + x / 2, y0 + y / 2);
            cut[static_cast<std::size_t>(y) * 2 * w + x] = std::min({q[0], q[1], q[2]}) > 190 ? 0 : 255;
        }
    const fs::path part = png.parent_path() / (png.stem().string() + "-part.png");
    if (!stbi_write_png(part.c_str(), 2 * w, 2 * h, 1, cut.data(), 2 * w)) return {};
    return OcrFile(part);
}

// A child process with its stdout on a pipe (read line by line) and its stderr in a file.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const fs::path& errFile) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
            ::close(out[0]);
            for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        ::close(out[1]);
        fd_ = out[0];
    }
    ~Process() {
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    bool started() const { return pid_ > 0; }

    // The next line of stdout within `timeout`; false on timeout or end of output.
    bool ReadLine(std::string& line, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const std::size_t nl = buffer_.find('\n'); nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                all_ += line + "\n";
                lines_.push_back(line);
                Track(line);
                return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || fd_ < 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) {
                ::close(fd_);
                fd_ = -1;
                continue;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // The first line from line number `cursor` on (reading more as they come) that starts with
    // `prefix`: the rest of it, and `cursor` moves past it; nothing on timeout.
    std::optional<std::string> WaitFor(const std::string& prefix, std::chrono::milliseconds timeout,
                                       std::size_t& cursor) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        std::string line;
        for (;;) {
            for (; cursor < lines_.size(); ++cursor)
                if (lines_[cursor].rfind(prefix, 0) == 0) return lines_[cursor++].substr(prefix.size());
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadLine(line, left)) return std::nullopt;
        }
    }
    std::size_t lineCount() const { return lines_.size(); }
    // Terminates (SIGTERM: a window close) and returns the exit status.
    int Stop(std::chrono::seconds timeout) {
        ::kill(pid_, SIGTERM);
        return Wait(timeout);
    }
    int Wait(std::chrono::seconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        std::string line;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                done_ = true;
                while (ReadLine(line, 100ms)) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ReadLine(line, 50ms);
        }
        return -2;
    }
    pid_t pid() const { return pid_; }
    const std::string& output() const { return all_; }
    // Reads every line already written, without waiting.
    void Drain() {
        std::string line;
        while (ReadLine(line, 1ms)) {
        }
    }
    // Where a button or the joystick is now ("X Y"), as of the lines read; empty when not there.
    std::string Where(const std::string& what) const {
        const auto it = where_.find(what);
        return it == where_.end() ? std::string() : it->second;
    }

private:
    void Track(const std::string& line) {
        for (const char* kind : {"trace: button ", "trace: joystick"}) {
            if (line.rfind(kind, 0) != 0) continue;
            const std::string rest = line.substr(std::string("trace: ").size());
            if (const std::size_t at = rest.rfind(" at "); at != std::string::npos)
                where_[rest.substr(0, at)] = rest.substr(at + 4);
            else if (const std::size_t gone = rest.rfind(" gone"); gone != std::string::npos)
                where_.erase(rest.substr(0, gone));
        }
    }
    std::map<std::string, std::string> where_;
    std::vector<std::string> lines_;

    pid_t pid_ = -1;
    int fd_ = -1;
    bool done_ = false;
    std::string buffer_, all_;
};

// An X server of its own: Xvfb on the first free display number, told through -displayfd.
class XServer {
public:
    XServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buf[16] = {};
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 10000) > 0 && ::read(fds[0], buf, sizeof buf - 1) > 0) display_ = ":" + std::string(buf);
        ::close(fds[0]);
        while (!display_.empty() && (display_.back() == '\n')) display_.pop_back();
    }
    ~XServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

class Player {
public:
    Player(const XServer& x, Process& game) : display_(x.display()), game_(game) {}

    void X(const std::string& args) {
        const std::string cmd = "DISPLAY=" + display_ + " xdotool " + args + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    // Waits for the button to be tappable, then clicks its centre with the mouse, and waits for
    // the game to have read the release. Panels fade in and out over 0.25 s of real time: a
    // click lets them settle before it looks where the next button is.
    bool Click(const std::string& button, std::chrono::seconds timeout = 20s) {
        std::this_thread::sleep_for(600ms);
        const std::string at = Locate("button " + button, timeout);
        if (at.empty()) return false;
        game_.Drain();
        cursor_ = game_.lineCount();  // what follows the click
        std::size_t from = cursor_;
        X("mousemove " + at + " sleep 0.05 mousedown 1 sleep 0.1 mouseup 1");
        const bool read = game_.WaitFor("trace: release ", 10s, from).has_value();
        EXPECT_TRUE(read) << "the game did not see the click on " << button;
        return read;
    }
    // Where the button or joystick `what` is ("X Y"), once it is there.
    std::string Locate(const std::string& what, std::chrono::seconds timeout) {
        game_.Drain();
        if (std::string at = game_.Where(what); !at.empty()) return at;
        std::size_t from = game_.lineCount();
        const auto line = game_.WaitFor("trace: " + what + " at ", timeout, from);
        EXPECT_TRUE(line) << what << " never became tappable\n" << game_.output();
        return line ? *line : std::string();
    }
    bool Wait(const std::string& line, std::chrono::seconds timeout = 20s) {
        const bool ok = game_.WaitFor(line, timeout, cursor_).has_value();
        EXPECT_TRUE(ok) << "never saw \"" << line << "\"\n" << game_.output();
        return ok;
    }
    // Closes the full-screen advert that a pause or a level end brings, as a person would.
    bool CloseAdvert() {
        const std::string at = Locate("advert close", 20s);
        if (at.empty()) return false;
        X("mousemove " + at + " sleep 0.05 mousedown 1 sleep 0.1 mouseup 1");
        return Wait("trace: advert close gone");
    }
    // F12, the game's screenshot key; the file it wrote.
    fs::path Shot(const fs::path& keep) {
        game_.Drain();
        std::size_t from = game_.lineCount();
        X("key F12");
        const auto file = game_.WaitFor("trace: screenshot ", 10s, from);
        EXPECT_TRUE(file) << "no screenshot\n" << game_.output();
        if (!file) return {};
        fs::rename(*file, keep);
        return keep;
    }

    // Line-number marks for waits: from the last click on.
    void MarkNow() {
        game_.Drain();
        cursor_ = game_.lineCount();
    }

private:
    std::string display_;
    Process& game_;
    std::size_t cursor_ = 0;
};

fs::path WorkDir() {
    const fs::path d = fs::temp_directory_path() / ("tourist_guide_play_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

std::vector<std::string> GameArgs(const fs::path& work, const fs::path& prefs) {
    return {TOURIST_GUIDE_EXE, "--resources", TG_CONTENT_DIR, "--prefs",  prefs.string(),
            "--captures",      work.string(), "--size",       "1280x720", "--trace-ui"};
}

bool Greyish(const std::uint8_t* p) { return std::abs(p[0] - p[1]) < 16 && std::abs(p[1] - p[2]) < 16; }

}  // namespace

TEST(PlayInWindow, MissionsOneAndThreeByMouseKeysAndJoystickThenTheNextRunRemembers) {
    for (const char* tool : {"Xvfb", "xdotool", "tesseract"})
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/packages.txt lists it)";
    const fs::path work = WorkDir();
    const fs::path prefs = work / "prefs";
    // The screenshots stay in the build folder for a person to look at.
    const fs::path shots = TG_PLAY_SHOTS_DIR;
    fs::remove_all(shots);
    fs::create_directories(shots);
    XServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    // The game starts only once the server answers a client (it may not yet on a busy machine).
    bool answers = false;
    for (int i = 0; i < 100 && !answers; ++i) {
        answers = std::system(("DISPLAY=" + x.display() + " xdotool getdisplaygeometry >/dev/null 2>&1").c_str()) == 0;
        if (!answers) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(answers) << "Xvfb on " << x.display() << " answers no client";
    // SDL's X11 client libraries keep allocations until exit; a sanitizer build would call them leaks.
    const std::map<std::string, std::string> env{{"DISPLAY", x.display()}, {"LSAN_OPTIONS", "detect_leaks=0"}};
    {
        Process game(GameArgs(work, prefs), env, work / "run1.err");
        ASSERT_TRUE(game.started());
        Player p(x, game);
        ASSERT_TRUE(p.Wait("trace: scene 1"));
        ASSERT_TRUE(p.Click("Tap To Continue"));
        ASSERT_TRUE(p.Wait("trace: scene 2", 30s));
        ASSERT_TRUE(p.Wait("trace: panel Main Menu open"));
        const Image menu = LoadPng(p.Shot(shots / "main-menu.png"));
        // The frame as drawn: the window's size times the preset's resolution scale.
        ASSERT_EQ(menu.width, kWidth);
        ASSERT_EQ(menu.height, kHeight);
        const std::string menuWords = Ocr(shots / "main-menu.png");
        for (const char* word : {"play", "settings", "quit"})
            EXPECT_NE(menuWords.find(word), std::string::npos) << word << " not read in: " << menuWords;
        // Settings: the medium preset and the music muted, kept for the next run.
        ASSERT_TRUE(p.Click("Settings Button"));
        ASSERT_TRUE(p.Wait("trace: panel Settings open"));
        ASSERT_TRUE(p.Click("Medium Button"));
        ASSERT_TRUE(p.Click("Music On Button"));  // "Music" 1: the music muted
        ASSERT_TRUE(p.Click("Back Button"));
        ASSERT_TRUE(p.Wait("trace: panel Main Menu open"));

        // Mission 1: walking.
        for (const char* b : {"Play Button", "Select Bus", "Select Van", "Level 1", "Start Button"})
            ASSERT_TRUE(p.Click(b));
        ASSERT_TRUE(p.Wait("trace: scene 3", 30s));
        std::this_thread::sleep_for(3s);  // a few characters of the briefing typed
        const fs::path briefingFile = p.Shot(shots / "briefing.png");
        const std::string briefingWords = Ocr(briefingFile, {0.1, 0.3, 0.9, 0.7});
        for (const char* word : {"level", "hel"})  // "hello", part typed or read as "hella"
            EXPECT_NE(briefingWords.find(word), std::string::npos) << word << " not read in: " << briefingWords;
        ASSERT_TRUE(p.Wait("trace: gameplay on", 60s));
        // The joystick shows once the airliner has brought the tourists; drag it forward and hold.
        const std::string stick = p.Locate("joystick", 90s);
        ASSERT_FALSE(stick.empty());
        std::istringstream at(stick);
        int sx = 0, sy = 0;
        at >> sx >> sy;
        p.MarkNow();
        p.X("mousemove " + std::to_string(sx) + " " + std::to_string(sy) + " mousedown 1 sleep 0.1 mousemove " +
            std::to_string(sx) + " " + std::to_string(sy - 120));
        std::this_thread::sleep_for(2s);
        const Image walking = LoadPng(p.Shot(shots / "walking.png"));
        ASSERT_TRUE(p.Wait("trace: flag LevelCleared", 90s));
        p.X("mouseup 1");
        ASSERT_TRUE(p.Wait("trace: panel Level Clear Menu open"));
        ASSERT_TRUE(p.CloseAdvert());
        const Image clear = LoadPng(p.Shot(shots / "level-clear.png"));
        const std::string clearWords = Ocr(shots / "level-clear.png", {0.25, 0.2, 0.75, 0.8});
        for (const char* word : {"level cleared", "next", "replay"})
            EXPECT_NE(clearWords.find(word), std::string::npos) << word << " not read in: " << clearWords;

        // Mission 3: driving, back through the main menu.
        ASSERT_TRUE(p.Click("Main Menu Button"));
        ASSERT_TRUE(p.Wait("trace: scene 2", 30s));
        for (const char* b : {"Play Button", "Select Bus", "Select Van", "Level 3", "Start Button"})
            ASSERT_TRUE(p.Click(b));
        ASSERT_TRUE(p.Wait("trace: scene 5", 30s));
        ASSERT_TRUE(p.Wait("trace: gameplay on", 60s));
        // The pause panel at the low and the high preset: the world around it is drawn differently.
        ASSERT_TRUE(p.Click("Pause Button"));
        ASSERT_TRUE(p.Wait("trace: panel Pause Menu open"));
        ASSERT_TRUE(p.CloseAdvert());
        ASSERT_TRUE(p.Click("Low Button"));
        std::this_thread::sleep_for(500ms);
        const Image low = LoadPng(p.Shot(shots / "pause-low.png"));
        ASSERT_TRUE(p.Click("High Button"));
        std::this_thread::sleep_for(500ms);
        const Image high = LoadPng(p.Shot(shots / "pause-high.png"));
        ASSERT_TRUE(p.Click("Medium Button"));
        ASSERT_TRUE(p.Click("Resume Button"));
        ASSERT_TRUE(p.Wait("trace: panel Pause Menu closed"));
        p.MarkNow();
        p.X("keydown Up");
        std::this_thread::sleep_for(3s);
        const Image driving = LoadPng(p.Shot(shots / "driving.png"));
        ASSERT_TRUE(p.Wait("trace: flag LevelCleared", 90s));
        p.X("keyup Up");
        ASSERT_TRUE(p.Wait("trace: panel Level Clear Menu open"));
        ASSERT_TRUE(p.CloseAdvert());
        EXPECT_EQ(game.Stop(20s), 0) << game.output() << Slurp(work / "run1.err");

        const std::string err = Slurp(work / "run1.err");
        EXPECT_NE(err.find("GL errors: 0\n"), std::string::npos) << err;

        // What the pictures show. The briefing: light text over the dark backdrop across the middle.
        const Image briefing = LoadPng(briefingFile);
        ASSERT_EQ(briefing.width * kHeight, briefing.height * kWidth);
        ASSERT_GE(briefing.width, kWidth / 2);
        ASSERT_FALSE(walking.rgb.empty());
        ASSERT_FALSE(driving.rgb.empty());
        ASSERT_FALSE(clear.rgb.empty());
        // Sky above, ground below in both play views: a blue-ish top band, a non-blue bottom band.
        for (const Image* view : {&walking, &driving}) {
            const Mean sky = MeanOf(*view, {0.3, 0.02, 0.7, 0.15});
            EXPECT_GT(sky.b, sky.r + 10) << "sky not blue";
            const Mean ground = MeanOf(*view, {0.3, 0.85, 0.7, 0.98});
            EXPECT_LT(ground.b, sky.b) << "ground as blue as the sky";
        }
        // The level-clear panel: a dark panel in the middle over the brighter world.
        const Mean panel = MeanOf(clear, {0.42, 0.4, 0.58, 0.5});
        EXPECT_LT(panel.r + panel.g + panel.b, 3 * 80.0);
        // The menu: grey-free colour somewhere (the buttons), not one flat picture.
        EXPECT_LT(Share(menu, {0, 0, 1, 1}, Greyish), 0.999);
        // The quality presets change the picture around the pause panel.
        ASSERT_FALSE(low.rgb.empty());
        ASSERT_FALSE(high.rgb.empty());
        // Low draws at half the window's resolution, high at full; the world differs (edges,
        // shadows) place by place, not only in size.
        EXPECT_EQ(low.width * 2, high.width);
        EXPECT_GT(Differing(low, high, {0.0, 0.0, 1.0, 0.2}) + Differing(low, high, {0.0, 0.85, 1.0, 1.0}), 0.02);
    }
    // The next run: the window starts with the stored preset; the store holds the music switch
    // and the progress (read back by a headless run on the same store).
    {
        Process game(GameArgs(work, prefs), env, work / "run2.err");
        ASSERT_TRUE(game.started());
        Player p(x, game);
        ASSERT_TRUE(p.Wait("trace: scene 1"));
        EXPECT_EQ(game.Stop(20s), 0);
        const std::string err = Slurp(work / "run2.err");
        EXPECT_NE(err.find("tourist-guide: quality preset 1\n"), std::string::npos) << err;
    }
    {
        std::ofstream(work / "check.txt") << "start 2\nexpect pref QualityLevel == 1\nexpect pref Music == 1\n"
                                             "expect pref levelscleared == 5\nexpect pref Money == 400\n";
        const std::string cmd = std::string(TOURIST_GUIDE_EXE) + " --headless --resources " + TG_CONTENT_DIR +
                                " --prefs " + prefs.string() + " --script " + (work / "check.txt").string() + " >" +
                                (work / "check.log").string() + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << Slurp(work / "check.log");
    }
    if (!HasFailure()) fs::remove_all(work);
}
